// The settings file as found on disk (GBK, GB18030 or UTF-8 INI, possibly torn): it opens,
// and a value written to it reads back after reopening with every section still there.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/settings_store.h"
#include "fuzz_check.h"

using namespace railmate;

namespace {

// On a memory file system when there is one: every input is written and replaced twice.
std::filesystem::path scratch_file() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path shm = "/dev/shm";
    const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    const auto dir = base / ("railmate-settings-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / "train_config.ini";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = scratch_file();
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> sections;
  {
    SettingsStore store(file);
    fuzz::check(store.load_outcome().status == SettingsLoadStatus::Loaded, "a regular small file loads");
    sections = store.sections();
    for (const auto& section : sections) store.read(section, "QQ号码");
    fuzz::check(store.write("railmate", "挂机", "开始挂机 1"), "a plain value is written");
  }
  SettingsStore reopened(file);
  fuzz::check(reopened.read("railmate", "挂机") == "开始挂机 1", "the written value reads back");
  const auto after = reopened.sections();
  for (const auto& section : sections)
    fuzz::check(std::find(after.begin(), after.end(), section) != after.end(), "every section survives a write");
  return 0;
}
