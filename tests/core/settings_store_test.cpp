#include "core/settings_store.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/atomic_file.h"
#include "file_replacements.h"
#include "paused_replacements.h"

namespace railmate {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Bytes in another code page made by iconv directly, as another tool would write them.
std::string iconv_bytes(const char* to, std::string_view utf8) {
  iconv_t cd = iconv_open(to, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Four output bytes for each input byte is ample, as a character takes at least one byte in
  // UTF-8 and at most four in GBK or GB18030.
  std::string out(utf8.size() * 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  // iconv moves the pointers and counts down the remaining sizes. It returns -1 for a character
  // the target lacks, so a test text that does not fit its code page shows up here.
  EXPECT_NE(iconv(cd, &in, &in_left, &dst, &dst_left), static_cast<size_t>(-1));
  iconv_close(cd);
  // Cuts the buffer to what was written. For "中" the input is 3 bytes and the buffer 12; GBK uses
  // 2, dst_left is 10, and 2 bytes remain.
  out.resize(out.size() - dst_left);
  return out;
}

// Returns the raw bytes with no decoding. A file that cannot be opened gives an empty string, not
// an error.
std::string file_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the next
// line already finds the bytes on disk. Existing content is replaced.
void put_file(const fs::path& file, std::string_view bytes) { std::ofstream(file, std::ios::binary) << bytes; }

class SettingsStoreTest : public ::testing::Test {
 protected:
  fs::path file() const { return fs::path(dir_.path().toStdString()) / "train_config.ini"; }
  QTemporaryDir dir_;
};

TEST_F(SettingsStoreTest, MissingFileGivesFallbacksAndIsNotCreatedByReading) {
  SettingsStore store(file());
  EXPECT_EQ(store.read("10001", "Time", "2"), "2");
  EXPECT_FALSE(store.contains("10001", "Time"));
  EXPECT_TRUE(store.sections().empty());
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SettingsStoreTest, WriteCreatesDirectoryAndOwnerOnlyGbkFile) {
  // Neither "config" nor "railmate" exists yet, so the write has to create both levels.
  const fs::path nested = fs::path(dir_.path().toStdString()) / "config" / "railmate" / "train_config.ini";
  SettingsStore store(nested);
  ASSERT_TRUE(store.write("10001", "自动领取奖品关键字", "极速燃油"));
  ASSERT_TRUE(store.write("10001", "房屋优先级", "12☆7☆"));

  EXPECT_EQ(file_bytes(nested), iconv_bytes("GBK", "[10001]\n自动领取奖品关键字=极速燃油\n房屋优先级=12☆7☆\n"));
  struct stat info {};
  ASSERT_EQ(::stat(nested.c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions, which must be read
  // and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The reader takes a file that is valid UTF-8 as UTF-8, and the GBK form of these files is.
TEST_F(SettingsStoreTest, AFileWhoseGbkBytesReadAsUtf8IsWrittenAsUtf8) {
  ASSERT_TRUE(SettingsStore(file()).write("10001", "Name", "浣犲ソ"));
  EXPECT_EQ(file_bytes(file()), "[10001]\nName=浣犲ソ\n");
  EXPECT_EQ(SettingsStore(file()).read("10001", "Name"), "浣犲ソ");

  ASSERT_TRUE(SettingsStore(file()).write("鎴戠殑", "Time", "2"));
  SettingsStore reopened(file());
  EXPECT_EQ(reopened.sections(), (std::vector<std::string>{"10001", "鎴戠殑"}));
  EXPECT_EQ(reopened.read("鎴戠殑", "Time"), "2");
}

TEST_F(SettingsStoreTest, TextNoGbCodePageHoldsIsWrittenAsUtf8) {
  const std::string private_use = "\xEE\xA0\xB2";  // U+E832
  ASSERT_TRUE(SettingsStore(file()).write("10001", "自动领取奖品关键字", private_use));
  EXPECT_EQ(file_bytes(file()), "[10001]\n自动领取奖品关键字=" + private_use + "\n");
  EXPECT_EQ(SettingsStore(file()).read("10001", "自动领取奖品关键字"), private_use);
}

// "锘" is EF BB in GBK: with a character led by BF it would begin like a UTF-8 signature.
TEST_F(SettingsStoreTest, AFileWhoseGbkFormBeginsLikeAUtf8SignatureIsWrittenAsUtf8) {
  put_file(file(), " " + iconv_bytes("GBK", "锘績=1\n[10001]\nTime=2\n"));
  ASSERT_TRUE(SettingsStore(file()).write("10001", "Time", "4"));
  EXPECT_EQ(file_bytes(file()), "锘績=1\n\n\n[10001]\nTime=4\n");
  SettingsStore reopened(file());
  EXPECT_EQ(reopened.sections(), std::vector<std::string>{"10001"});
  EXPECT_EQ(reopened.read("10001", "Time"), "4");
}

TEST_F(SettingsStoreTest, ExistingFileBecomesOwnerOnlyOnWrite) {
  put_file(file(), "[10001]\nTime=2\n");
  // Starts from mode 0644, so the check below fails if a write carries the old permissions over to
  // the new file.
  fs::permissions(file(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  SettingsStore store(file());
  ASSERT_TRUE(store.write("10001", "Time", "3"));
  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// GBK has no code for the locomotive, while GB18030 covers all of Unicode. The whole file changes
// encoding, not one line, and a fresh store has to recognize that when it loads.
TEST_F(SettingsStoreTest, CharacterGbkLacksMakesFileGb18030AndSurvivesReload) {
  const std::string keyword = "燃油•¥🚂";
  {
    SettingsStore store(file());
    ASSERT_TRUE(store.write("10001", "自动领取奖品关键字", keyword));
  }
  EXPECT_EQ(file_bytes(file()), iconv_bytes("GB18030", "[10001]\n自动领取奖品关键字=" + keyword + "\n"));
  SettingsStore reloaded(file());
  EXPECT_EQ(reloaded.read("10001", "自动领取奖品关键字"), keyword);
}

struct ForeignFile {
  const char* name;
  std::string bytes;
};

// GoogleTest calls PrintTo to show a parameter in its messages; without it the struct would be
// dumped as raw bytes.
void PrintTo(const ForeignFile& param, std::ostream* out) { *out << param.name; }

class ForeignFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<ForeignFile> {};

TEST_P(ForeignFileTest, LoadsChineseKeysAndValues) {
  put_file(file(), GetParam().bytes);
  SettingsStore store(file());
  EXPECT_EQ(store.read("123456", "自动领取奖品关键字"), "极速燃油");
  EXPECT_EQ(store.read("123456", "房屋优先级"), "12☆7☆");
  EXPECT_EQ(store.read("123456", "Time"), "5");
  EXPECT_EQ(store.sections(), (std::vector<std::string>{"123456", "railmate"}));
}

// Holds what other editors leave behind: CRLF line ends and spaces around "=". "Time = 5" must
// read as "5", with neither the space nor the carriage return.
const std::string kForeignText =
    "[123456]\r\nTime = 5\r\n自动领取奖品关键字=极速燃油\r\n房屋优先级=12☆7☆\r\n[railmate]\r\nqq_login=http://h\r\n";

// The same text in four encodings must load alike. In the last one the three signature bytes stand
// before "[123456]" and must not hide that first section.
INSTANTIATE_TEST_SUITE_P(Encodings, ForeignFileTest,
                         ::testing::Values(ForeignFile{"Gbk", iconv_bytes("GBK", kForeignText)},
                                           ForeignFile{"Gb18030", iconv_bytes("GB18030", kForeignText)},
                                           ForeignFile{"Utf8", kForeignText},
                                           ForeignFile{"Utf8WithSignature", "\xEF\xBB\xBF" + kForeignText}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, NamesMatchWithoutRegardToAsciiCase) {
  put_file(file(), "[Railmate]\nQQ_Login=http://a\n");
  SettingsStore store(file());
  for (const auto& [section, key] : std::vector<std::pair<const char*, const char*>>{
           {"railmate", "qq_login"}, {"RAILMATE", "QQ_LOGIN"}, {"Railmate", "qq_Login"}}) {
    EXPECT_EQ(store.read(section, key), "http://a") << section << " " << key;
  }
  // The write finds the existing entry in spite of the different case and changes only its value;
  // the spelling of section and key stays as the file had it, and no second entry appears.
  ASSERT_TRUE(store.write("RAILMATE", "qq_login", "http://b"));
  EXPECT_EQ(file_bytes(file()), "[Railmate]\nQQ_Login=http://b\n");
}

TEST_F(SettingsStoreTest, WritesKeepOrderAndCommentsOfTheFile) {
  put_file(file(), "; saved accounts\n\n[200002]\nPass=x\nTime=2\n\n[100001]\nPass=y\n");
  SettingsStore store(file());
  // A new key goes to the end of its section, a new section to the end of the file, and a changed
  // value stays on its line. Two blank lines then stand before each section, and three writes
  // through one store do not pile up more.
  ASSERT_TRUE(store.write("100001", "进行线路", "1"));
  ASSERT_TRUE(store.write("300003", "首次", "0"));
  ASSERT_TRUE(store.write("200002", "Pass", "z"));
  EXPECT_EQ(store.sections(), (std::vector<std::string>{"200002", "100001", "300003"}));
  EXPECT_EQ(file_bytes(file()), iconv_bytes("GBK",
                                            "; saved accounts\n\n\n[200002]\nPass=z\nTime=2\n\n\n"
                                            "[100001]\nPass=y\n进行线路=1\n\n\n[300003]\n首次=0\n"));
}

TEST_F(SettingsStoreTest, WriteAllPutsEveryValueInOneRewrite) {
  SettingsStore store(file());
  // The pairs land in the order given, under a single section header.
  ASSERT_TRUE(store.write_all("10001", {{"Time", "2"}, {"Time2", "0"}, {"自动接受", "1"}}));
  EXPECT_EQ(file_bytes(file()), iconv_bytes("GBK", "[10001]\nTime=2\nTime2=0\n自动接受=1\n"));
}

struct RepeatedWrite {
  const char* name;
  std::string bytes;  // the file before; "" for none
  std::string section;
  std::vector<std::pair<std::string, std::string>> values;
  int replacements;
};

void PrintTo(const RepeatedWrite& param, std::ostream* out) { *out << param.name; }

class RepeatedWriteTest : public SettingsStoreTest, public ::testing::WithParamInterface<RepeatedWrite> {};

// Every replacement of the file waits for the disk twice; a value it already holds needs none.
TEST_P(RepeatedWriteTest, ReplacesTheFileOnlyForANewValue) {
  const RepeatedWrite& c = GetParam();
  if (!c.bytes.empty()) put_file(file(), c.bytes);
  SettingsStore store(file());
  ASSERT_TRUE(store.write_all("10001", {{"Time", "2"}, {"Pass", "abc"}}));
  const std::string before = file_bytes(file());
  testing_support::FileReplacements replacements(file());

  EXPECT_TRUE(store.write_all(c.section, c.values));
  EXPECT_EQ(replacements.take(), c.replacements);
  if (c.replacements == 0) {
    EXPECT_EQ(file_bytes(file()), before);
  }
  SettingsStore reloaded(file());
  for (const auto& [key, value] : c.values) EXPECT_EQ(reloaded.read(c.section, key, "-"), value) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Writes, RepeatedWriteTest,
    ::testing::Values(
        RepeatedWrite{"SameValue", "", "10001", {{"Time", "2"}}, 0},
        RepeatedWrite{"SameValuesInAnotherOrder", "", "10001", {{"Pass", "abc"}, {"Time", "2"}}, 0},
        RepeatedWrite{"NamesInOtherCase", "", "10001", {{"TIME", "2"}}, 0},
        // Spaces and line ends written by hand stay, where a rewrite would drop them.
        RepeatedWrite{
            "SameValueInAHandWrittenFile", "[10001]\r\nTime = 2\r\nPass=abc\r\n", "10001", {{"Time", "2"}}, 0},
        RepeatedWrite{"OtherValue", "", "10001", {{"Time", "3"}}, 1},
        RepeatedWrite{"OneOtherValueAmongSameOnes", "", "10001", {{"Time", "2"}, {"Pass", "abd"}}, 1},
        // A missing key reads as empty but is not held: writing it adds it.
        RepeatedWrite{"EmptyValueOfAMissingKey", "", "10001", {{"Time2", ""}}, 1},
        RepeatedWrite{"SameKeyInAnotherSection", "", "20002", {{"Time", "2"}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// After a failed write memory is ahead of the file: the same value again must reach the disk.
TEST_F(SettingsStoreTest, ValueWhoseWriteFailedIsWrittenWhenGivenAgain) {
  SettingsStore store(file());
  ASSERT_TRUE(store.write("10001", "Time", "2"));
  testing_support::FileReplacements replacements(file());
  {
    FailAtomicWritesBeforeRename fault;
    EXPECT_FALSE(store.write("10001", "Time", "9"));
    EXPECT_FALSE(store.write("10001", "Time", "9")) << "held in memory only";
  }
  EXPECT_EQ(replacements.take(), 0);
  EXPECT_TRUE(store.write("10001", "Time", "9"));
  EXPECT_EQ(replacements.take(), 1);
  EXPECT_EQ(SettingsStore(file()).read("10001", "Time"), "9");
  EXPECT_TRUE(store.write("10001", "Time", "9"));
  EXPECT_EQ(replacements.take(), 0);
}

struct BadFile {
  const char* name;
  std::string bytes;
};

void PrintTo(const BadFile& param, std::ostream* out) { *out << param.name; }

class BadFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<BadFile> {};

// Whatever the file holds, reading gives fallbacks or what parses, and a later write keeps the
// sections that did parse.
TEST_P(BadFileTest, GivesFallbacksAndKeepsWhatParsed) {
  put_file(file(), GetParam().bytes);
  SettingsStore store(file());
  // No row gives 10001 a valid Time. In "UnclosedSection" the line Time=9 follows "[10001" without
  // a bracket, so it must not count as that account's value.
  EXPECT_EQ(store.read("10001", "Time", "2"), "2");
  EXPECT_EQ(file_bytes(file()), GetParam().bytes);  // reading never rewrites
  // Taken before the write as the measure of what parsed; each of these sections must still be
  // there after the reload, whatever else the write added.
  const auto parsed = store.sections();
  ASSERT_TRUE(store.write("10001", "Time", "4"));
  SettingsStore reloaded(file());
  EXPECT_EQ(reloaded.read("10001", "Time"), "4");
  const auto kept = reloaded.sections();
  for (const auto& section : parsed) {
    EXPECT_NE(std::find(kept.begin(), kept.end(), section), kept.end()) << section;
  }
}

std::string binary_bytes() {
  std::string bytes;
  // Gives the same bytes on each run. As 7919 is odd, the values go through all 256 bytes before
  // repeating: 13, 252 and so on, each 16 times in 4096. Zero bytes, brackets and line ends are
  // thus included.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + 13) % 256);
  return bytes;
}

// The s suffix on "ZeroBytes" keeps the whole literal; built from a plain one, the string would
// end at its first zero and the row would equal "Empty".
INSTANTIATE_TEST_SUITE_P(Contents, BadFileTest,
                         ::testing::Values(BadFile{"Empty", ""}, BadFile{"Binary", binary_bytes()},
                                           BadFile{"NotIni", "just some words\nand more words without equals\n"},
                                           BadFile{"UnclosedSection", "[10001\nTime=9\n["},
                                           BadFile{"UnclosedBeforeGood", "[30003\r\nTime=9\r\n[20002]\r\nTime=3\r\n"},
                                           BadFile{"ZeroBytes", "\0\0\0[20002]\0Time=1\0\0"s},
                                           BadFile{"InvalidEverywhere", "[20002]\n\xFF\xFE\x80=\x80\xFF\n"},
                                           BadFile{"OnlySeparators", "=\n==\n[]\n]\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The file as a whole is not valid GBK because of its last byte, yet the complete lines before it
// must still be decoded as GBK.
TEST_F(SettingsStoreTest, OneBadLineDoesNotCostTheRestOfAGbkFile) {
  // A write cut in the middle of a character leaves a lone lead byte at the end.
  put_file(file(), iconv_bytes("GBK", "[10001]\n自动接受=0\nTime=7\n升级列车=蒸汽\n") + "自动\xC4");
  SettingsStore store(file());
  EXPECT_EQ(store.read("10001", "自动接受"), "0");
  EXPECT_EQ(store.read("10001", "Time"), "7");
  EXPECT_EQ(store.read("10001", "升级列车"), "蒸汽");
}

// The zeros stand where a line break should be. Each part must survive: "1" without trailing
// zeros, and the [10001] header as the start of a new line.
TEST_F(SettingsStoreTest, ZeroBytesEndLinesInsteadOfTheFile) {
  put_file(file(), iconv_bytes("GBK", "[20002]\nTime=1") + "\0\0\0\0"s + iconv_bytes("GBK", "[10001]\n首次=0\n"));
  SettingsStore store(file());
  EXPECT_EQ(store.read("20002", "Time"), "1");
  EXPECT_EQ(store.read("10001", "首次"), "0");
}

TEST_F(SettingsStoreTest, WriteStoppedBeforeRenameLeavesOldFileByteIdentical) {
  const std::string old_bytes = iconv_bytes("GBK", "[10001]\r\nTime = 2\r\nPass=abc\r\n");
  put_file(file(), old_bytes);
  SettingsStore store(file());
  {
    FailAtomicWritesBeforeRename fault;
    EXPECT_FALSE(store.write("10001", "Time", "9"));
    // Fails as well, but its Time2 joins the unsaved Time in memory; both are expected on disk
    // after the next good write.
    EXPECT_FALSE(store.write_all("10001", {{"Time2", "5"}}));
  }
  EXPECT_EQ(file_bytes(file()), old_bytes);
  // Counts the directory's entries: only the settings file may remain once the failed writes have
  // cleaned up.
  EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
  EXPECT_EQ(store.read("10001", "Time"), "9");  // kept in memory

  // Writes only Time3, yet the file must also receive the 9 and the 5 from the two failed calls,
  // because a save puts out the whole state held in memory.
  ASSERT_TRUE(store.write("10001", "Time3", "30"));
  SettingsStore reloaded(file());
  EXPECT_EQ(reloaded.read("10001", "Time"), "9");
  EXPECT_EQ(reloaded.read("10001", "Time2"), "5");
  EXPECT_EQ(reloaded.read("10001", "Pass"), "abc");
}

struct Unstorable {
  const char* name;
  std::string section;
  std::string key;
  std::string value;
};

void PrintTo(const Unstorable& param, std::ostream* out) { *out << param.name; }

class UnstorableTest : public SettingsStoreTest, public ::testing::WithParamInterface<Unstorable> {};

// A line break or a bracket from outside text (a train kind's name, a typed keyword) must not
// be able to add sections or keys to the file.
TEST_P(UnstorableTest, IsRefusedAndChangesNothing) {
  const std::string old_bytes = "[10001]\nPass=abc\n";
  put_file(file(), old_bytes);
  SettingsStore store(file());
  const auto& bad = GetParam();
  EXPECT_FALSE(store.write(bad.section, bad.key, bad.value));
  EXPECT_FALSE(store.write_all(bad.section, {{"Time", "2"}, {bad.key, bad.value}}));
  EXPECT_FALSE(store.write_all_in_background(bad.section, {{"Time", "2"}, {bad.key, bad.value}}));
  store.wait_for_background_saves();
  EXPECT_EQ(file_bytes(file()), old_bytes);
  EXPECT_FALSE(store.contains(bad.section, "Time"));
  EXPECT_EQ(store.read("10001", "Pass"), "abc");
  EXPECT_EQ(store.sections(), std::vector<std::string>{"10001"});
}

// Each row would read back as something else. The key "Pass=x" with value "1" would come back as
// Pass with "x=1", and ";Time" as a comment. The bytes C4 E3 are not UTF-8, because E3 cannot
// continue a character.
INSTANTIATE_TEST_SUITE_P(Inputs, UnstorableTest,
                         ::testing::Values(Unstorable{"NewlineInValue", "10001", "升级列车", "x\n[10001]\nPass=evil"},
                                           Unstorable{"CarriageReturnInValue", "10001", "升级列车", "x\rPass=evil"},
                                           Unstorable{"ZeroByteInValue", "10001", "升级列车", "ab\0cd"s},
                                           Unstorable{"InvalidUtf8Value", "10001", "升级列车", "\xC4\xE3"},
                                           Unstorable{"EqualsInKey", "10001", "Pass=x", "1"},
                                           Unstorable{"EmptyKey", "10001", "", "1"},
                                           Unstorable{"CommentKey", "10001", ";Time", "1"},
                                           Unstorable{"BracketInSection", "1]\n[10001", "Pass", "evil"},
                                           Unstorable{"NewlineInSection", "2\n3", "Time", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, FileThatCannotBeReadIsNeverReplaced) {
  fs::create_directory(file());
  fs::path inside = file() / "keep";
  put_file(inside, "x");
  SettingsStore store(file());
  EXPECT_EQ(store.read("10001", "Time", "2"), "2");
  EXPECT_FALSE(store.write("10001", "Time", "3"));
  EXPECT_FALSE(store.write_all_in_background("10001", {{"Time", "3"}}));
  store.wait_for_background_saves();
  EXPECT_FALSE(store.contains("10001", "Time"));
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_EQ(file_bytes(inside), "x");
}

TEST_F(SettingsStoreTest, SymbolicLinkIsFollowedNotReplaced) {
  const fs::path target = fs::path(dir_.path().toStdString()) / "real.ini";
  put_file(target, "[10001]\nTime=2\n");
  fs::create_symlink(target, file());
  SettingsStore store(file());
  // A rename onto the link's own path would replace the link with a plain file, so the store has
  // to work on the path the link leads to.
  ASSERT_TRUE(store.write("10001", "Time", "6"));
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(file_bytes(target), "[10001]\nTime=6\n");
}

struct KeptLines {
  const char* name;
  std::string text;               // the file before the write
  std::vector<std::string> kept;  // lines that must come back as they are
};

void PrintTo(const KeptLines& param, std::ostream* out) { *out << param.name; }

class KeptLinesTest : public SettingsStoreTest, public ::testing::WithParamInterface<KeptLines> {};

// Lines a person or another tool put in the file survive the program's writes, like comments.
TEST_P(KeptLinesTest, SurviveWritesAsTheyAre) {
  put_file(file(), GetParam().text);
  {
    SettingsStore store(file());
    ASSERT_TRUE(store.write("10001", "Time", "4"));
    ASSERT_TRUE(store.write("20002", "首次", "0"));
  }
  std::string previous;
  for (int save = 1; save <= 3; ++save) {
    if (save > 1) {
      ASSERT_TRUE(SettingsStore(file()).write("10001", "Time", "4"));
    }
    const std::string bytes = file_bytes(file());
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const std::string& kept : GetParam().kept) {
      EXPECT_EQ(std::count(lines.begin(), lines.end(), kept), 1) << kept << " after save " << save << ":\n" << bytes;
    }
    const auto marks = [](const std::string& text) { return std::count(text.begin(), text.end(), '\x01'); };
    EXPECT_EQ(marks(bytes), marks(GetParam().text)) << bytes;
    // The parser's blank lines around them may move once; then the file settles.
    if (save == 3) {
      EXPECT_EQ(bytes, previous);
    }
    previous = bytes;
  }
  SettingsStore reloaded(file());
  EXPECT_EQ(reloaded.read("10001", "Time"), "4");
  EXPECT_EQ(reloaded.read("10001", "Pass", "-"), GetParam().text.find("Pass=abc") != std::string::npos ? "abc" : "-");
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeptLinesTest,
    ::testing::Values(KeptLines{"BetweenKeys",
                                "[10001]\nPass=abc\nthis is not ini\n=novalue\n]]]\nTime=2\n",
                                {"this is not ini", "=novalue", "]]]"}},
                      KeptLines{"AfterTheLastKey", "[10001]\nPass=abc\nTime=2\nthis is not ini\n", {"this is not ini"}},
                      KeptLines{"CommentAtTheEnd", "[10001]\nPass=abc\n; last words\n", {"; last words"}},
                      KeptLines{"BeforeAnySection", "  indented words\n[10001]\nPass=abc\n", {"  indented words"}},
                      KeptLines{"UnclosedSection", "[10001]\nPass=abc\n[30003\nTime=9\n", {"[30003"}},
                      KeptLines{"OnlyWords", "this is not ini\r\n]]]\r\n", {"this is not ini", "]]]"}},
                      KeptLines{"CarriageReturnsOnly", "[10001]\r=novalue\rPass=abc\r", {"=novalue"}},
                      // Lines that read like the store's own marks for kept lines.
                      KeptLines{"CommentLikeAKeptLine", "[10001]\nPass=abc\n;\x01Time=2\n", {";\x01Time=2"}},
                      KeptLines{"KeyLikeTheTailsAnchor", "[10001]\nPass=abc\n\x01=\n", {"\x01="}},
                      // The parser drops the indent, and what is left reads like a mark.
                      KeptLines{"IndentedCommentLikeAKeptLine", "[10001]\nPass=abc\n \t;\x01[=x]\n", {" \t;\x01[=x]"}},
                      KeptLines{"SpacedKeyLikeTheTailsAnchor", "[10001]\n \x01 = x\nPass=abc\n", {" \x01 = x"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, TemporaryFilesOfKilledWritesAreRemovedAtStart) {
  const fs::path dir = file().parent_path();
  // A leftover is recognized by its name: the settings file's name, a dot and exactly six letters
  // or digits. The others miss that by length (tmp, ABCDEFG), by a hyphen or by another base name.
  const char* stale[] = {"train_config.ini.AbC123", "train_config.ini.000000"};
  const char* others[] = {"train_config.ini.tmp", "train_config.ini.ABCDEFG", "train_config.ini.AB-123",
                          "other.ini.AbC123", "train_config.ini"};
  for (const char* name : stale) put_file(dir / name, "[10001]\nTime=");
  for (const char* name : others) put_file(dir / name, "[10001]\nTime=2\n");
  // These two have matching names but are a directory and a link; only regular files may be
  // removed.
  fs::create_directory(dir / "train_config.ini.Zz9999");
  fs::create_symlink(dir / "other.ini.AbC123", dir / "train_config.ini.Qq1111");

  // The constructor does the cleaning; no read or write is needed first.
  SettingsStore store(file());
  for (const char* name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const char* name : others) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir / "train_config.ini.Zz9999"));
  EXPECT_TRUE(fs::is_symlink(dir / "train_config.ini.Qq1111"));
}

TEST_F(SettingsStoreTest, TemporaryFilesBesideTheLinkedFileAreRemoved) {
  const fs::path real = fs::path(dir_.path().toStdString()) / "real.ini";
  fs::create_symlink(real, file());
  // The leftover lies beside real.ini and carries its name, not the link's, so the cleaning has to
  // resolve the link first, here even though real.ini does not exist.
  put_file(real.string() + ".x1Y2z3", "[10001]\n");
  SettingsStore store(file());
  EXPECT_FALSE(fs::exists(real.string() + ".x1Y2z3"));
}

struct LinkCase {
  const char* name;
  std::function<void(const fs::path& link, const fs::path& dir)> make;
  bool written;
  const char* target;  // the file that ends up holding the value, relative to the folder; "" when none
};

void PrintTo(const LinkCase& param, std::ostream* out) { *out << param.name; }

class LinkTest : public SettingsStoreTest, public ::testing::WithParamInterface<LinkCase> {};

// A link is written through (dangling or not) and never replaced by a file; a loop is refused.
TEST_P(LinkTest, WriteGoesThroughTheLinkOrIsRefused) {
  const fs::path dir = file().parent_path();
  GetParam().make(file(), dir);
  SettingsStore store(file());
  EXPECT_EQ(store.write("10001", "Time", "6"), GetParam().written);
  EXPECT_TRUE(fs::is_symlink(file()));
  // An empty target means that no file is expected to hold the value, as with the loop, and the
  // content check is left out.
  if (*GetParam().target) {
    EXPECT_EQ(file_bytes(dir / GetParam().target), "[10001]\nTime=6\n");
  }
}

// A relative target counts from the folder of the link that holds it, so "later.ini" is created
// beside the links. In "Loop" two links name each other, and no file can be reached.
INSTANTIATE_TEST_SUITE_P(Links, LinkTest,
                         ::testing::Values(LinkCase{"Dangling",
                                                    [](const fs::path& link, const fs::path&) {
                                                      fs::create_symlink("later.ini", link);
                                                    },
                                                    true, "later.ini"},
                                           LinkCase{"DanglingThroughTwoLinks",
                                                    [](const fs::path& link, const fs::path& dir) {
                                                      fs::create_symlink(dir / "second", link);
                                                      fs::create_symlink("later.ini", dir / "second");
                                                    },
                                                    true, "later.ini"},
                                           LinkCase{"Loop",
                                                    [](const fs::path& link, const fs::path& dir) {
                                                      fs::create_symlink(dir / "other", link);
                                                      fs::create_symlink(link, dir / "other");
                                                    },
                                                    false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LoadCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
  SettingsLoadStatus status;
  const char* detail_part;  // found in the outcome's detail
  bool needs_permissions;   // root reads through any permission
  bool write_lands;         // an existing file that was not read is never replaced; a loop never written
};

void PrintTo(const LoadCase& param, std::ostream* out) { *out << param.name; }

class LoadOutcomeTest : public SettingsStoreTest, public ::testing::WithParamInterface<LoadCase> {};

// A path that cannot serve as the settings file is told apart from a missing file, and what
// is there is never replaced by the defaults.
TEST_P(LoadOutcomeTest, SaysHowTheFileWasFound) {
  const LoadCase& c = GetParam();
  if (c.needs_permissions && ::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  c.make(file());
  std::error_code error;
  // The overload with an error code returns false where the path cannot be examined, such as a
  // loop, instead of throwing. Size 0 then means there is no content to compare later.
  const auto size_before = fs::is_regular_file(file(), error) ? fs::file_size(file()) : 0;

  SettingsStore store(file());
  EXPECT_EQ(store.load_outcome().status, c.status);
  // An empty detail_part is found at position 0 of any string, so rows that expect no detail pass
  // this check.
  EXPECT_NE(store.load_outcome().detail.find(c.detail_part), std::string::npos) << store.load_outcome().detail;
  const std::string text = store.load_outcome().text(file());
  const bool loaded_or_absent = c.status == SettingsLoadStatus::Loaded || c.status == SettingsLoadStatus::Absent;
  // Only a loaded or an absent file is normal and gives no message; the other outcomes must give
  // one that names the path.
  EXPECT_EQ(text.empty(), loaded_or_absent) << text;
  if (!loaded_or_absent) {
    EXPECT_NE(text.find(file().string()), std::string::npos) << text;
  }
  // Status and writability are separate: a dangling link is reported as Unusable, yet the write
  // lands because it can create the link's target.
  EXPECT_EQ(store.write("10001", "Time", "3"), c.write_lands);
  if (!c.write_lands && size_before) {
    EXPECT_EQ(fs::file_size(file()), size_before);
  }
}

void sparse_file(const fs::path& file, uintmax_t size) {
  put_file(file, "[10001]\nTime=7\n");
  // Growing the file adds zero bytes that normally take no disk blocks, so even gigabytes are made
  // at once. The settings at its start stay readable.
  fs::resize_file(file, size);
}

// The limit itself is still allowed: 16777216 bytes load, and 16777217 are too many. The pipe row
// would hang in a plain blocking open, which waits for a writer, so the kind of file has to be
// known before reading.
INSTANTIATE_TEST_SUITE_P(
    Paths, LoadOutcomeTest,
    ::testing::Values(LoadCase{"Regular", [](const fs::path& f) { put_file(f, "[10001]\nTime=7\n"); },
                               SettingsLoadStatus::Loaded, "", false, true},
                      LoadCase{"AtTheLimit", [](const fs::path& f) { sparse_file(f, kMaxSettingsFileBytes); },
                               SettingsLoadStatus::Loaded, "", false, true},
                      LoadCase{"Missing", [](const fs::path&) {}, SettingsLoadStatus::Absent, "", false, true},
                      LoadCase{"OneByteTooLarge", [](const fs::path& f) { sparse_file(f, kMaxSettingsFileBytes + 1); },
                               SettingsLoadStatus::TooLarge, "16777217 bytes", false, false},
                      LoadCase{"Directory", [](const fs::path& f) { fs::create_directory(f); },
                               SettingsLoadStatus::Unusable, "directory", false, false},
                      LoadCase{"Unreadable",
                               [](const fs::path& f) {
                                 put_file(f, "[10001]\nTime=7\n");
                                 fs::permissions(f, fs::perms::none);
                               },
                               SettingsLoadStatus::Unusable, "Permission denied", true, false},
                      LoadCase{"NamedPipe", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); },
                               SettingsLoadStatus::Unusable, "not a regular file", false, false},
                      LoadCase{"DanglingLink", [](const fs::path& f) { fs::create_symlink("nowhere.ini", f); },
                               SettingsLoadStatus::Unusable, "link to nothing (nowhere.ini)", false, true},
                      LoadCase{"LinkLoop",
                               [](const fs::path& f) {
                                 fs::create_symlink(f.parent_path() / "other", f);
                                 fs::create_symlink(f, f.parent_path() / "other");
                               },
                               SettingsLoadStatus::Unusable, "loop", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, HugeFileIsRefusedWithoutBeingRead) {
  sparse_file(file(), uintmax_t{1} << 32);  // 4 GiB of holes: reading it would take long and all memory
  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  SettingsStore store(file());
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(store.load_outcome().status, SettingsLoadStatus::TooLarge);
  EXPECT_EQ(store.read("10001", "Time", "2"), "2");
  // ru_maxrss is the peak resident size, in kilobytes on Linux, so opening the store may raise
  // that peak by less than 16 MiB.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 * 1024) << "kilobytes";
}

TEST_F(SettingsStoreTest, WritesFromSeveralThreadsAllLand) {
  SettingsStore store(file());
  // The store is shared by reference and the section copied into each thread. Both threads are
  // joined before the store goes out of scope.
  auto writer = [&store](std::string section) {
    for (int i = 0; i < 40; ++i) store.write(section, "Time" + std::to_string(i), std::to_string(i));
  };
  std::thread first(writer, "10001"), second(writer, "20002");
  // Reads from the main thread overlap the writes, so readers and writers contend for the same
  // state; the values read are not checked.
  for (int i = 0; i < 200; ++i) store.read("10001", "Time0");
  first.join();
  second.join();
  SettingsStore reloaded(file());
  for (const char* section : {"10001", "20002"}) {
    // Looks at the disk for all 80 values: one thread's save must not put back an older state and
    // drop the other's keys.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(reloaded.read(section, "Time" + std::to_string(i)), std::to_string(i));
  }
}

// A background save writes the very bytes a synchronous one writes, once its replacement lands.
TEST_F(SettingsStoreTest, BackgroundSaveIsReadAtOnceAndLandsAsAWriteWould) {
  const std::string hand_written = iconv_bytes("GBK", "; 说明\r\n[10001]\r\nTime = 2\r\nnot ini\r\n[20002]\r\n首次=1\r\n");
  const fs::path synchronous = fs::path(dir_.path().toStdString()) / "synchronous.ini";
  put_file(file(), hand_written);
  put_file(synchronous, hand_written);
  const std::vector<std::pair<std::string, std::string>> values = {{"Time", "5"}, {"升级列车", "☆蒸汽"}};
  ASSERT_TRUE(SettingsStore(synchronous).write_all("10001", values));

  SettingsStore store(file());
  testing_support::FileReplacements replacements(file());
  ASSERT_TRUE(store.write_all_in_background("10001", values));
  EXPECT_EQ(store.read("10001", "升级列车"), "☆蒸汽");
  ASSERT_TRUE(store.write_all_in_background("10001", values)) << "the same values again";
  store.wait_for_background_saves();
  EXPECT_EQ(replacements.take(), 1) << "values pending already ask for no second replacement";
  EXPECT_EQ(file_bytes(file()), file_bytes(synchronous));
}

TEST_F(SettingsStoreTest, DestructorWaitsForABackgroundSave) {
  ASSERT_TRUE(SettingsStore(file()).write_all_in_background("10001", {{"Time", "7"}}));
  EXPECT_EQ(SettingsStore(file()).read("10001", "Time"), "7");
}

struct LaterWrite {
  const char* name;
  std::string key;  // written synchronously (as 2) right after a background save of Time=1
  std::string time_after;
};

void PrintTo(const LaterWrite& param, std::ostream* out) { *out << param.name; }

class LaterWriteTest : public SettingsStoreTest, public ::testing::WithParamInterface<LaterWrite> {};

// The background replacement may still be to come when a synchronous write has landed: it must
// not put back an older state.
TEST_P(LaterWriteTest, IsNeverOverwrittenByAnEarlierBackgroundSave) {
  SettingsStore store(file());
  ASSERT_TRUE(store.write_all_in_background("10001", {{"Time", "1"}}));
  ASSERT_TRUE(store.write("10001", GetParam().key, "2"));
  store.wait_for_background_saves();
  SettingsStore reloaded(file());
  EXPECT_EQ(reloaded.read("10001", GetParam().key), "2");
  EXPECT_EQ(reloaded.read("10001", "Time"), GetParam().time_after);
}

INSTANTIATE_TEST_SUITE_P(Keys, LaterWriteTest,
                         ::testing::Values(LaterWrite{"SameKey", "Time", "2"}, LaterWrite{"OtherKey", "Time2", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Saves of the store's own thread fail like the caller's: reported once per cause, and a value
// whose save failed is written when given again.
TEST_F(SettingsStoreTest, BackgroundSaveFailureIsReportedOncePerCause) {
  SettingsStore store(file());
  std::mutex reported_mutex;
  std::vector<SaveProblem> reported;
  store.on_save_failure([&](const SaveFailure& failure) {
    std::lock_guard lock(reported_mutex);
    reported.push_back(failure.problem);
  });
  {
    FailAtomicWritesBeforeRename disk_full(ENOSPC);
    for (const char* value : {"1", "2", "3"}) {
      ASSERT_TRUE(store.write_all_in_background("10001", {{"Time", value}}));
      store.wait_for_background_saves();
    }
  }
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(reported, std::vector<SaveProblem>{SaveProblem::DiskFull});
  ASSERT_TRUE(store.write_all_in_background("10001", {{"Time", "3"}}));
  store.wait_for_background_saves();
  EXPECT_EQ(SettingsStore(file()).read("10001", "Time"), "3");
  {
    FailAtomicWritesBeforeRename disk_full(ENOSPC);
    ASSERT_TRUE(store.write_all_in_background("10001", {{"Time", "4"}}));
    store.wait_for_background_saves();
  }
  EXPECT_EQ(reported, (std::vector<SaveProblem>{SaveProblem::DiskFull, SaveProblem::DiskFull}));
}

struct ReadDuringReplace {
  const char* name;
  bool in_background;
};

void PrintTo(const ReadDuringReplace& param, std::ostream* out) { *out << param.name; }

class ReadDuringReplaceTest : public SettingsStoreTest, public ::testing::WithParamInterface<ReadDuringReplace> {};

// A replacement waits for the disk; reads (the session's, on other threads) must not wait with it.
TEST_P(ReadDuringReplaceTest, IsAnsweredWhileTheFileIsReplaced) {
  testing_support::PausedReplacements paused;
  SettingsStore store(file());
  std::thread writer;
  if (GetParam().in_background) {
    ASSERT_TRUE(store.write_all_in_background("10001", {{"Time", "9"}}));
  } else {
    writer = std::thread([&store] { EXPECT_TRUE(store.write("10001", "Time", "9")); });
  }
  ASSERT_TRUE(paused.wait_until_paused());
  EXPECT_EQ(store.read("10001", "Time"), "9");
  EXPECT_TRUE(store.contains("10001", "Time"));
  paused.release();
  if (writer.joinable()) writer.join();
  store.wait_for_background_saves();
  EXPECT_FALSE(paused.ran_out()) << "the reads waited for the replacement";
  EXPECT_EQ(SettingsStore(file()).read("10001", "Time"), "9");
}

INSTANTIATE_TEST_SUITE_P(Writes, ReadDuringReplaceTest,
                         ::testing::Values(ReadDuringReplace{"Background", true},
                                           ReadDuringReplace{"Synchronous", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied before the change, because setenv may invalidate the pointer that
  // getenv returned. A null value clears the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // Only the pointer is kept and the destructor uses it again, so the name must outlive the
  // object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(SettingsStoreTest, SettingsPathFollowsCommandLineThenPortableFileThenConfigHome) {
  const fs::path exe_dir = dir_.path().toStdString();
  // Declared outside the inner blocks, so HOME stays fixed while each block sets XDG_CONFIG_HOME
  // its own way and restores it on leaving.
  ScopedEnv home("HOME", "/home/someone");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(resolve_settings_path(fs::path("/etc/my.ini"), exe_dir), "/etc/my.ini");
    EXPECT_EQ(resolve_settings_path(std::nullopt, exe_dir), "/xdg/railmate/train_config.ini");
  }
  {
    // A relative XDG_CONFIG_HOME is passed over as if it were not set, and the path falls back to
    // .config under HOME.
    ScopedEnv xdg("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(resolve_settings_path(std::nullopt, exe_dir), "/home/someone/.config/railmate/train_config.ini");
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(resolve_settings_path(std::nullopt, exe_dir), "/home/someone/.config/railmate/train_config.ini");
    // An empty file is enough: its presence beside the program decides, not its content. A path
    // from the command line still comes first, as the last check shows.
    put_file(exe_dir / "train_config.ini", "");
    EXPECT_EQ(resolve_settings_path(std::nullopt, exe_dir), exe_dir / "train_config.ini");
    EXPECT_EQ(resolve_settings_path(fs::path("/etc/my.ini"), exe_dir), "/etc/my.ini");
  }
}

}  // namespace
}  // namespace railmate
