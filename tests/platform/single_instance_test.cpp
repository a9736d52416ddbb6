#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <fstream>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each copy is a SingleInstance of its own: flock locks belong to the open
// file, so two in one process exclude each other as two processes would.
class SingleInstanceLock : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.empty());
    fs::create_directory(dir / "fallback");
    fs::create_directory(dir / "runtime");
    std::ofstream(dir / "file") << "x";
    unsetenv("KAVRILON2_LOCK_DIR");
    saved = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  }
  void TearDown() override {
    if (saved.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  }
  void Runtime(const fs::path& folder) { setenv("XDG_RUNTIME_DIR", folder.c_str(), 1); }
  std::string Fallback() const { return (dir / "fallback").string(); }

  TempDir dir{"kv_lock"};
  std::string saved;
};

TEST_F(SingleInstanceLock, AnUnusableRuntimeFolderFallsBackToTheSharedFolder) {
  // A missing runtime folder, one that is a file, and no runtime folder at all.
  for (const fs::path& runtime : {dir / "missing", dir / "file", fs::path()}) {
    if (runtime.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      Runtime(runtime);
    SingleInstance first("kv-test", Fallback()), second("kv-test", Fallback());
    EXPECT_TRUE(first.Acquire()) << runtime;
    EXPECT_EQ(first.problem(), "") << runtime;
    EXPECT_FALSE(second.Acquire()) << runtime;
  }
}

TEST_F(SingleInstanceLock, ACopyStartedAfterTheRuntimeFolderWentAwayFindsTheFirst) {
  Runtime(dir / "runtime");
  SingleInstance first("kv-test", Fallback());
  ASSERT_TRUE(first.Acquire());
  fs::remove_all(dir / "runtime");
  SingleInstance second("kv-test", Fallback());
  EXPECT_FALSE(second.Acquire());
  // And the other way round: a copy that had only the fallback excludes one that has both.
  SingleInstance third("kv-test2", Fallback());
  ASSERT_TRUE(third.Acquire());
  fs::create_directory(dir / "runtime");
  SingleInstance fourth("kv-test2", Fallback());
  EXPECT_FALSE(fourth.Acquire());
}

TEST_F(SingleInstanceLock, NoLockAtAllIsSaidAndNoReasonToRefuse) {
  Runtime(dir / "missing");
  SingleInstance first("kv-test", (dir / "also-missing").string()), second("kv-test", (dir / "also-missing").string());
  EXPECT_TRUE(first.Acquire());
  EXPECT_NE(first.problem().find("no single-instance lock can be held"), std::string::npos) << first.problem();
  EXPECT_NE(first.problem().find("also-missing/kavrilon2-" + std::to_string(getuid()) + ": No such file"),
            std::string::npos)
      << first.problem();
  EXPECT_TRUE(second.Acquire());
}

// The fallback's folder is this user's alone: one that is a link, open to
// others or (as root can make it) another user's holds no lock, and the
// folder made here is 0700.
TEST_F(SingleInstanceLock, TheFallbackLockLivesInAPrivateFolderOfThisUser) {
  unsetenv("XDG_RUNTIME_DIR");
  const fs::path own = dir / "fallback" / ("kavrilon2-" + std::to_string(getuid()));
  {
    SingleInstance first("kv-test", Fallback());
    ASSERT_TRUE(first.Acquire());
    EXPECT_EQ(first.problem(), "");
    EXPECT_EQ(fs::status(own).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(own / ("kv-test-" + std::to_string(getuid()) + ".lock")));
  }
  fs::remove_all(own);
  fs::create_directory(dir / "elsewhere");
  struct Planted {
    const char* what;
    std::function<bool()> make;
  } planted[] = {
      {"a link", [&] { fs::create_directory_symlink(dir / "elsewhere", own); return true; }},
      {"open to others", [&] { fs::create_directory(own); fs::permissions(own, fs::perms::all); return true; }},
      {"another user's", [&] { fs::create_directory(own); fs::permissions(own, fs::perms::owner_all);
                               return ::chown(own.c_str(), 65534, 65534) == 0; }},
  };
  for (const Planted& p : planted) {
    fs::remove_all(own);
    if (!p.make()) {
      std::cout << "skipped " << p.what << ": needs root\n";
      continue;
    }
    SingleInstance first("kv-test", Fallback()), second("kv-test", Fallback());
    EXPECT_TRUE(first.Acquire()) << p.what;
    EXPECT_NE(first.problem().find("not a private folder of this user"), std::string::npos) << p.what;
    EXPECT_TRUE(second.Acquire()) << p.what;  // no lock at all, so no copy is refused
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere")) << p.what;
  }
  fs::remove_all(own);
}

}  // namespace
