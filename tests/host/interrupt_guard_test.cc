#include "host/interrupt_guard.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <map>

#include "host/automation_error.h"

namespace corvane::host {
namespace {

// A host object that counts the calls it sees; "Child" answers another such object, "Same"
// answers whether its argument is this host's own child (not a wrapper around it).
class CountingObject : public Dispatch {
 public:
  Variant Invoke(std::string_view member, InvokeKind, std::span<const Variant> args,
                 std::span<const NamedArgument>) override {
    ++calls[std::string(member)];
    if (member == "Child") return Variant(child());
    if (member == "Same") return Variant(!args.empty() && args[0].ToObject() == child());
    return Variant(int32_t{1});
  }
  std::vector<Variant> Enumerate() override {
    ++calls["_NewEnum"];
    return {Variant(child())};
  }
  std::string TypeName() override { return "Counting"; }

  Object child() {
    if (!child_) child_ = std::make_shared<CountingObject>();
    return child_;
  }
  std::map<std::string, int> calls;

 private:
  std::shared_ptr<CountingObject> child_;
};

void ExpectInterrupted(const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "the call went through";
  } catch (const AutomationError& failure) {
    EXPECT_EQ(failure.Number(), 18);
    EXPECT_EQ(failure.Description(), "User interrupt occurred");
  }
}

TEST(InterruptGuard, FailsExactlyTheFirstCallAfterARaiseBeforeTheHostSeesIt) {
  auto host = std::make_shared<CountingObject>();
  InterruptFlag flag;
  flag.Arm();
  const Object guarded = GuardAgainstInterrupts(host, flag);
  EXPECT_EQ(Get(guarded, "Value").ToLong(), 1);

  flag.Raise(SIGINT);
  ExpectInterrupted([&] { Get(guarded, "Value"); });
  EXPECT_EQ(host->calls["Value"], 1);
  EXPECT_TRUE(flag.CallFailed());
  // The exit block's calls go through, and a second raise while it works changes nothing.
  flag.Raise(SIGTERM);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(guarded, "Value").ToLong(), 1);
  EXPECT_EQ(host->calls["Value"], 4);
  EXPECT_EQ(flag.Cause(), SIGINT);
}

TEST(InterruptGuard, GuardsEveryObjectReachedAndHandsTheHostItsOwnObjects) {
  auto host = std::make_shared<CountingObject>();
  InterruptFlag flag;
  flag.Arm();
  const Object guarded = GuardAgainstInterrupts(host, flag);
  const Object child = Get(guarded, "Child").ToObject();
  const Object item = Items(guarded).at(0).ToObject();
  EXPECT_NE(child, host->child());  // a wrapper
  EXPECT_TRUE(Call(guarded, "Same", {Variant(child)}).ToBool());
  EXPECT_TRUE(Call(guarded, "Same", {Variant(item)}).ToBool());

  flag.Raise(SIGHUP);
  ExpectInterrupted([&] { Items(child); });
  EXPECT_EQ(host->child()->Enumerate().size(), 1u);  // the host was not asked for it
}

TEST(InterruptGuard, RaiseWhileDisarmedFailsTheFirstCallOnceArmed) {
  auto host = std::make_shared<CountingObject>();
  InterruptFlag flag;
  const Object guarded = GuardAgainstInterrupts(host, flag);
  flag.Raise(SIGTERM);
  EXPECT_EQ(Get(guarded, "Value").ToLong(), 1);  // disarmed: connecting, opening the dialog
  EXPECT_FALSE(flag.CallFailed());
  flag.Arm();
  ExpectInterrupted([&] { Call(guarded, "Run"); });
  flag.Disarm();
  flag.Arm();  // a spent raise does not fail another call
  EXPECT_EQ(Get(guarded, "Value").ToLong(), 1);
}

TEST(InterruptGuard, DisarmedAfterTheRunNoCallFails) {
  auto host = std::make_shared<CountingObject>();
  InterruptFlag flag;
  flag.Arm();
  const Object guarded = GuardAgainstInterrupts(host, flag);
  flag.Disarm();
  flag.Raise(SIGINT);
  EXPECT_EQ(Get(guarded, "Value").ToLong(), 1);
  EXPECT_EQ(flag.Cause(), SIGINT);
  EXPECT_FALSE(flag.CallFailed());
}

InterruptFlag* handler_flag = nullptr;
extern "C" void RaiseFromHandler(int signal) {
  handler_flag->Raise(signal);
}

// What the command does: the flag raised from inside a real signal handler.
TEST(InterruptGuard, RaisedFromASignalHandler) {
  auto host = std::make_shared<CountingObject>();
  InterruptFlag flag;
  flag.Arm();
  handler_flag = &flag;
  struct sigaction action {
  }, previous{};
  action.sa_handler = RaiseFromHandler;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  const Object guarded = GuardAgainstInterrupts(host, flag);
  ASSERT_EQ(raise(SIGUSR1), 0);
  ExpectInterrupted([&] { Get(guarded, "Value"); });
  EXPECT_EQ(flag.Cause(), SIGUSR1);
  sigaction(SIGUSR1, &previous, nullptr);
}

}  // namespace
}  // namespace corvane::host
