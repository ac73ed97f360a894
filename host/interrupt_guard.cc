#include "host/interrupt_guard.h"

#include "host/automation_error.h"
#include "host/object_lens.h"
#include "host/vb_errors.h"

namespace corvane::host {
namespace {

class InterruptLens : public Lens {
 public:
  explicit InterruptLens(InterruptFlag& flag) : flag_(flag) {}
  void BeforeCall(LensedObject&, std::string_view, std::optional<InvokeKind>,
                  std::span<const Variant>) override {
    if (flag_.TakeCallToFail()) throw vb::UserInterrupt();
  }

 private:
  InterruptFlag& flag_;
};

}  // namespace

void InterruptFlag::Raise(int cause) noexcept {
  int none = 0;
  if (!cause_.compare_exchange_strong(none, cause)) return;  // only the first raise counts
  int armed = kArmed;
  state_.compare_exchange_strong(armed, kRaised);
}

void InterruptFlag::Arm() noexcept {
  int disarmed = kDisarmed;
  if (!state_.compare_exchange_strong(disarmed, kArmed)) return;
  // A raise that came while disarmed found no armed state to move on: it counts now.
  int armed = kArmed;
  if (cause_.load() != 0 && !call_failed_.load()) state_.compare_exchange_strong(armed, kRaised);
}

void InterruptFlag::Disarm() noexcept {
  state_.store(kDisarmed);
}

bool InterruptFlag::TakeCallToFail() noexcept {
  int raised = kRaised;
  if (!state_.compare_exchange_strong(raised, kSpent)) return false;
  call_failed_.store(true);
  return true;
}

Object GuardAgainstInterrupts(Object root, InterruptFlag& flag) {
  return LensedObject::Wrap(std::move(root), std::make_shared<InterruptLens>(flag));
}

}  // namespace corvane::host
