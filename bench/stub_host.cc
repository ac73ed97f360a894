#include "bench/stub_host.h"

#include <array>
#include <vector>

#include "host/automation_error.h"
#include "host/dispatch.h"
#include "host/excel_constants.h"
#include "host/vbide.h"

namespace corvane::bench {
namespace {

using host::Variant;

constexpr const char* kFolder = "C:\\Stub";
constexpr const char* kWorkbookName = "Bloated.xls";
constexpr int32_t kSheetRows = 65536;

enum class Kind {
  kApplication,
  kWindows,
  kWindow,
  kWorkbooks,
  kWorkbook,
  kSheets,
  kWorksheets,
  kSheet,
  kPageSetup,
  kGraphic,
  kRange,
  kAreas,
  kNames,
  kName,
  kProject,
  kComponents,
  kComponent,
  kVbe,
  kCodeWindow,
  kDialogs,
  kDialog,
};

// What a range stands for decides its answers; each role has one shared object.
enum class Role {
  kUsedRange,
  kUsedRows,
  kCells,
  kCell,
  kFound,
  kArea,
  kAreaRows,
  kLastCell,
  kSheetRows,
  kBelow,
  kCount,
};

[[noreturn]] void UnknownName() {
  throw host::AutomationError::FromHresult(host::kDispEUnknownName, "Unknown name.");
}

std::string WithDefaultExtension(std::string file_name) {
  const std::size_t leaf = file_name.rfind('\\');
  if (file_name.find('.', leaf == std::string::npos ? 0 : leaf) == std::string::npos)
    file_name += ".xls";
  return file_name;
}

std::string LeafOf(const std::string& file_name) {
  const std::size_t leaf = file_name.rfind('\\');
  return leaf == std::string::npos ? file_name : file_name.substr(leaf + 1);
}

class StubObject;

}  // namespace

struct StubState {
  explicit StubState(const StubShape& shape);
  host::Object Make(Kind kind, int32_t index = 0);

  StubShape shape;
  int64_t calls = 0;
  std::unordered_set<std::string> files;

  // The workbook being reduced keeps its identity through its saves; the source is the file
  // the run re-opens.
  std::string active_full_name;
  bool placeholder_added = false;
  bool source_open = false;

  host::Object application, windows, window, workbooks, active, source, sheets, worksheets,
      page_setup, graphic, areas, names, project, components, vbe, code_window, dialogs, dialog;
  host::Object placeholder;
  std::vector<Variant> sheet_items, name_items, component_items;
  std::array<host::Object, static_cast<std::size_t>(Role::kCount)> ranges;
};

namespace {

class StubObject final : public host::Dispatch {
 public:
  StubObject(StubState& state, Kind kind, int32_t index)
      : state_(state), kind_(kind), index_(index) {}

  Variant Invoke(std::string_view member, host::InvokeKind how, std::span<const Variant> args,
                 std::span<const host::NamedArgument>) override {
    ++state_.calls;
    put_ = how == host::InvokeKind::kPut || how == host::InvokeKind::kPutRef;
    member_ = member;
    args_ = args;
    switch (kind_) {
      case Kind::kApplication:
        return Application();
      case Kind::kWorkbooks:
        return Workbooks();
      case Kind::kWorkbook:
        return Workbook();
      case Kind::kSheets:
      case Kind::kWorksheets:
        return SheetCollection();
      case Kind::kSheet:
        return Sheet();
      case Kind::kRange:
        return Range();
      case Kind::kComponents:
        return Components();
      case Kind::kComponent:
        return Component();
      default:
        return Leaf();
    }
  }

  std::vector<Variant> Enumerate() override {
    ++state_.calls;
    switch (kind_) {
      case Kind::kWindows:
        return {Variant(state_.window)};
      case Kind::kSheets:
      case Kind::kWorksheets: {
        if (!state_.placeholder_added) return state_.sheet_items;
        std::vector<Variant> items{Variant(state_.placeholder)};
        items.insert(items.end(), state_.sheet_items.begin(), state_.sheet_items.end());
        return items;
      }
      case Kind::kNames:
        return state_.name_items;
      case Kind::kComponents:
        return state_.component_items;
      default:
        UnknownName();
    }
  }

  std::string TypeName() override {
    ++state_.calls;
    return kind_ == Kind::kSheet ? "Worksheet" : "Object";
  }

 private:
  bool Is(std::string_view name) const { return member_ == name; }
  host::Object RangeOf(Role role) const { return state_.ranges[static_cast<std::size_t>(role)]; }

