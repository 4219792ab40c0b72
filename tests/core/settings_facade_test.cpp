#include "core/settings_facade.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include <QTemporaryDir>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "core/atomic_file.h"
#include "core/settings_store.h"

namespace railmate {
namespace {

namespace fs = std::filesystem;
const std::string kQq = "10001";

// The order of the members matters: store_ is initialized with file(), which reads dir_, and
// settings_ is built on store_. Moving dir_ below store_ would use it before its constructor ran.
class SettingsFacadeTest : public ::testing::Test {
 protected:
  fs::path file() const { return fs::path(dir_.path().toStdString()) / "train_config.ini"; }
  QTemporaryDir dir_;
  SettingsStore store_{file()};
  SettingsFacade settings_{store_};
  std::vector<QString> changed_;
  std::vector<SaveFailure> failures_;

  void SetUp() override {
    QObject::connect(&settings_, &SettingsFacade::changed,
                     [this](const QString& section) { changed_.push_back(section); });
    QObject::connect(&settings_, &SettingsFacade::save_failed,
                     [this](const SaveFailure& failure) { failures_.push_back(failure); });
  }
  // Reduces the recorded failures to their causes, in order of arrival, so that a whole history
  // can be compared at once.
  std::vector<SaveProblem> problems() const {
    std::vector<SaveProblem> result;
    for (const SaveFailure& failure : failures_) result.push_back(failure.problem);
    return result;
  }
};

TEST_F(SettingsFacadeTest, EveryWriteThatChangesTheAccountSignalsItsSectionOnce) {
  Settings page = settings_.account(kQq);
  page.send_interval_text = "7";
  page.house_priority = {3, 1};
  const std::pair<const char*, std::function<bool()>> writes[] = {
      {"page", [&] { return settings_.save_page(kQq, page); }},
      {"safe mode", [&] { return settings_.set_safe_mode(kQq, false); }},
      {"first login", [&] { return settings_.set_first_login_pending(kQq, false); }},
      {"login keys",
       [&] {
         const bool accepted = settings_.set_login_keys_in_background(kQq, LoginKeys{"AbCd", false, false});
         store_.wait_for_background_saves();
         return accepted;
       }},
  };
  for (const auto& [name, write] : writes) {
    changed_.clear();
    ASSERT_TRUE(write()) << name;
    ASSERT_EQ(changed_.size(), 1u) << name;
    EXPECT_EQ(changed_.front().toStdString(), kQq) << name;
    ASSERT_TRUE(write()) << name;  // the same value again
    EXPECT_EQ(changed_.size(), 1u) << name << ": nothing changed the second time";
  }
  SettingsStore reloaded(file());
  Settings expected = page;
  expected.safe_mode = expected.first_login_pending = expected.route_management = expected.alternate_sites = false;
  expected.scrambled_password = "AbCd";
  EXPECT_EQ(load_settings(reloaded, kQq), expected);
  EXPECT_EQ(settings_.scrambled_password(kQq), "AbCd");
}

TEST_F(SettingsFacadeTest, RefusedValueChangesNothingAndStaysSilent) {
  EXPECT_FALSE(settings_.set_login_keys_in_background(kQq, LoginKeys{.scrambled_password = "x\n[10001]\nTime=0"}));
  EXPECT_EQ(changed_.size(), 0u);
  EXPECT_EQ(settings_.account(kQq), Settings{});
}

// A value the file could not take is still what the program now runs with, so views follow it.
TEST_F(SettingsFacadeTest, ValueKeptInMemoryAfterAFailedWriteIsSignalled) {
  FailAtomicWritesBeforeRename fault;
  EXPECT_FALSE(settings_.set_safe_mode(kQq, false));
  EXPECT_EQ(changed_.size(), 1u);
  EXPECT_FALSE(settings_.account(kQq).safe_mode);
}

TEST_F(SettingsFacadeTest, OtherAccountsAreNotTouched) {
  ASSERT_TRUE(settings_.set_login_keys_in_background("20002", LoginKeys{.route_management = false}));
  ASSERT_EQ(changed_.size(), 1u);
  EXPECT_EQ(changed_.front(), "20002");
  EXPECT_EQ(settings_.account(kQq), Settings{});
  EXPECT_EQ(settings_.app_config().qq_login, AppConfig::defaults().qq_login);
}

// Saves of a long run keep failing for the same reason; the person hears it once, and again
// only when something changed.
TEST_F(SettingsFacadeTest, SaveFailureIsReportedOncePerCause) {
  {
    FailAtomicWritesBeforeRename disk_full(ENOSPC);
    // The values run true, false, true, so neighbouring calls ask for different things and still
    // fail for one cause.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(settings_.set_safe_mode(kQq, i % 2 == 0));
  }
  EXPECT_EQ(problems(), std::vector<SaveProblem>{SaveProblem::DiskFull});
  {
    FailAtomicWritesBeforeRename read_only(EROFS);
    EXPECT_FALSE(settings_.set_safe_mode(kQq, true));
    EXPECT_FALSE(settings_.set_safe_mode(kQq, false));
  }
  // A new cause is reported even though no save succeeded in between; its second failure stays
  // quiet.
  EXPECT_EQ(problems(), (std::vector<SaveProblem>{SaveProblem::DiskFull, SaveProblem::ReadOnly}));
  // A successful save ends the run of failures, so the same read-only cause below is reported a
  // second time.
  EXPECT_TRUE(settings_.set_safe_mode(kQq, true));
  {
    FailAtomicWritesBeforeRename read_only(EROFS);
    EXPECT_FALSE(settings_.set_safe_mode(kQq, false));
  }
  EXPECT_EQ(problems(),
            (std::vector<SaveProblem>{SaveProblem::DiskFull, SaveProblem::ReadOnly, SaveProblem::ReadOnly}));
  EXPECT_EQ(failures_.back().text(), "Settings could not be saved to " + file().string() +
                                         ": the folder or the file is read-only (Read-only file system).");
}

// The login's keys are saved on the store's own thread: the headless front-end hears a failure
// there through a direct connection, even when the program ends before the save does.
TEST_F(SettingsFacadeTest, BackgroundSaveFailureIsSignalledBeforeTheFacadeGoes) {
  FailAtomicWritesBeforeRename disk_full(ENOSPC);
  SettingsStore store(fs::path(dir_.path().toStdString()) / "other.ini");
  std::mutex failures_mutex;
  std::vector<SaveProblem> failures;
  {
    SettingsFacade settings(store);
    QObject::connect(
        &settings, &SettingsFacade::save_failed, &settings,
        [&](const SaveFailure& failure) {
          std::lock_guard lock(failures_mutex);
          failures.push_back(failure.problem);
        },
        Qt::DirectConnection);
    int changed = 0;
    QObject::connect(&settings, &SettingsFacade::changed, [&] { ++changed; });
    EXPECT_TRUE(settings.set_login_keys_in_background(kQq, LoginKeys{.route_management = false}));
    EXPECT_EQ(changed, 1) << "the value is the program's at once";
  }
  std::lock_guard lock(failures_mutex);
  EXPECT_EQ(failures, std::vector<SaveProblem>{SaveProblem::DiskFull});
}

// Real causes on disk, each failing several saves, then mended, then broken again.
struct BrokenPlace {
  const char* name;
  // Called twice in a case: first on an empty temporary directory, later when a mended save has
  // left the folder and the file in place. It has to cope with both.
  std::function<void(const fs::path& file)> break_it;
  std::function<void(const fs::path& file)> mend_it;
  SaveProblem problem;
  bool needs_permissions;  // root writes through any permission
};

void PrintTo(const BrokenPlace& place, std::ostream* out) { *out << place.name; }

// Takes the temporary directory from the fixture, but the test builds its own store and facade on
// a nested path, because the obstacle must exist before the store is opened.
class SaveFailureCause : public SettingsFacadeTest, public ::testing::WithParamInterface<BrokenPlace> {};

TEST_P(SaveFailureCause, IsReportedOnceAndAgainAfterAMend) {
  const BrokenPlace& place = GetParam();
  if (place.needs_permissions && ::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const fs::path nested = fs::path(dir_.path().toStdString()) / "folder" / "train_config.ini";
  place.break_it(nested);
  SettingsStore store(nested);
  SettingsFacade settings(store);
  std::vector<SaveFailure> failures;
  QObject::connect(&settings, &SettingsFacade::save_failed, [&](const SaveFailure& f) { failures.push_back(f); });

  for (int i = 0; i < 3; ++i) EXPECT_FALSE(settings.set_safe_mode(kQq, i % 2 == 0));
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].problem, place.problem);
  EXPECT_EQ(failures[0].file, nested.string());

