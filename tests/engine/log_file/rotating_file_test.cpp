#include "engine/log_file/rotating_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace railmate {
namespace {

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file that is already there counts towards the limit, and the rotated one is named after it.
TEST(RotatingFile, AnExistingFileIsAppendedToAndRotatedUnderItsOwnName) {
  const struct {
    const char* name;
    const char* file;
    const char* rotated;
  } cases[] = {
      {"with_extension", "activity.log", "activity.1.log"},
      {"without_extension", "activity", "activity.1"},
      {"dot_file", ".log", ".log.1"},
  };
  for (const auto& c : cases) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    std::ofstream(folder / c.file) << std::string(90, 'o') << "\n";
    RotatingFile file(folder / c.file, 100, 2);
    EXPECT_EQ(file.write_line("fits"), "") << c.name;
    EXPECT_EQ(contents(folder / c.file), std::string(90, 'o') + "\nfits\n") << c.name;
    EXPECT_EQ(file.write_line("does not fit"), "") << c.name;
    EXPECT_EQ(contents(folder / c.file), "does not fit\n") << c.name;
    EXPECT_EQ(contents(folder / c.rotated), std::string(90, 'o') + "\nfits\n") << c.name;
  }
}

TEST(RotatingFile, ALineLongerThanTheLimitStillGoesIntoAnEmptyFile) {
  QTemporaryDir dir;
  const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "logs" / "a.log";
  RotatingFile file(path, 10, 1);
  const std::string long_line(50, 'x');
  EXPECT_EQ(file.write_line(long_line), "");
  EXPECT_EQ(contents(path), long_line + "\n");
  EXPECT_EQ(file.write_line("next"), "");
  EXPECT_EQ(contents(path), "next\n");
  EXPECT_EQ(contents(path.parent_path() / "a.1.log"), long_line + "\n");
}

}  // namespace
}  // namespace railmate
