#include "excel_batch/doctor_excel.h"

#include <objbase.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "excel_batch/busy_retry.h"
#include "excel_batch/doctor_installation.h"
#include "excel_batch/doctor_registry.h"
#include "excel_batch/excel_instance.h"
#include "host/excel_constants.h"
#include "host/excel_probe.h"
#include "reduce/failure.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

namespace fs = std::filesystem;
using winapi::Utf16ToUtf8;
using winapi::Utf8ToUtf16;

// DISP_E_UNKNOWNNAME as Err.Number: the Excel has no member of that name.
constexpr int32_t kUnknownName = static_cast<int32_t>(0x80020006);
constexpr int32_t kExcelFailure = 1004;

// A folder of the doctor's own below the user's temporary folder, removed with everything
// in it when it goes (read-only files too).
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    path_ = fs::path(temp) / (L"corvane-doctor-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount64()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() { Remove(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string File(const std::string& name) const {
    return Utf16ToUtf8((path_ / Utf8ToUtf16(name)).wstring());
  }
  const fs::path& path() const { return path_; }

  // An Excel that was just told to quit may hold its files a moment longer: a few tries.
  static void Remove(const fs::path& folder) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      std::error_code error;
      for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
      fs::remove_all(folder, error);
      if (!fs::exists(folder, error)) return;
      Sleep(100);
    }
  }

 private:
  fs::path path_;
};

std::string Failed(const host::AutomationError& error) {
  return "failed with " + std::to_string(error.Number()) + " \"" + error.Description() + "\"";
}

// One check: body returns what it saw and whether that is what the run assumes. A failure of
// a call the check does not expect to fail is a difference; one of a member this Excel lacks
// while building the scratch workbook leaves the check unanswered.
struct Outcome {
  std::string seen;
  Verdict verdict;
};

Outcome Seen(bool as_assumed, std::string seen) {
  return {std::move(seen), as_assumed ? Verdict::kAsAssumed : Verdict::kDiffers};
}

class Checks {
 public:
  Checks(ExcelInstance& excel, const ScratchFolder& folder, DoctorReport& report)
      : excel_(excel), folder_(folder), report_(report) {}

  void Run(const std::string& name, const std::string& expected,
           const std::function<Outcome()>& body) {
    ExcelCheck check{name, expected, {}, Verdict::kNotAnswered};
    try {
      const Outcome outcome = body();
      check.seen = outcome.seen;
      check.verdict = outcome.verdict;
    } catch (const host::AutomationError& error) {
      check.seen = Failed(error);
      check.verdict = error.Number() == kUnknownName ? Verdict::kNotAnswered : Verdict::kDiffers;
      if (check.verdict == Verdict::kNotAnswered)
        check.seen = "this Excel cannot build the scratch workbook for it: " + check.seen;
    } catch (...) {
      check.seen = "failed: " + reduce::CaughtFailure().description;
      check.verdict = Verdict::kDiffers;
    }
    CloseAll();
    for (const fs::path& folder : remove_after_) ScratchFolder::Remove(folder);
    remove_after_.clear();
    report_.checks.push_back(std::move(check));
  }

  // A folder the check made outside the scratch folder, removed once its workbooks are closed.
  void RemoveAfter(fs::path folder) { remove_after_.push_back(std::move(folder)); }

  const host::BatchApplication& app() const { return excel_.app(); }
  const ScratchFolder& folder() const { return folder_; }
  host::Workbook NewWorkbook() const { return host::AddWorkbook(app()); }
  // A new workbook saved in the scratch folder under name.
  host::Workbook SavedWorkbook(const std::string& name) const {
    host::Workbook workbook = NewWorkbook();
    workbook.SaveAs(folder_.File(name));
    return workbook;
  }

 private:
  void CloseAll() {
    reduce::Skipping([&] {
      for (const host::Workbook& workbook : app().OpenWorkbooks())
        reduce::Skipping([&] { workbook.CloseWithoutSaving(); });
    });
    reduce::Skipping([&] { excel_.Prepare(); });
  }

  ExcelInstance& excel_;
  const ScratchFolder& folder_;
  DoctorReport& report_;
  std::vector<fs::path> remove_after_;
};

// The first local folder OneDrive or SharePoint syncs, if any.
std::optional<fs::path> SyncedFolder() {
  const RegistryPlace providers{HKEY_CURRENT_USER, L"Software\\SyncEngines\\Providers\\OneDrive",
                                View::k64};
  for (const std::wstring& name : SubkeyNames(providers))
    if (auto folder = ReadString(providers.Below(name), L"MountPoint")) {
      std::error_code error;
      if (fs::is_directory(fs::path(*folder), error)) return fs::path(*folder);
    }
  return std::nullopt;
}