  Variant Application() {
    if (put_) {
      if (Is("Calculation") || Is("ScreenUpdating") || Is("DisplayAlerts") || Is("EnableEvents") ||
          Is("ReferenceStyle") || Is("StatusBar"))
        return {};
      UnknownName();
    }
    if (Is("ActiveWorkbook")) return state_.active;
    if (Is("Windows")) return state_.windows;
    if (Is("Workbooks")) return state_.workbooks;
    if (Is("Worksheets")) return state_.worksheets;
    if (Is("Sheets")) return state_.sheets;
    if (Is("Dialogs")) return state_.dialogs;
    if (Is("VBE")) return state_.vbe;
    if (Is("Max")) return std::max(args_[0].ToLong(), args_[1].ToLong());
    UnknownName();
  }

  Variant Workbooks() {
    if (Is("Open")) {
      state_.source_open = true;
      return state_.source;
    }
    if (Is("Item"))
      return state_.source_open && args_[0].ToText() == kWorkbookName ? state_.source
                                                                      : state_.active;
    UnknownName();
  }

  Variant Workbook() {
    const bool active = index_ == 0;
    const std::string full_name =
        active ? state_.active_full_name : std::string(kFolder) + "\\" + kWorkbookName;
    if (Is("Name")) return LeafOf(full_name);
    if (Is("FullName")) return full_name;
    if (Is("Path")) return kFolder;
    if (Is("HasPassword") || Is("WriteReserved") || Is("ProtectStructure")) return false;
    if (Is("Worksheets")) return state_.worksheets;
    if (Is("Sheets")) return state_.sheets;
    if (Is("Names")) return state_.names;
    if (Is("VBProject")) return state_.project;
    if (Is("Activate")) return {};
    if (Is("Close")) {
      if (!active) state_.source_open = false;
      return {};
    }
    if (Is("SaveAs")) {
      const std::string saved = WithDefaultExtension(args_[0].ToText());
      state_.files.insert(saved);
      if (active) state_.active_full_name = saved;
      return {};
    }
    UnknownName();
  }

  Variant SheetCollection() {
    if (Is("Add")) {
      state_.placeholder_added = true;
      return state_.placeholder;
    }
    if (Is("Item")) {
      if (args_[0].Type() == host::VarType::kText) return state_.placeholder;
      return state_.sheet_items.front();
    }
    if (Is("Count")) return static_cast<int32_t>(state_.sheet_items.size());
    if (Is("Move")) return {};
    UnknownName();
  }

  Variant Sheet() {
    const std::string number = std::to_string(index_);
    if (put_) {
      if (Is("Name") || Is("Visible")) return {};
      UnknownName();
    }
    if (Is("Name")) return index_ == 0 ? "Sheet0" : "Data" + number;
    if (Is("CodeName")) return "Sheet" + number;
    if (Is("Type")) return host::xlWorksheet;
    if (Is("Delete")) {
      if (index_ == 0) state_.placeholder_added = false;
      return {};
    }
    if (Is("PageSetup")) return state_.page_setup;
    if (Is("UsedRange")) return RangeOf(Role::kUsedRange);
    if (Is("Cells")) return RangeOf(Role::kCells);
    if (Is("Rows")) return RangeOf(Role::kSheetRows);
    if (Is("Range")) return RangeOf(Role::kBelow);
    UnknownName();
  }

  Variant Range() {
    const auto role = static_cast<Role>(index_);
    if (Is("Show") || Is("Clear") || Is("Delete")) return {};
    if (Is("Rows")) return RangeOf(role == Role::kUsedRange ? Role::kUsedRows : Role::kAreaRows);
    if (Is("Row")) return role == Role::kLastCell ? state_.shape.used_rows : 1;
    if (Is("Areas")) return state_.areas;
    if (Is("Find")) return RangeOf(Role::kCell);
    if (Is("Item")) return RangeOf(Role::kCell);
    if (Is("SpecialCells"))
      return RangeOf(args_[0].ToLong() == host::xlCellTypeLastCell ? Role::kLastCell
                                                                   : Role::kFound);
    if (Is("Count")) {
      if (role == Role::kUsedRows) return state_.shape.used_rows;
      if (role == Role::kSheetRows) return kSheetRows;
      return state_.shape.data_rows;
    }
    UnknownName();
  }

  Variant Components() {
    if (Is("Item")) return state_.component_items.front();
    if (Is("Remove")) return {};
    if (Is("Import")) return state_.component_items.back();
    UnknownName();
  }

  Variant Component() {
    if (put_) {
      if (Is("Name")) return {};
      UnknownName();
    }
    const bool document = index_ <= 0;
    if (Is("Type")) return document ? host::vbext_ct_Document : host::vbext_ct_StdModule;
    if (Is("Name")) {
      if (index_ == 0) return "ThisWorkbook";
      return document ? "Sheet" + std::to_string(-index_) : "Module" + std::to_string(index_);
    }
    if (Is("Export")) {
      state_.files.insert(args_[0].ToText());
      return {};
    }
    UnknownName();
  }

