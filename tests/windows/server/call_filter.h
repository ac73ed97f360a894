// The server's message filter: where the test server misbehaves as a real Excel can, busy,
// crashing or failing at a chosen incoming call.
#pragma once

#include <objbase.h>

#include <optional>

#include "server_options.h"
#include "sim/sim.h"

namespace corvane::test_server {

// Sees every incoming call before COM dispatches it (IMessageFilter::HandleInComingCall) and
// counts the IDispatch::Invoke calls. Lives as long as the server's apartment; its reference
// count is not kept.
class CallFilter final : public IMessageFilter {
 public:
  CallFilter(const ServerOptions& options, sim::Excel& excel);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD call_type, HTASK caller, DWORD tick_count,
                                             INTERFACEINFO* interface_info) override;
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tick_count,
                                            DWORD reject_type) override;
  DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD tick_count,
                                         DWORD pending_type) override;

 private:
  // A trigger and the call count at which its workbook was first seen open.
  struct Armed {
    Trigger trigger;
    std::optional<int64_t> opened_at;
    // Whether this call (counted as `call`) is one of the trigger's.
    bool Hits(int64_t call, const sim::Excel& excel);
  };

  sim::Excel& excel_;
  std::optional<Armed> busy_, crash_, fail_, pause_, hang_;
  int64_t calls_ = 0;
};

}  // namespace corvane::test_server
