// Modal message boxes titled with the add-in's name, with no icon.
#pragma once

#include <string>

namespace corvane::platform {

inline constexpr const char* kAppTitle = "Corvane";

enum class Buttons { kOk, kYesNo };
// The values of VB's vbOK, vbYes and vbNo.
enum class Answer { kOk = 1, kYes = 6, kNo = 7 };

// Not called MessageBox: <windows.h> defines that name as a macro, which would rename the class
// in the files that include it.
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Shows text with the given buttons (Yes is the default of Yes/No) and returns the choice.
  // A box that cannot be shown throws host::AutomationError: it never counts as an answer.
  virtual Answer Show(const std::string& text, Buttons buttons) = 0;
};

}  // namespace corvane::platform
