// A stand-in for the dialog a run talks to: options set by the test, everything else recorded.
#pragma once

#include <string>

#include "reduce/run_dialog.h"

namespace corvane::test_support {

class RecordingDialog : public reduce::RunDialog {
 public:
  int check1 = 0;
  int check2 = 0;
  // Label1 as the run left it.
  bool label1_visible = false;
  std::string label1;
  bool cancel_enabled = true;
  // The closing calls, in the order they came: "Unload", "ReleaseApplication", "HideOwner".
  std::string closing;

  int Check1() const override { return check1; }
  int Check2() const override { return check2; }
  void ShowSizeLine(const std::string& caption) override {
    label1_visible = true;
    label1 = caption;
  }
  void DisableCancel() override { cancel_enabled = false; }
  void Unload() noexcept override { closing += "Unload;"; }
  void ReleaseApplication() noexcept override { closing += "ReleaseApplication;"; }
  void HideOwner() noexcept override { closing += "HideOwner;"; }

  bool Closed() const { return closing == "Unload;ReleaseApplication;HideOwner;"; }
  bool Untouched() const { return closing.empty(); }
};

}  // namespace corvane::test_support
