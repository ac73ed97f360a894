#include "excel_batch/excel_instance.h"

#include <windows.h>

#include <mutex>

#include "excel_batch/time_limit.h"
#include "host/com/com_dispatch.h"
#include "host/com/hresult_text.h"
#include "reduce/failure.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

std::mutex& StartingExcel() {
  static std::mutex mutex;
  return mutex;
}

[[noreturn]] void FailToStart(HRESULT result, const std::string& prog_id) {
  throw host::AutomationError::FromHresult(
      static_cast<uint32_t>(result),
      "cannot start " + prog_id + ": " + host::com::DescribeHresult(result));
}

}  // namespace

ExcelInstance::ExcelInstance(host::Object application, std::shared_ptr<std::atomic<int64_t>> calls)
    : app_(std::move(application)), calls_(std::move(calls)) {}

std::unique_ptr<ExcelInstance> ExcelInstance::Start(const std::string& prog_id, BusyPolicy policy) {
  CLSID class_id = {};
  HRESULT result = CLSIDFromProgID(winapi::Utf8ToUtf16(prog_id).c_str(), &class_id);
  if (FAILED(result)) FailToStart(result, prog_id);
  host::com::ComPtr<IDispatch> dispatch;
  {
    std::lock_guard lock(StartingExcel());
    result = CoCreateInstance(class_id, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              dispatch.put_void());
  }
  if (FAILED(result) || !dispatch) FailToStart(FAILED(result) ? result : E_NOINTERFACE, prog_id);
  auto calls = std::make_shared<std::atomic<int64_t>>(0);
  std::unique_ptr<ExcelInstance> instance(new ExcelInstance(
      RetryingWhileBusy(host::com::ComDispatch::Wrap(std::move(dispatch)), policy, calls), calls));
  // Its main window is there from the start, shown or not.
  try {
    instance->process_ = ExcelProcess::OfMainWindow(instance->app_.Hwnd());
  } catch (const host::AutomationError&) {
    // An Excel without the member: the batch goes on without a time limit for it.
  }
  instance->Prepare();
  return instance;
}

ExcelInstance::~ExcelInstance() {
  if (!gone_) reduce::Skipping([&] { app_.Quit(); });
}

void ExcelInstance::Prepare() const {
  app_.SetVisible(false);
  app_.SetDisplayAlerts(false);
  app_.SetAutomationSecurity(host::msoAutomationSecurityForceDisable);
}

void QuitWithin(TimeLimit& limit, std::unique_ptr<ExcelInstance>& excel) {
  if (excel == nullptr) return;
  const TimeLimit::Watch watch(limit, excel->process());
  excel.reset();
}

}  // namespace corvane::excel_batch
