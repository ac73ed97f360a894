// What the substitute Excel server is asked to do: register itself, or serve, and the test's
// misbehaviours while it serves.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane::test_server {

// The named event a paused server sets as its pause begins (--pause).
inline constexpr wchar_t kPausedEventName[] = L"CorvaneSubstituteExcelPaused";
// How long the server holds the call it pauses at.
inline constexpr unsigned kPauseMs = 1500;

// Opening a workbook that has a password without giving it would show Excel's password prompt
// and wait for someone to type it: the server fails the call with this number instead, and
// writes a line to kPromptLogName beside its program.
inline constexpr int32_t kPasswordPromptError = 0x7E57;
inline constexpr wchar_t kPromptLogName[] = L"password-prompts.log";
// Opening a workbook with links to other workbooks without saying whether to update them
// (UpdateLinks) asks about them: the server fails that call with this number, and logs it too.
inline constexpr int32_t kLinksPromptError = 0x7E58;
// How long a hanging server holds the call it hangs at (--hang): longer than any test waits
// for a run, short enough that a test that fails leaves no process for good.
inline constexpr unsigned kHangMs = 120'000;

// A misbehaviour that starts once a workbook of that name is open ("*": the first workbook
// that opens): `after` incoming calls later (1 is the first call after it opened), for `count`
// calls in a row.
struct Trigger {
  std::string workbook;
  int64_t after = 1;
  int64_t count = 1;
};

struct ServerOptions {
  enum class Action { kServe, kRegister, kUnregister };
  Action action = Action::kServe;
  std::string prog_id;  // for kRegister and kUnregister
  // --busy NAME:AFTER:COUNT: those calls are rejected as a busy Excel rejects them.
  std::optional<Trigger> busy;
  // --crash NAME:AFTER: the process ends at once at that call, as an Excel that crashed.
  std::optional<Trigger> crash;
  // --fail NAME:AFTER: that call fails with 1004, as the fault sweep's injected failures.
  std::optional<Trigger> fail;
  // --pause NAME:AFTER: that call is held for kPauseMs, kPausedEventName set as it begins, so
  // that a test knows a run is in the middle of its work.
  std::optional<Trigger> pause;
  // --hang NAME:AFTER: that call never returns (for kHangMs), as an Excel stuck in a modal
  // prompt nobody sees.
  std::optional<Trigger> hang;
  // --hang-at-quit: Quit does not return (for kHangMs), as an Excel whose closing waits on a
  // prompt nobody sees.
  bool hang_at_quit = false;
  // The misbehaviour switches as given, for the registered command line.
  std::vector<std::string> knobs;
};

class ServerUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// args without the program name. COM adds "-Embedding" (or "/Embedding") when it starts a
// local server; it is accepted and changes nothing.
ServerOptions ParseServerOptions(const std::vector<std::string>& args);

}  // namespace corvane::test_server
