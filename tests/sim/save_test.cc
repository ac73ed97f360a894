#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "host/automation_error.h"
#include "host/excel.h"
#include "sim/sim.h"
#include "sim_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_json.h"

namespace corvane::sim {
namespace {

using test_support::App;
using test_support::ErrorOf;
using test_support::TempFolder;
using test_support::WorkbookFileText;

const std::string kBook = WorkbookFileText({R"({"name": "Data", "cells": {"A1": 1}})"},
                                           R"(, "openPassword": "open", "writePassword": "write")");

TEST(SaveAs, GivesANameWithoutExtensionTheWorkbooksOwnFormatAndRenamesTheWorkbook) {
  struct Case {
    const char* opened;  // nullptr: a new workbook never saved
    const char* saved_as;
    const char* saved;
    int32_t rows;
  } cases[] = {
      {"Book1.xls", "xlDummy", "xlDummy.xls", 65536},
      {"Book1.xlsx", "xlDummy", "xlDummy.xlsx", 1048576},
      {"Book1.xlsm", "xlDummy", "xlDummy.xlsm", 1048576},
      {nullptr, "xlDummy", "xlDummy.xls", 65536},
      // A name ending in a dot has no extension either.
      {"Book1.xlsm", "xlDummy.", "xlDummy.xlsm", 1048576},
      // A workbook whose own file has no extension is saved in the default format.
      {"Report", "Report", "Report.xls", 65536},
      {"Report.", "Report.", "Report.xls", 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.opened ? c.opened : "never saved") + " as " + c.saved_as);
    TempFolder folder;
    Excel excel;
    host::Workbook workbook;
    if (c.opened) {
      folder.Write(c.opened, kBook);
      workbook = host::Workbook(excel.OpenWorkbook(folder.HostFile(c.opened)));
    } else {
      workbook = host::Workbook(excel.NewWorkbookFromJson(kBook));
    }

    workbook.SaveAs(folder.HostFile(c.saved_as));

    EXPECT_EQ(workbook.Name(), c.saved);
    EXPECT_EQ(workbook.FullName(), folder.HostFile(c.saved));
    EXPECT_EQ(workbook.Path(), folder.host_path());
    EXPECT_TRUE(std::filesystem::exists(folder.Native(c.saved)));
    if (c.opened == nullptr || c.saved_as != std::string(c.opened)) {
      EXPECT_FALSE(std::filesystem::exists(folder.Native(c.saved_as)));
    }
    EXPECT_EQ(App(excel).ActiveWorkbook().Name(), c.saved);
    EXPECT_EQ(ReadWorkbookFile(folder.HostFile(c.saved)).sheets[0].cells.Get(1, 1)->number, 1);
    EXPECT_EQ(workbook.GetWorksheets().All()[0].Rows().Count(), c.rows);
  }
}

TEST(SaveAs, RefusesTheNameOfAnotherOpenWorkbook) {
  TempFolder folder;
  folder.Write("Book1.xls", kBook);
  folder.Write("Other.xls", kBook);
  Excel excel;
  host::Workbook book(excel.OpenWorkbook(folder.HostFile("Book1.xls")));
  excel.OpenWorkbook(folder.HostFile("Other.xls"));
  const std::string before = folder.Read("Other.xls");

  EXPECT_EQ(ErrorOf([&] { book.SaveAs(folder.HostFile("other.xls")); }),
            "1004 You cannot save this workbook with the same name as another open workbook or "
            "add-in. Choose a different name, or close the other workbook or add-in before "
            "saving.");
  EXPECT_EQ(folder.Read("Other.xls"), before);
  EXPECT_EQ(book.Name(), "Book1.xls");
}

TEST(SaveAs, EmptyPasswordsDropThemAndOmittedOnesKeepThem) {
  TempFolder folder;
  folder.Write("Book1.xls", kBook);
  Excel excel;
  host::Workbook workbook(excel.OpenWorkbook(folder.HostFile("Book1.xls")));
  EXPECT_TRUE(workbook.HasPassword());

  workbook.SaveAs(folder.HostFile("Kept.xls"));
  WorkbookModel kept = ReadWorkbookFile(folder.HostFile("Kept.xls"));
  EXPECT_EQ(kept.open_password, "open");
  EXPECT_EQ(kept.write_password, "write");

  workbook.SaveAs(folder.HostFile("Book1.xls"), "", "");
  WorkbookModel dropped = ReadWorkbookFile(folder.HostFile("Book1.xls"));
  EXPECT_EQ(dropped.open_password, "");
  EXPECT_EQ(dropped.write_password, "");
  EXPECT_FALSE(workbook.HasPassword());
}

TEST(SaveAs, WithCreateBackupThePreviousFileBecomesTheBackup) {
  TempFolder folder;
  folder.Write("Book1.xls", WorkbookFileText({R"({"name": "Data"})"}, R"(, "createBackup": true)"));
  folder.Write("xlDummy.xls", "the previous copy");
  Excel excel;
  host::Workbook workbook(excel.OpenWorkbook(folder.HostFile("Book1.xls")));

  workbook.SaveAs(folder.HostFile("xlDummy"));
  EXPECT_EQ(folder.Read("Backup of xlDummy.xlk"), "the previous copy");
  EXPECT_NO_THROW(ReadWorkbookFile(folder.HostFile("xlDummy.xls")));

  workbook.SaveAs(folder.HostFile("Fresh.xls"));  // no previous file: no backup
  EXPECT_FALSE(std::filesystem::exists(folder.Native("Backup of Fresh.xlk")));
}

TEST(SaveAs, WithoutCreateBackupNoBackupIsWritten) {
  TempFolder folder;
  folder.Write("Book1.xls", kBook);
  folder.Write("xlDummy.xls", "the previous copy");
  Excel excel;
  host::Workbook(excel.OpenWorkbook(folder.HostFile("Book1.xls")))
      .SaveAs(folder.HostFile("xlDummy"));
  EXPECT_FALSE(std::filesystem::exists(folder.Native("Backup of xlDummy.xlk")));
}

TEST(SaveAs, AFailedSaveChangesNothing) {
  TempFolder folder;
  folder.Write("Book1.xls", kBook);
  Excel excel;
  host::Workbook workbook(excel.OpenWorkbook(folder.HostFile("Book1.xls")));
  EXPECT_NE(ErrorOf([&] { workbook.SaveAs(folder.HostFile("nowhere") + "\\Book1.xls", "", ""); }),
            "");
  EXPECT_EQ(workbook.Name(), "Book1.xls");
  EXPECT_TRUE(workbook.HasPassword());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Native("")),
                          std::filesystem::directory_iterator()),
            1);
}