  place.mend_it(nested);
  EXPECT_TRUE(settings.set_safe_mode(kQq, false));
  EXPECT_EQ(SettingsStore(nested).read(kQq, "安全模式"), "0");
  place.break_it(nested);
  EXPECT_FALSE(settings.set_safe_mode(kQq, true));
  EXPECT_EQ(failures.size(), 2u);
  place.mend_it(nested);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SaveFailureCause,
    ::testing::Values(
        BrokenPlace{"ReadOnlyFolder",
                    [](const fs::path& file) {
                      fs::create_directories(file.parent_path());
                      // Read and execute still let the folder be listed and entered, but no file
                      // can be created in it, so a save cannot place its new file.
                      fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
                    },
                    [](const fs::path& file) { fs::permissions(file.parent_path(), fs::perms::owner_all); },
                    SaveProblem::ReadOnly, true},
        BrokenPlace{"FileInPlaceOfTheFolder",
                    [](const fs::path& file) {
                      // Clears the folder left by the mended save; on the first call there is
                      // nothing to remove, and that is no error.
                      fs::remove_all(file.parent_path());
                      std::ofstream(file.parent_path()) << "x";
                    },
                    [](const fs::path& file) { fs::remove(file.parent_path()); }, SaveProblem::NotAFile, false},
        BrokenPlace{"FolderInPlaceOfTheFile",
                    [](const fs::path& file) {
                      // The settings path itself becomes a directory, and its parents are made
                      // along with it on the first call.
                      fs::remove_all(file);
                      fs::create_directories(file);
                    },
                    [](const fs::path& file) { fs::remove_all(file); }, SaveProblem::NotAFile, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace railmate
