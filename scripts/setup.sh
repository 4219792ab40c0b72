#!/usr/bin/env bash
# Installs every Debian 12 package Railmate needs to build, test and run. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-webengine-dev qtkeychain-qt6-dev
  libcurl4-openssl-dev libssl-dev ca-certificates
  libboost-json1.81-dev libboost1.81-dev libsimpleini-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev
  libspdlog-dev libqt6sql6-sqlite qt6-charts-dev
  python3-aiosmtpd dbus systemd
  xvfb xauth fonts-wqy-zenhei curl
  clang libclang-rt-14-dev
)

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "setup: missing packages: ${missing[*]}; run as root (or with sudo) to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