struct stat FileFacts(const std::filesystem::path& file) {
  struct stat facts {};
  EXPECT_EQ(::stat(file.c_str(), &facts), 0) << file;
  return facts;
}

TEST(SaveAs, OverAFileKeepsItsPermissionsAndOwnerAndTheBackupKeepsThemToo) {
  // Owners are kept only where the process may give a file away: as root. Another process
  // keeps its own group and owner, and the permissions.
  const bool root = ::geteuid() == 0;
  for (mode_t mode : {0600, 0640, 0604, 0660, 0755}) {
    for (bool backup : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (backup ? " with backup" : ""));
      TempFolder folder;
      folder.Write("Book1.xls", WorkbookFileText({R"({"name": "Data"})"},
                                                 backup ? R"(, "createBackup": true)" : ""));
      ASSERT_EQ(::chmod(folder.Native("Book1.xls").c_str(), mode), 0);
      if (root) {
        ASSERT_EQ(::chown(folder.Native("Book1.xls").c_str(), 12345, 23456), 0);
      }
      const struct stat before = FileFacts(folder.Native("Book1.xls"));
      Excel excel;
      host::Workbook workbook(excel.OpenWorkbook(folder.HostFile("Book1.xls")));

      workbook.SaveAs(folder.HostFile("Book1.xls"), "", "");
      const struct stat after = FileFacts(folder.Native("Book1.xls"));
      EXPECT_NE(after.st_ino, before.st_ino) << "not written through a new file";
      EXPECT_EQ(after.st_mode & 07777, mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      if (backup) {
        const struct stat kept = FileFacts(folder.Native("Backup of Book1.xlk"));
        EXPECT_EQ(kept.st_mode & 07777, mode);
        EXPECT_EQ(kept.st_uid, before.st_uid);
      }
    }
  }
  if (!root) GTEST_SKIP() << "owners other than the process's own were not tried: not root";
}

