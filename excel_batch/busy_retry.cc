#include "excel_batch/busy_retry.h"

#include <windows.h>

#include <algorithm>
#include <thread>

namespace corvane::excel_batch {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kFirstPause{50};
constexpr milliseconds kLongestPause{1000};
constexpr DWORD kGiveUp = static_cast<DWORD>(-1);

thread_local bool consulted = false;

class BusyRetrying final : public host::Dispatch {
 public:
  BusyRetrying(host::Object inner, BusyPolicy policy, std::shared_ptr<std::atomic<int64_t>> calls)
      : inner_(std::move(inner)), policy_(policy), calls_(std::move(calls)) {}

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named) override {
    // Objects of Excel's go back to it as Excel's own (as the COM layer passes them), not as
    // objects of this program that Excel would not know.
    std::vector<host::Variant> plain_args(args.begin(), args.end());
    for (host::Variant& arg : plain_args) arg = Unwrapped(std::move(arg));
    std::vector<host::NamedArgument> plain_named(named.begin(), named.end());
    for (host::NamedArgument& arg : plain_named) arg.value = Unwrapped(std::move(arg.value));
    return Wrapped(Retrying([&] { return inner_->Invoke(member, kind, plain_args, plain_named); }));
  }
  std::vector<host::Variant> Enumerate() override {
    std::vector<host::Variant> items = Retrying([&] { return inner_->Enumerate(); });
    for (host::Variant& item : items) item = Wrapped(std::move(item));
    return items;
  }
  std::string TypeName() override {
    return Retrying([&] { return inner_->TypeName(); });
  }
  uint32_t Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) override {
    return inner_->Advise(events, std::move(sink));
  }
  void Unadvise(uint32_t cookie) override { inner_->Unadvise(cookie); }

 private:
  template <typename Call>
  auto Retrying(Call&& call) -> decltype(call()) {
    milliseconds waited{0};
    for (;;) {
      BusyMessageFilter::ForgetConsultation();
      try {
        ++*calls_;
        return call();
      } catch (const host::AutomationError& failure) {
        if (!IsBusyRejection(failure) || BusyMessageFilter::ConsultedOnThisThread()) throw;
        const std::optional<milliseconds> pause = policy_.NextPause(waited);
        if (!pause) throw;
        std::this_thread::sleep_for(*pause);
        waited += *pause;
      }
    }
  }

  static host::Variant Unwrapped(host::Variant value) {
    if (!value.IsObject() || value.IsNothing()) return value;
    if (auto* wrapper = dynamic_cast<BusyRetrying*>(value.ToObject().get()))
      return host::Variant(wrapper->inner_);
    return value;
  }

  host::Variant Wrapped(host::Variant value) const {
    if (!value.IsObject() || value.IsNothing()) return value;
    return host::Variant(RetryingWhileBusy(value.ToObject(), policy_, calls_));
  }

  host::Object inner_;
  BusyPolicy policy_;
  std::shared_ptr<std::atomic<int64_t>> calls_;
};

}  // namespace

std::optional<milliseconds> BusyPolicy::NextPause(milliseconds waited) const {
  milliseconds pause = kFirstPause;
  for (milliseconds sum{0}; sum + pause <= waited; pause = std::min(pause * 2, kLongestPause))
    sum += pause;
  if (waited + pause > limit_) return std::nullopt;
  return pause;
}

HRESULT BusyMessageFilter::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IMessageFilter) return E_NOINTERFACE;
  *out = static_cast<IMessageFilter*>(this);
  return S_OK;
}

DWORD BusyMessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, INTERFACEINFO*) {
  return SERVERCALL_ISHANDLED;
}

DWORD BusyMessageFilter::RetryRejectedCall(HTASK, DWORD tick_count, DWORD reject_type) {
  consulted = true;
  if (reject_type != SERVERCALL_RETRYLATER && reject_type != SERVERCALL_REJECTED) return kGiveUp;
  // tick_count is the time since the call was first rejected: the pauses so far.
  const std::optional<milliseconds> pause = policy_.NextPause(milliseconds(tick_count));
  return pause ? static_cast<DWORD>(pause->count()) : kGiveUp;
}

DWORD BusyMessageFilter::MessagePending(HTASK, DWORD, DWORD) {
  return PENDINGMSG_WAITDEFPROCESS;
}

bool BusyMessageFilter::ConsultedOnThisThread() {
  return consulted;
}

void BusyMessageFilter::ForgetConsultation() {
  consulted = false;
}

bool IsBusyRejection(const host::AutomationError& failure) {
  const uint32_t hresult = failure.Hresult();
  return hresult == static_cast<uint32_t>(RPC_E_CALL_REJECTED) ||
         hresult == static_cast<uint32_t>(RPC_E_SERVERCALL_RETRYLATER);
}

bool IsExcelGone(int32_t error_number) {
  switch (static_cast<uint32_t>(error_number)) {
    case static_cast<uint32_t>(RPC_E_DISCONNECTED):
    case static_cast<uint32_t>(RPC_E_SERVER_DIED):
    case static_cast<uint32_t>(RPC_E_SERVER_DIED_DNE):
    case static_cast<uint32_t>(CO_E_OBJNOTCONNECTED):
    case static_cast<uint32_t>(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)):
    case static_cast<uint32_t>(HRESULT_FROM_WIN32(RPC_S_CALL_FAILED)):
    case static_cast<uint32_t>(HRESULT_FROM_WIN32(RPC_S_CALL_FAILED_DNE)):
      return true;
    default:
      return false;
  }
}

host::Object RetryingWhileBusy(host::Object object, BusyPolicy policy,
                               std::shared_ptr<std::atomic<int64_t>> calls) {
  if (object == nullptr) return nullptr;
  return std::make_shared<BusyRetrying>(std::move(object), policy, std::move(calls));
}

}  // namespace corvane::excel_batch
