#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/posix/ini_settings_store.h"

namespace corvane::platform {
namespace {
namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/corvane-settings-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(IniSettingsStore, RoundTripsAndKeepsOtherValues) {
  TempDir dir;
  fs::path file = dir.path() / "corvane" / "settings.ini";
  IniSettingsStore store(file);
  EXPECT_EQ(store.Get("Corvane", "Settings", "DisplayOnConnect", "0"), "0");
  store.Save("Corvane", "Settings", "DisplayOnConnect", "1");
  store.Save("Corvane", "Other", "Odd=Key", "line one\nline two \\ end");

  IniSettingsStore reread(file);  // a new process would see the same
  EXPECT_EQ(reread.Get("Corvane", "Settings", "DisplayOnConnect", "0"), "1");
  EXPECT_EQ(reread.Get("Corvane", "Other", "Odd=Key", ""), "line one\nline two \\ end");
  EXPECT_EQ(reread.Get("Corvane", "Settings", "Absent", "default"), "default");
  reread.Save("Corvane", "Settings", "DisplayOnConnect", "0");
  EXPECT_EQ(store.Get("Corvane", "Settings", "DisplayOnConnect", "?"), "0");
  for (const auto& entry : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(entry.path().filename(), "settings.ini") << "temporary file left behind";
}

TEST(IniSettingsStore, DamagedFileReadsAsNoValueAndIsReplacedOnSave) {
  TempDir dir;
  fs::path file = dir.path() / "settings.ini";
  for (const char* damage : {"[Corvane\\Settings]\nDisplayOnConnect", "\x01\xff\xfe garbage",
                             "DisplayOnConnect=1\n", "[Corvane\\Settings\nDisplayOnConnect=1\n"}) {
    SCOPED_TRACE(damage);
    { std::ofstream(file, std::ios::binary) << damage; }
    IniSettingsStore store(file);
    EXPECT_EQ(store.Get("Corvane", "Settings", "DisplayOnConnect", "0"), "0");
    store.Save("Corvane", "Settings", "DisplayOnConnect", "1");
    EXPECT_EQ(store.Get("Corvane", "Settings", "DisplayOnConnect", "0"), "1");
  }
}

TEST(IniSettingsStore, DefaultFileFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string previous = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/srv/config", 1);
  EXPECT_EQ(IniSettingsStore::DefaultFile(), "/srv/config/corvane/settings.ini");
  ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(IniSettingsStore::DefaultFile().parent_path().parent_path().filename(), ".config");
  if (saved)
    ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace corvane::platform