TEST(SaveAs, ANewFileGetsTheProcesssUsualPermissions) {
  TempFolder folder;
  const mode_t mask = ::umask(027);
  Excel excel;
  host::Workbook(excel.NewWorkbookFromJson(kBook)).SaveAs(folder.HostFile("New.xls"));
  ::umask(mask);
  EXPECT_EQ(FileFacts(folder.Native("New.xls")).st_mode & 07777, 0640u);
}

TEST(ReadOnly, AFileNobodyMayWriteOpensReadOnlyAndIsNotSavedOver) {
  TempFolder folder;
  folder.Write("Book1.xls", kBook);
  folder.Write("Locked.xls", kBook);
  folder.Write("Writable.xls", kBook);
  for (const char* name : {"Book1.xls", "Locked.xls"})
    ASSERT_EQ(::chmod(folder.Native(name).c_str(), 0444), 0);
  Excel excel;
  host::Workbook read_only(excel.OpenWorkbook(folder.HostFile("Book1.xls")));
  host::Workbook writable(excel.OpenWorkbook(folder.HostFile("Writable.xls")));
  EXPECT_EQ(host::Get(read_only.object(), "ReadOnly"), host::Variant(true));
  EXPECT_EQ(host::Get(writable.object(), "ReadOnly"), host::Variant(false));

  // Over its own name, by Save, and another workbook over a read-only file: 1004, the files
  // and the workbook as they were.
  EXPECT_EQ(ErrorOf([&] { read_only.SaveAs(folder.HostFile("Book1.xls"), "", ""); }),
            "1004 Cannot access read-only document 'Book1.xls'.");
  EXPECT_EQ(ErrorOf([&] { host::Call(read_only.object(), "Save"); }),
            "1004 Cannot access read-only document 'Book1.xls'.");
  EXPECT_EQ(ErrorOf([&] { writable.SaveAs(folder.HostFile("Locked.xls")); }),
            "1004 Cannot access read-only document 'Locked.xls'.");
  EXPECT_TRUE(read_only.HasPassword());
  EXPECT_EQ(writable.Name(), "Writable.xls");
  for (const char* name : {"Book1.xls", "Locked.xls"}) {
    EXPECT_EQ(folder.Read(name), kBook);
    EXPECT_EQ(FileFacts(folder.Native(name)).st_mode & 07777, 0444u);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Native("")),
                          std::filesystem::directory_iterator()),
            3);

  // Saved under a new name it is an ordinary workbook again.
  read_only.SaveAs(folder.HostFile("Copy.xls"));
  EXPECT_EQ(host::Get(read_only.object(), "ReadOnly"), host::Variant(false));
}

TEST(ReadOnly, AWorkbookOpenedReadOnlyRefusesItsOwnFileEvenWhenTheFileMayBeWritten) {
  TempFolder folder;
  folder.Write("Book1.xls", kBook);
  Excel excel;
  host::Workbook workbook(
      host::Call(App(excel).GetWorkbooks().object(), "Open",
                 {folder.HostFile("Book1.xls"), host::Variant::Missing(), host::Variant(true)})
          .ToObject());
  EXPECT_EQ(host::Get(workbook.object(), "ReadOnly"), host::Variant(true));
  EXPECT_EQ(ErrorOf([&] { workbook.SaveAs(folder.HostFile("Book1.xls"), "", ""); }),
            "1004 Cannot access read-only document 'Book1.xls'.");
  EXPECT_EQ(folder.Read("Book1.xls"), kBook);
}

TEST(SaveAs, ToXlsRefusesContentBeyondItsRows) {
  for (const char* content : {R"("cells": {"A70000": 1})", R"("notes": [{"cell": "B70000"}])",
                              R"("shapes": [{"name": "P", "from": "B2", "to": "C70000"}])",
                              R"("tables": [{"name": "T", "range": "A1:B70000"}])"}) {
    SCOPED_TRACE(content);
    TempFolder folder;
    Excel excel;
    host::Workbook workbook(excel.NewWorkbookFromJson(
        WorkbookFileText({std::string(R"({"name": "Big", )") + content + "}"})));
    EXPECT_NE(ErrorOf([&] { workbook.SaveAs(folder.HostFile("Big")); }), "");
    EXPECT_FALSE(std::filesystem::exists(folder.Native("Big.xls")));
    workbook.SaveAs(folder.HostFile("Big.xlsx"));
    EXPECT_EQ(workbook.GetWorksheets().All()[0].Rows().Count(), 1048576);
  }
}

