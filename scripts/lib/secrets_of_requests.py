#!/usr/bin/env python3
"""Prints the secrets a run was handed, one "kind value" per line, from the simulator's recorded
requests (GET /__sim/requests dumps given as arguments): skey from Cookie headers, the password
digest from the login query, openkey and fbtok from queries, form and JSON bodies."""
import json
import re
import sys
from urllib.parse import parse_qsl, urlsplit

found = set()


def add(kind, value):
    if value and len(value) >= 6:
        found.add((kind, value))


def scan_pairs(pairs):
    for name, value in pairs:
        if name in ("openkey", "fbtok"):
            add(name, value)


for dump in sys.argv[1:]:
    try:
        with open(dump, encoding="utf-8", errors="replace") as file:
            requests = json.load(file)
    except (OSError, ValueError):
        continue  # a dump cut short by the end of the run
    for request in requests:
        target = urlsplit(request["target"])
        query = parse_qsl(target.query, keep_blank_values=True)
        scan_pairs(query)
        if target.path.endswith("/login"):
            add("password-digest", dict(query).get("p", ""))
        for name, value in request["headers"]:
            if name.lower() == "cookie":
                for match in re.finditer(r"(?:^|;)\s*(p_)?skey=([^;]*)", value):
                    add("skey", match.group(2).strip())
        body = request["body"]
        scan_pairs(parse_qsl(body, keep_blank_values=True))
        for match in re.finditer(r'"(openkey|fbtok)"\s*:\s*"([^"]*)"', body):
            add(match.group(1), match.group(2))

for kind, value in sorted(found):
    print(kind, value)
