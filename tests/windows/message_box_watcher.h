// Answers the real message boxes of this process from a thread of its own, as a person would,
// and keeps what each one said.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test_support {

// A box is found by its class "#32770" and title "Corvane", its text read from the static
// control 0xFFFF, and its button pressed with BM_CLICK. The answers are taken in order; a
// box with no scripted answer left is closed with its first button and recorded as
// unexpected, so a test fails instead of hanging.
class MessageBoxWatcher {
 public:
  struct Seen {
    std::string text;    // UTF-8
    bool yes_no;         // it had Yes and No buttons (else OK)
    int answer;          // IDOK, IDYES or IDNO as pressed
    bool expected;       // a scripted answer was left for it
    bool icon;           // it showed an icon
    int default_button;  // the button Enter would press
  };

  explicit MessageBoxWatcher(std::vector<int> answers = {});
  ~MessageBoxWatcher();
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  std::vector<Seen> seen() const;
  std::vector<std::string> texts() const;
  // Waits (pumping this thread's messages) until count boxes have been answered.
  bool WaitFor(size_t count, DWORD milliseconds = 10000) const;

 private:
  void Watch();
  void Answer(HWND box);

  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<Seen> seen_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};  // set by the watcher thread as its last step
  std::thread thread_;
};

}  // namespace corvane::test_support