// The run's search for the last cell with anything in it: Find("*", xlFormulas, xlPart,
// xlByRows, xlPrevious) from the first cell; whether it finds row.
Outcome LastCellFound(const host::Worksheet& sheet, int32_t row) {
  const host::Range found =
      sheet.Cells().Find("*", sheet.Cells().Item(1, 1), host::xlFormulas, host::xlPart,
                         host::xlByRows, host::xlPrevious, false);
  if (!found) return Seen(false, "found nothing");
  return Seen(found.Row() == row, "found row " + std::to_string(found.Row()));
}

void RunChecks(Checks& checks) {
  checks.Run("SpecialCells on a sheet with no such cells",
             "fails with 1004 (\"No cells were found.\")", [&] {
               host::Workbook book = checks.NewWorkbook();
               host::Worksheet sheet = book.GetWorksheets().All().front();
               try {
                 sheet.Cells().SpecialCells(host::xlCellTypeConstants);
               } catch (const host::AutomationError& error) {
                 return Seen(error.Number() == kExcelFailure, Failed(error));
               }
               return Seen(false, "returned cells");
             });

  const std::string version = checks.app().Version();
  const bool trusted = ReadVbaAccess(winapi::Utf8ToUtf16(version)).trusted;
  checks.Run(
      "VBProject as the Trust Center's setting says (read, not changed)",
      trusted ? "the project is returned (the setting trusts access)"
              : "fails with 1004 (\"Programmatic access to Visual Basic Project is not trusted\")",
      [&] {
        host::Workbook book = checks.NewWorkbook();
        try {
          book.GetVBProject();
        } catch (const host::AutomationError& error) {
          return Seen(!trusted && error.Number() == kExcelFailure, Failed(error));
        }
        return Seen(trusted, "the project was returned");
      });

  checks.Run("WriteReserved after opening with a write password", "True", [&] {
    const std::string file = checks.folder().File("WritePassword.xls");
    host::Workbook book = checks.NewWorkbook();
    book.SaveAs(file, "", "doctor");
    book.CloseWithoutSaving();
    const bool reserved = checks.app().OpenQuietly(file, "doctor").WriteReserved();
    return Seen(reserved, reserved ? "True" : "False");
  });

  for (const char* given : {"NoExtension", "Dotted."}) {
    const std::string stem = std::string(given).substr(0, std::string(given).find('.'));
    checks.Run(std::string("SaveAs of \"") + given + "\"",
               "saved as " + stem + ".xls (Excel's default extension appended)", [&, given] {
                 host::Workbook book = checks.NewWorkbook();
                 book.SaveAs(checks.folder().File(given));
                 const std::string name = book.Name();
                 return Seen(name == stem + ".xls", "saved as " + name);
               });
  }

  checks.Run("Find(\"*\", xlFormulas, xlPart, xlByRows, xlPrevious) with =\"\" in the last row",
             "finds the cell in row 5", [&] {
               host::Workbook book = checks.NewWorkbook();
               host::Worksheet sheet = book.GetWorksheets().All().front();
               host::SetFormula(sheet, 1, 1, "data");
               host::SetFormula(sheet, 5, 2, "=\"\"");
               return LastCellFound(sheet, 5);
             });

  checks.Run("Find(\"*\", xlFormulas, xlPart, xlByRows, xlPrevious) with the last rows hidden",
             "finds the cell in the hidden row 7", [&] {
               host::Workbook book = checks.NewWorkbook();
               host::Worksheet sheet = book.GetWorksheets().All().front();
               host::SetFormula(sheet, 1, 1, "data");
               host::SetFormula(sheet, 7, 1, "hidden");
               host::HideRow(sheet, 7);
               return LastCellFound(sheet, 7);
             });

  checks.Run("Error 18's text", "\"User interrupt occurred\"", [] {
    return Outcome{
        "Visual Basic's error texts cannot be asked for through Excel's object model; "
        "press Ctrl+Break during a run to see it",
        Verdict::kNotAnswered};
  });

  checks.Run("SaveAs over a read-only file",
             "fails with 1004 (\"Cannot access read-only "
             "document 'ReadOnly.xls'.\")",
             [&] {
               const std::string file = checks.folder().File("ReadOnly.xls");
               checks.SavedWorkbook("ReadOnly.xls").CloseWithoutSaving();
               const std::wstring wide = Utf8ToUtf16(file);
               SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY);
               host::Workbook book = checks.NewWorkbook();
               try {
                 book.SaveAs(file);
               } catch (const host::AutomationError& error) {
                 return Seen(error.Number() == kExcelFailure, Failed(error));
               }
               return Seen(false, "the read-only file was replaced");
             });

  // The rebuild moves every sheet of the saved file into the skeleton at once.
  auto move_all = [&](const host::Workbook& from) {
    host::Workbook skeleton = checks.NewWorkbook();
    from.GetSheets().MoveBefore(skeleton.GetSheets().Item(1));
    return skeleton;
  };
  auto two_sheets = [&] {
    host::Workbook book = checks.NewWorkbook();
    if (book.GetWorksheets().All().size() < 2) book.GetWorksheets().Add();
    return book;
  };

  checks.Run("moving a group of sheets that holds a table", "the sheets move", [&] {
    host::Workbook book = two_sheets();
    host::Worksheet sheet = book.GetWorksheets().All().front();
    host::SetFormula(sheet, 1, 1, "Item");
    host::SetFormula(sheet, 2, 1, "1");
    host::AddTable(sheet, sheet.Cells().Item(1, 1), sheet.Cells().Item(2, 1));
    const host::Workbook skeleton = move_all(book);
    const int32_t moved = skeleton.GetSheets().Count();
    return Seen(moved >= 2, "the destination holds " + std::to_string(moved) + " sheets");
  });

  checks.Run("which names come along when sheets move",
             "a name that refers to a moved sheet comes along", [&] {
               host::Workbook book = two_sheets();
               const std::string sheet = book.GetWorksheets().All().front().Name();
               host::AddName(book, "DoctorCell", "='" + sheet + "'!$A$1");
               const host::Workbook skeleton = move_all(book);
               std::string names;
               bool came = false;
               for (const host::Name& name : skeleton.GetNames().All()) {
                 const std::string text = name.GetName();
                 came = came || text == "DoctorCell";
                 names += (names.empty() ? "" : ", ") + text;
               }
               return Seen(came, names.empty() ? "no name came along"
                                               : "names in the destination: " + names);
             });

  checks.Run("page setup can be read", "the header and footer pictures' file names are read", [&] {
    host::Workbook book = checks.NewWorkbook();
    const host::PageSetup setup = book.GetWorksheets().All().front().GetPageSetup();
    const std::string file =
        setup.CenterHeaderPicture().FileName() + setup.LeftFooterPicture().FileName();
    return Seen(true, file.empty() ? "read, no pictures" : "read: " + file);
  });

  checks.Run("one main window for every workbook (Application.Hwnd after switching)",
             "the same Hwnd for both workbooks", [&] {
               host::Workbook first = checks.NewWorkbook();
               host::Workbook second = checks.NewWorkbook();
               first.Activate();
               const intptr_t before = checks.app().Hwnd();
               second.Activate();
               const intptr_t after = checks.app().Hwnd();
               return Seen(before == after,
                           "Hwnd " + std::to_string(before) + " and then " + std::to_string(after));
             });

  const std::optional<fs::path> synced = SyncedFolder();
  checks.Run("FullName of a workbook in a synced folder", "the local file name", [&] {
    if (!synced)
      return Outcome{"no OneDrive or SharePoint folder is synced on this machine",
                     Verdict::kNotAnswered};
    const fs::path folder = *synced / (L"corvane-doctor-" + std::to_wstring(GetCurrentProcessId()));
    checks.RemoveAfter(folder);
    fs::create_directories(folder);
    const std::string file = Utf16ToUtf8((folder / L"Synced.xls").wstring());
    host::Workbook book = checks.NewWorkbook();
    book.SaveAs(file);
    const std::string full_name = book.FullName();
    book.CloseWithoutSaving();
    return Seen(full_name == file, "FullName " + full_name);
  });
}

}  // namespace

void CheckExcel(const std::string& prog_id, std::chrono::milliseconds busy_limit,
                DoctorReport& report) {
  report.excel_checked = true;
  const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  BusyMessageFilter filter{BusyPolicy(busy_limit)};
  IMessageFilter* previous = nullptr;
  if (initialised) CoRegisterMessageFilter(&filter, &previous);
  {
    // Declared first, so removed after Excel has quit and let go of its files.
    std::optional<ScratchFolder> folder;
    std::unique_ptr<ExcelInstance> excel;
    try {
      folder.emplace();
      excel = ExcelInstance::Start(prog_id, BusyPolicy(busy_limit));
      report.excel = "Excel " + excel->app().Version() + " (" + prog_id + ")";
      report.excel_started = true;
    } catch (...) {
      report.excel = "could not be started: " + reduce::CaughtFailure().description;
    }
    if (excel) {
      Checks checks(*excel, *folder, report);
      RunChecks(checks);
    }
  }
  if (initialised) {
    CoRegisterMessageFilter(previous, nullptr);
    CoUninitialize();
  }
}

}  // namespace corvane::excel_batch
