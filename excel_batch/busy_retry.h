// Excel as a real server is sometimes busy (a cell being edited, a modal dialog, a long
// recalculation) and rejects calls: they are tried again with a growing pause, up to a limit.
#pragma once

#include <objbase.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/automation_error.h"
#include "host/dispatch.h"

namespace corvane::excel_batch {

// The pauses between tries: 50 ms, doubling each time, at most 1 s each, for as long as the
// pauses together stay within the limit (30 s unless --busy-limit says otherwise); then the
// call fails with the rejection, and the run meets it as any failed host call.
class BusyPolicy {
 public:
  explicit BusyPolicy(std::chrono::milliseconds limit) : limit_(limit) {}
  // The pause before the next try, after `waited` in pauses already; nullopt to give up.
  std::optional<std::chrono::milliseconds> NextPause(std::chrono::milliseconds waited) const;

 private:
  std::chrono::milliseconds limit_;
};

// The message filter of a thread that calls Excel (CoRegisterMessageFilter): where COM itself
// retries a rejected call (Windows calls RetryRejectedCall), the policy decides. Lives as long
// as its registration; its reference count is not kept.
class BusyMessageFilter final : public IMessageFilter {
 public:
  explicit BusyMessageFilter(BusyPolicy policy) : policy_(policy) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, INTERFACEINFO*) override;
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tick_count,
                                            DWORD reject_type) override;
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override;

  // Whether COM asked this thread's filter about the last rejected call (and so has already
  // retried it as the policy says). Wine does not ask; Windows does.
  static bool ConsultedOnThisThread();
  static void ForgetConsultation();

 private:
  BusyPolicy policy_;
};

// Whether the failure is Excel rejecting a call because it is busy (RPC_E_CALL_REJECTED,
// RPC_E_SERVERCALL_RETRYLATER): the call did not run and may be tried again.
bool IsBusyRejection(const host::AutomationError& failure);

// Whether the failure says the Excel process is gone (disconnected, its RPC server
// unavailable or its call failed, the object no longer connected).
bool IsExcelGone(int32_t error_number);

// Every object reached from Excel, wrapped: each call is counted and, when Excel rejects it as
// busy and COM did not retry it already, tried again as the policy says.
host::Object RetryingWhileBusy(host::Object object, BusyPolicy policy,
                               std::shared_ptr<std::atomic<int64_t>> calls);

}  // namespace corvane::excel_batch
