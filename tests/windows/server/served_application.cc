#include "served_application.h"

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "host/ascii.h"
#include "host/automation_error.h"
#include "host/excel.h"
#include "host/object_lens.h"
#include "reduce/failure.h"
#include "server_options.h"
#include "sim/workbook_file.h"
#include "winapi/utf16.h"

namespace corvane::test_server {
namespace {

bool IsPut(host::InvokeKind kind) {
  return kind == host::InvokeKind::kPut || kind == host::InvokeKind::kPutRef;
}

const host::Variant& NewValue(std::span<const host::Variant> args) {
  if (args.empty())
    throw host::AutomationError::FromHresult(host::kDispEBadParamCount,
                                             "Invalid number of parameters.");
  return args.back();
}

// Workbooks.Open(Filename, UpdateLinks, ReadOnly, Format, Password, WriteResPassword, ...) of a
// workbook with a password to open or to write, or with links to other workbooks: Excel asks
// for what is not given (a password; whether to update the links), and no unattended caller
// can answer, so that fails loudly here.
class OpeningPrompts final : public host::Lens {
 public:
  void BeforeCall(host::LensedObject& object, std::string_view member,
                  std::optional<host::InvokeKind>, std::span<const host::Variant> args) override {
    if (!host::SameTextIgnoringCase(member, "Open") || args.empty() ||
        object.HostTypeName() != "Workbooks")
      return;
    const std::string file = args[0].ToText();
    std::optional<sim::WorkbookModel> model;
    try {
      std::ifstream in(std::filesystem::path(winapi::Utf8ToUtf16(file)), std::ios::binary);
      model = sim::ParseWorkbookJson(
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    } catch (...) {
      return;  // not there or damaged: Open says so
    }
    Check(file, model->open_password, args, 4, "to open it");
    Check(file, model->write_password, args, 5, "for write access");
    if (HasLinks(*model) && !Given(args, 1)) {
      const std::string line =
          file + ": Excel would ask whether to update the links to other workbooks";
      Log(line);
      throw host::AutomationError(kLinksPromptError, "Links prompt: " + line);
    }
  }

 private:
  static void Check(const std::string& file, const std::string& password,
                    std::span<const host::Variant> args, std::size_t index, const char* what) {
    if (password.empty()) return;
    if (!Given(args, index) || args[index].ToText().empty()) {
      const std::string line = file + ": Excel would ask for the password " + what;
      Log(line);
      throw host::AutomationError(kPasswordPromptError, "Password prompt: " + line);
    }
    if (args[index].ToText() != password)
      throw host::AutomationError(1004,
                                  "The password you supplied is not correct. Verify that the CAPS "
                                  "LOCK key is off and be sure to use the correct capitalization.");
  }

  static bool Given(std::span<const host::Variant> args, std::size_t index) {
    return args.size() > index && !args[index].IsMissing() &&
           args[index].Type() != host::VarType::kEmpty;
  }

  // A name or formula referring to another workbook's cells ("[Prices.xls]Rates!$B$2").
  static bool HasLinks(const sim::WorkbookModel& model) {
    for (const sim::NameModel& name : model.names)
      if (name.refers_to.find('[') != std::string::npos) return true;
    return false;
  }

  static void Log(const std::string& line) {
    std::ofstream(std::filesystem::path(ProgramFolder() + L"\\" + kPromptLogName), std::ios::app)
        << line << '\n';
  }

  static std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
  }
};

}  // namespace

ServedApplication::ServedApplication(sim::Excel& excel, std::function<void()> on_quit)
    : excel_(excel),
      application_(
          host::LensedObject::Wrap(excel.Application(), std::make_shared<OpeningPrompts>())),
      on_quit_(std::move(on_quit)) {}

host::Variant ServedApplication::Invoke(std::string_view member, host::InvokeKind kind,
                                        std::span<const host::Variant> args,
                                        std::span<const host::NamedArgument> named) {
  // An Excel that was told to quit answers nothing more.
  if (quit_)
    throw host::AutomationError::FromHresult(
        0x80010108, "The object invoked has disconnected from its clients.");
  if (host::SameTextIgnoringCase(member, "Visible")) {
    if (!IsPut(kind)) return visible_;
    visible_ = NewValue(args).ToBool();
    return {};
  }
  if (host::SameTextIgnoringCase(member, "AutomationSecurity")) {
    if (!IsPut(kind)) return automation_security_;
    const int32_t value = NewValue(args).ToLong();
    if (value < 1 || value > 3)
      throw host::AutomationError(1004, "Application-defined or object-defined error");
    automation_security_ = value;
    return {};
  }
  // Called as a method, or as a method or property get (as Automation clients call a member
  // whose result they do not need to know about), as Excel quits either way.
  if (host::SameTextIgnoringCase(member, "Quit") &&
      (kind == host::InvokeKind::kMethod || kind == host::InvokeKind::kMethodOrGet)) {
    // Told to quit, Excel quits, whatever closing its workbooks meets.
    quit_ = true;
    on_quit_();
    for (const std::string& name : excel_.OpenWorkbookNames())
      reduce::Skipping([&] { host::Workbook(excel_.Workbook(name)).CloseWithoutSaving(); });
    return {};
  }
  return application_->Invoke(member, kind, args, named);
}

std::vector<host::Variant> ServedApplication::Enumerate() {
  return application_->Enumerate();
}

std::string ServedApplication::TypeName() {
  return application_->TypeName();
}

}  // namespace corvane::test_server
