#include "workbook_windows.h"

#include <algorithm>
#include <vector>

#include "host/dispatch.h"

namespace corvane::test_support {
namespace {

// The substitute's application, with its Hwnd taken from the workbook windows. Before every call
// the windows of closed workbooks go, as Excel destroys a window when its workbook closes.
class WindowedApplication final : public host::Dispatch {
 public:
  WindowedApplication(host::Object inner, WorkbookWindows& windows)
      : inner_(std::move(inner)), windows_(windows) {}

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named) override {
    windows_.Forget();
    if (member == "Hwnd" && kind != host::InvokeKind::kPut && args.empty())
      return static_cast<int32_t>(reinterpret_cast<intptr_t>(windows_.ActiveWindow()));
    host::Variant result = inner_->Invoke(member, kind, args, named);
    windows_.Forget();
    return result;
  }
  std::vector<host::Variant> Enumerate() override { return inner_->Enumerate(); }
  std::string TypeName() override { return inner_->TypeName(); }
  uint32_t Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) override {
    return inner_->Advise(events, std::move(sink));
  }
  void Unadvise(uint32_t cookie) override { inner_->Unadvise(cookie); }

 private:
  host::Object inner_;
  WorkbookWindows& windows_;
};

}  // namespace

WorkbookWindows::WorkbookWindows(sim::Excel& excel)
    : excel_(excel),
      application_(std::make_shared<WindowedApplication>(excel.Application(), *this)) {}

WorkbookWindows::~WorkbookWindows() = default;

HWND WorkbookWindows::WindowOf(const std::string& workbook_name) {
  std::unique_ptr<ExcelMainWindow>& window = windows_[workbook_name];
  if (window == nullptr) {
    // Each new window a little further in, as Excel cascades them.
    const LONG offset = 30 * (opened_++ % 8);
    window = std::make_unique<ExcelMainWindow>(RECT{offset, offset, offset + 900, offset + 700});
  }
  return window->get();
}

HWND WorkbookWindows::ActiveWindow() {
  const host::Variant active = host::Get(excel_.Application(), "ActiveWorkbook");
  if (!active.IsObject() || active.ToObject() == nullptr) return WindowOf("");
  return WindowOf(host::Get(active.ToObject(), "Name").ToText());
}

void WorkbookWindows::CloseWorkbook(const std::string& workbook_name) {
  host::Call(excel_.Workbook(workbook_name), "Close", {false});
  Forget();
}

void WorkbookWindows::Forget() {
  const std::vector<std::string> open = excel_.OpenWorkbookNames();
  // Destroyed once out of the map: a window's destruction may call back into this object.
  std::vector<std::unique_ptr<ExcelMainWindow>> closed;
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (!it->first.empty() && std::find(open.begin(), open.end(), it->first) == open.end()) {
      closed.push_back(std::move(it->second));
      it = windows_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace corvane::test_support