TEST(Open, AnOpenFileOrNameCannotBeOpenedAgain) {
  TempFolder folder;
  folder.Write("Book1.xls", kBook);
  std::filesystem::create_directories(folder.Native("elsewhere"));
  folder.Write("elsewhere/Book1.xls", kBook);
  Excel excel;
  host::Workbooks workbooks = App(excel).GetWorkbooks();
  workbooks.Open(folder.HostFile("Book1.xls"));
  EXPECT_EQ(ErrorOf([&] { workbooks.Open(folder.HostFile("Book1.xls")); }).substr(0, 4), "1004");
  EXPECT_EQ(ErrorOf([&] { workbooks.Open(folder.HostFile("elsewhere\\Book1.xls")); }).substr(0, 4),
            "1004");
  EXPECT_EQ(excel.OpenWorkbookNames().size(), 1u);
}

TEST(Open, AMissingFileFailsWith1004) {
  TempFolder folder;
  Excel excel;
  std::string error = ErrorOf([&] { excel.OpenWorkbook(folder.HostFile("None.xls")); });
  EXPECT_EQ(error.substr(0, 4), "1004");
  EXPECT_NE(error.find("None.xls"), std::string::npos);
}

TEST(Open, ReadOnlyTheFileCannotBeSavedOverButASaveAsElsewhereWorks) {
  TempFolder folder;
  folder.Write("Book1.xls", kBook);
  Excel excel;
  App(excel).SetDisplayAlerts(false);
  host::Workbook workbook = App(excel).GetWorkbooks().OpenReadOnly(folder.HostFile("Book1.xls"));
  EXPECT_TRUE(workbook.ReadOnly());
  workbook.GetWorksheets().Add();
  struct Attempt {
    const char* name;
    std::function<void()> save;
  } attempts[] = {
      {"SaveAs over its file", [&] { workbook.SaveAs(folder.HostFile("Book1.xls"), "", ""); }},
      {"SaveAs over its file, named otherwise",
       [&] { workbook.SaveAs(folder.HostFile("BOOK1.XLS")); }},
      {"Save", [&] { host::Call(workbook.object(), "Save"); }},
      {"Close saving", [&] { host::Call(workbook.object(), "Close", {true}); }},
  };
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.name);
    EXPECT_EQ(ErrorOf(attempt.save).substr(0, 4), "1004");
    EXPECT_EQ(folder.Read("Book1.xls"), kBook);
  }
  EXPECT_EQ(excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xls"});

  workbook.SaveAs(folder.HostFile("Copy.xls"));
  EXPECT_FALSE(workbook.ReadOnly());
  EXPECT_EQ(folder.Read("Book1.xls"), kBook);
  EXPECT_TRUE(std::filesystem::exists(folder.Native("Copy.xls")));
  EXPECT_FALSE(App(excel).GetWorkbooks().Open(folder.HostFile("Book1.xls")).ReadOnly());
}

TEST(Close, WithoutSavingWritesNothingAndTheNextWorkbookBecomesActive) {
  TempFolder folder;
  folder.Write("First.xls", kBook);
  folder.Write("Second.xls", kBook);
  Excel excel;
  host::Workbook first(excel.OpenWorkbook(folder.HostFile("First.xls")));
  host::Workbook second(excel.OpenWorkbook(folder.HostFile("Second.xls")));
  App(excel).SetDisplayAlerts(false);
  second.GetWorksheets().Add();
  const std::string before = folder.Read("Second.xls");

  second.CloseWithoutSaving();
  EXPECT_EQ(folder.Read("Second.xls"), before);
  EXPECT_EQ(App(excel).ActiveWorkbook().Name(), "First.xls");
  first.CloseWithoutSaving();
  EXPECT_TRUE(App(excel).ActiveWorkbook().IsNothing());
}

TEST(Windows, AHiddenWorkbooksWindowIsNotVisibleAndItIsNotActive) {
  Excel excel;
  excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "A"})"}));
  excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "B"})"}));
  excel.SetWorkbookWindowVisible("Book2", false);
  std::vector<bool> visible;
  for (const host::Window& window : App(excel).GetWindows().All())
    visible.push_back(window.Visible());
  EXPECT_EQ(visible, (std::vector<bool>{false, true})) << "front to back: Book2, Book1";
  EXPECT_EQ(App(excel).ActiveWorkbook().Name(), "Book1");
}

}  // namespace
}  // namespace corvane::sim
