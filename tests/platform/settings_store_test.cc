#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/automation_error.h"
#include "platform/posix/ini_settings_store.h"
#include "tests/support/temp_folder.h"

namespace corvane::platform {
namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using test_support::TempFolder;

TEST(IniSettingsStore, RoundTripsAndKeepsOtherValues) {
  TempFolder dir;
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
  TempFolder dir;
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

// A save changes the one line of its value: comments, groups of other programs, lines the store
// cannot read and the file's order stay as they were.
TEST(IniSettingsStore, SaveKeepsEveryOtherLineAsItIs) {
  TempFolder dir;
  const fs::path file = dir.path() / "settings.ini";
  const std::string kept_before =
      "; written by hand\n"
      "[Corvane\\\\Settings]\n"
      "DisplayOnConnect\n"
      "Odd=bad \\q escape\n"
      "DisplayOnConnect=0\n"
      "Colour=blue\r\n"
      "[Other\\\\Tool\n"
      "Speed=3\n";
  const std::string kept_after = "[Elsewhere\\\\Settings]\nKey=value\n";
  { std::ofstream(file, std::ios::binary) << kept_before << kept_after; }
  IniSettingsStore store(file);
  EXPECT_EQ(store.Get("Corvane", "Settings", "DisplayOnConnect", "?"), "0");
  EXPECT_EQ(store.Get("Corvane", "Settings", "Colour", "?"), "blue");
  EXPECT_EQ(store.Get("Other", "Tool", "Speed", "?"), "?");  // under a broken header

  store.Save("Corvane", "Settings", "DisplayOnConnect", "1");
  std::string expected = kept_before;
  expected.replace(expected.find("DisplayOnConnect=0"), 18, "DisplayOnConnect=1");
  EXPECT_EQ(ReadAll(file), expected + kept_after);

  store.Save("Corvane", "New", "Key", "x");
  store.Save("Elsewhere", "Settings", "Second", "y");
  EXPECT_EQ(ReadAll(file), expected +
                               "[Elsewhere\\\\Settings]\nKey=value\nSecond=y\n"
                               "[Corvane\\\\New]\nKey=x\n");
  EXPECT_EQ(store.Get("Corvane", "Settings", "DisplayOnConnect", "?"), "1");
}

// A FIFO or a folder where the file should be is never opened (a FIFO would hold the program
// up) nor replaced; both calls fail naming it.
TEST(IniSettingsStore, NameThatIsNotARegularFileIsRefusedUntouched) {
  TempFolder dir;
  const fs::path fifo = dir.path() / "fifo.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const fs::path folder = dir.path() / "folder.ini";
  fs::create_directory(folder);
  for (const fs::path& file : {fifo, folder}) {
    SCOPED_TRACE(file.string());
    IniSettingsStore store(file);
    for (int save = 0; save < 2; ++save) {
      try {
        if (save)
          store.Save("Corvane", "Settings", "DisplayOnConnect", "1");
        else
          store.Get("Corvane", "Settings", "DisplayOnConnect", "0");
        ADD_FAILURE() << "no failure";
      } catch (const host::AutomationError& failure) {
        EXPECT_EQ(failure.Number(), 75);
        EXPECT_NE(failure.Description().find(file.string() + ": it is a"), std::string::npos)
            << failure.Description();
      }
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// A settings file that is a link (kept with a user's other dotfiles) stays a link.
TEST(IniSettingsStore, LinkedFileStaysALink) {
  TempFolder dir;
  const fs::path target = dir.path() / "dotfiles" / "corvane.ini";
  fs::create_directories(target.parent_path());
  { std::ofstream(target) << "[Corvane\\\\Settings]\nDisplayOnConnect=0\n"; }
  const fs::path link = dir.path() / "settings.ini";
  fs::create_symlink(target, link);
  IniSettingsStore(link).Save("Corvane", "Settings", "DisplayOnConnect", "1");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(target), "[Corvane\\\\Settings]\nDisplayOnConnect=1\n");
}

TEST(IniSettingsStore, NoFileWithoutAnAbsoluteConfigOrHomeFolder) {
  const char* saved_config = std::getenv("XDG_CONFIG_HOME");
  const char* saved_home = std::getenv("HOME");
  const std::string config = saved_config ? saved_config : "", home = saved_home ? saved_home : "";
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(IniSettingsStore::DefaultFile(), std::nullopt);
  ::setenv("HOME", "relative", 1);
  ::setenv("XDG_CONFIG_HOME", "also/relative", 1);
  EXPECT_EQ(IniSettingsStore::DefaultFile(), std::nullopt);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(IniSettingsStore::DefaultFile(), "/home/someone/.config/corvane/settings.ini");
  saved_config ? ::setenv("XDG_CONFIG_HOME", config.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  saved_home ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

TEST(IniSettingsStore, DefaultFileFollowsXdgConfigHome) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string previous = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/srv/config", 1);
  EXPECT_EQ(IniSettingsStore::DefaultFile(), "/srv/config/corvane/settings.ini");
  ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(IniSettingsStore::DefaultFile()->parent_path().parent_path().filename(), ".config");
  if (saved)
    ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace corvane::platform
