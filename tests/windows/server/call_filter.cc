#include "call_filter.h"

#include "host/ascii.h"

namespace corvane::test_server {
namespace {

constexpr WORD kInvokeMethod = 6;  // IDispatch's vtable: after IUnknown's three, four more
constexpr UINT kCrashExitCode = 0xdead;

}  // namespace

bool CallFilter::Armed::Hits(int64_t call, const sim::Excel& excel) {
  if (!opened_at) {
    for (const std::string& name : excel.OpenWorkbookNames())
      if (trigger.workbook == "*" || host::SameTextIgnoringCase(name, trigger.workbook))
        opened_at = call - 1;
    if (!opened_at) return false;
  }
  const int64_t position = call - *opened_at;
  return position >= trigger.after && position < trigger.after + trigger.count;
}

CallFilter::CallFilter(const ServerOptions& options, sim::Excel& excel) : excel_(excel) {
  if (options.busy) busy_ = Armed{*options.busy, std::nullopt};
  if (options.crash) crash_ = Armed{*options.crash, std::nullopt};
  if (options.fail) fail_ = Armed{*options.fail, std::nullopt};
  if (options.pause) pause_ = Armed{*options.pause, std::nullopt};
  if (options.hang) hang_ = Armed{*options.hang, std::nullopt};
}

HRESULT CallFilter::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IMessageFilter) return E_NOINTERFACE;
  *out = static_cast<IMessageFilter*>(this);
  return S_OK;
}

DWORD CallFilter::HandleInComingCall(DWORD, HTASK, DWORD, INTERFACEINFO* interface_info) {
  if (interface_info == nullptr || interface_info->iid != IID_IDispatch ||
      interface_info->wMethod != kInvokeMethod)
    return SERVERCALL_ISHANDLED;
  ++calls_;
  if (crash_ && crash_->Hits(calls_, excel_)) TerminateProcess(GetCurrentProcess(), kCrashExitCode);
  // Wine does not yet pass SERVERCALL_RETRYLATER on to the caller (it dispatches the call),
  // so the busy Excel rejects outright: the caller sees RPC_E_CALL_REJECTED either way.
  if (busy_ && busy_->Hits(calls_, excel_)) return SERVERCALL_REJECTED;
  if (pause_ && pause_->Hits(calls_, excel_)) {
    if (HANDLE paused = OpenEventW(EVENT_MODIFY_STATE, FALSE, kPausedEventName)) {
      SetEvent(paused);
      CloseHandle(paused);
    }
    Sleep(kPauseMs);
  }
  // The whole process stands still, as Excel does while its modal prompt waits.
  if (hang_ && hang_->Hits(calls_, excel_)) Sleep(kHangMs);
  if (fail_ && fail_->Hits(calls_, excel_))
    excel_.instruments().FailNthCall(1, 1004, "Injected failure");
  return SERVERCALL_ISHANDLED;
}

DWORD CallFilter::RetryRejectedCall(HTASK, DWORD, DWORD) {
  return static_cast<DWORD>(-1);  // the server calls nobody
}

DWORD CallFilter::MessagePending(HTASK, DWORD, DWORD) {
  return PENDINGMSG_WAITDEFPROCESS;
}

}  // namespace corvane::test_server