  // The objects with a few members and no state of their own.
  Variant Leaf() {
    switch (kind_) {
      case Kind::kWindow:
        if (Is("Visible")) return true;
        break;
      case Kind::kPageSetup:
        if (member_.ends_with("Picture")) return state_.graphic;
        break;
      case Kind::kGraphic:
        if (Is("FileName")) return "";
        break;
      case Kind::kAreas:
        if (Is("Count")) return 1;
        if (Is("Item")) return RangeOf(Role::kArea);
        break;
      case Kind::kName:
        if (Is("Name")) return "Range_" + std::to_string(index_);
        if (Is("Delete")) return {};
        break;
      case Kind::kProject:
        if (Is("Protection")) return host::vbext_pp_none;
        if (Is("VBComponents")) return state_.components;
        break;
      case Kind::kVbe:
        if (Is("MainWindow")) return state_.code_window;
        break;
      case Kind::kCodeWindow:
        if (put_ && Is("Visible")) return {};
        break;
      case Kind::kDialogs:
        if (Is("Item")) return state_.dialog;
        break;
      case Kind::kDialog:
        if (Is("Show")) return true;
        break;
      default:
        break;
    }
    UnknownName();
  }

  StubState& state_;
  const Kind kind_;
  const int32_t index_;
  // The call in hand.
  bool put_ = false;
  std::string_view member_;
  std::span<const Variant> args_;
};

// The stub's view of its folder: the files its saves and exports made, and the workbook.
class StubFileSystem final : public platform::FileSystem {
 public:
  explicit StubFileSystem(StubState& state) : state_(state) {}
  int64_t Length(const std::string& file_name) override {
    if (!state_.files.count(file_name)) throw host::AutomationError(53, "File not found");
    return 256 * 1024;
  }
  bool OrdinaryFileExists(const std::string& file_name) override {
    return state_.files.count(file_name) > 0;
  }
  void Delete(const std::string& file_name) override {
    if (state_.files.erase(file_name) == 0) throw host::AutomationError(53, "File not found");
  }

 private:
  StubState& state_;
};

}  // namespace

StubState::StubState(const StubShape& shape_in) : shape(shape_in) {
  active_full_name = std::string(kFolder) + "\\" + kWorkbookName;
  files.insert(active_full_name);
  application = Make(Kind::kApplication);
  windows = Make(Kind::kWindows);
  window = Make(Kind::kWindow);
  workbooks = Make(Kind::kWorkbooks);
  active = Make(Kind::kWorkbook, 0);
  source = Make(Kind::kWorkbook, 1);
  sheets = Make(Kind::kSheets);
  worksheets = Make(Kind::kWorksheets);
  page_setup = Make(Kind::kPageSetup);
  graphic = Make(Kind::kGraphic);
  areas = Make(Kind::kAreas);
  names = Make(Kind::kNames);
  project = Make(Kind::kProject);
  components = Make(Kind::kComponents);
  vbe = Make(Kind::kVbe);
  code_window = Make(Kind::kCodeWindow);
  dialogs = Make(Kind::kDialogs);
  dialog = Make(Kind::kDialog);
  placeholder = Make(Kind::kSheet, 0);
  for (std::size_t role = 0; role < ranges.size(); ++role)
    ranges[role] = Make(Kind::kRange, static_cast<int32_t>(role));
  for (int32_t i = 1; i <= shape.worksheets; ++i) sheet_items.emplace_back(Make(Kind::kSheet, i));
  for (int32_t i = 1; i <= shape.names; ++i) name_items.emplace_back(Make(Kind::kName, i));
  // The document modules (ThisWorkbook as 0, then one per worksheet), then the modules.
  for (int32_t i = 0; i <= shape.worksheets; ++i)
    component_items.emplace_back(Make(Kind::kComponent, -i));
  for (int32_t i = 1; i <= shape.modules; ++i)
    component_items.emplace_back(Make(Kind::kComponent, i));
}

host::Object StubState::Make(Kind kind, int32_t index) {
  return std::make_shared<StubObject>(*this, kind, index);
}

StubHost::StubHost(const StubShape& shape)
    : state_(std::make_unique<StubState>(shape)),
      files_(std::make_unique<StubFileSystem>(*state_)) {}

StubHost::~StubHost() = default;

host::Object StubHost::Application() const {
  return state_->application;
}

platform::FileSystem& StubHost::Files() {
  return *files_;
}

int64_t StubHost::Calls() const {
  return state_->calls;
}

}  // namespace corvane::bench
