#include "message_box_watcher.h"

#include <chrono>

#include "winapi/utf16.h"

namespace corvane::test_support {
namespace {

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr wchar_t kTitle[] = L"Corvane";
constexpr int kTextControl = 0xFFFF;

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindBox(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t class_name[16] = {};
  wchar_t title[64] = {};
  GetClassNameW(window, class_name, 16);
  // Read without a message: the thread that owns the window may be waiting for this one.
  InternalGetWindowText(window, title, 64);
  if (process == search->process && wcscmp(class_name, kDialogClass) == 0 &&
      wcscmp(title, kTitle) == 0 && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// A message box's icon is a static control showing an icon.
BOOL CALLBACK FindIcon(HWND child, LPARAM parameter) {
  wchar_t class_name[16] = {};
  GetClassNameW(child, class_name, 16);
  if (_wcsicmp(class_name, L"Static") == 0 && IsWindowVisible(child) &&
      SendMessageW(child, STM_GETICON, 0, 0) != 0) {
    *reinterpret_cast<bool*>(parameter) = true;
    return FALSE;
  }
  return TRUE;
}

// The button with the default push button style.
int DefaultButton(HWND box) {
  for (int id : {IDOK, IDYES, IDNO, IDCANCEL}) {
    HWND button = GetDlgItem(box, id);
    if (button != nullptr && (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      return id;
  }
  return 0;
}

}  // namespace

MessageBoxWatcher::MessageBoxWatcher(std::vector<int> answers)
    : answers_(answers.begin(), answers.end()), thread_([this] { Watch(); }) {}

MessageBoxWatcher::~MessageBoxWatcher() {
  stop_ = true;
  // The watcher may be sending to a window of this thread (a box's text, its button): keep
  // answering until it has finished, or both threads wait for each other.
  while (!finished_) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(1);
  }
  thread_.join();
}

void MessageBoxWatcher::Watch() {
  struct Finish {
    std::atomic<bool>& finished;
    ~Finish() { finished = true; }
  } finish{finished_};
  while (!stop_) {
    Search search{GetCurrentProcessId(), nullptr};
    EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
      Answer(search.found);
      // The same box is answered once: wait until it has gone.
      for (int i = 0; i < 500 && IsWindow(search.found) && IsWindowVisible(search.found); ++i)
        Sleep(10);
    } else {
      Sleep(20);
    }
  }
}

void MessageBoxWatcher::Answer(HWND box) {
  wchar_t text[4096] = {};
  GetDlgItemTextW(box, kTextControl, text, 4096);
  const bool yes_no = GetDlgItem(box, IDYES) != nullptr;
  bool icon = false;
  EnumChildWindows(box, &FindIcon, reinterpret_cast<LPARAM>(&icon));
  const int default_button = DefaultButton(box);
  int answer = yes_no ? IDYES : IDOK;
  bool expected = false;
  {
    std::lock_guard lock(mutex_);
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
      expected = true;
    }
  }
  HWND button = GetDlgItem(box, answer);
  if (button == nullptr) button = GetDlgItem(box, yes_no ? IDNO : IDOK);
  {
    std::lock_guard lock(mutex_);
    seen_.push_back({winapi::Utf16ToUtf8(text), yes_no, answer, expected, icon, default_button});
  }
  SendMessageW(button, BM_CLICK, 0, 0);
}

std::vector<MessageBoxWatcher::Seen> MessageBoxWatcher::seen() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

std::vector<std::string> MessageBoxWatcher::texts() const {
  std::vector<std::string> result;
  for (const Seen& box : seen()) result.push_back(box.text);
  return result;
}

bool MessageBoxWatcher::WaitFor(size_t count, DWORD milliseconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (seen().size() >= count) return true;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
  return seen().size() >= count;
}

}  // namespace corvane::test_support
