#include "dialog/win32/frm_add_in_layout.h"

#include <algorithm>
#include <array>

namespace corvane::dialog::win32 {
namespace {

constexpr std::array kControls = {
    ControlLayout{kOKButton, ControlKind::kButton, "OK", nullptr, 360, 3000, 1215, 375,
                  RGB(192, 255, 192), 0},
    ControlLayout{kCancelButton, ControlKind::kButton, "Cancel", nullptr, 1980, 3000, 1215, 375,
                  RGB(255, 192, 192), 1},
    ControlLayout{kText1, ControlKind::kTextBox, "", nullptr, 360, 240, 4455, 1455,
                  RGB(255, 255, 192), 2},
    ControlLayout{kCommand1, ControlKind::kButton, "About", nullptr, 3600, 3000, 1215, 375,
                  RGB(255, 224, 192), 3},
    ControlLayout{kCheck1, ControlKind::kCheckBox,
                  "Remove Excess formatting after last row in a data.",
                  "In a worksheet clears all formatting after last row in a data", 360, 1920, 4455,
                  495, RGB(192, 255, 255), 4},
    ControlLayout{kCheck2, ControlKind::kCheckBox, "Clean Code Modules",
                  "cleans code modules except document's class module.", 360, 2520, 4455, 375,
                  RGB(255, 255, 128), 5},
    ControlLayout{kLabel1, ControlKind::kLabel, "", nullptr, 360, 3480, 4455, 495,
                  RGB(192, 192, 192), 6},
    ControlLayout{kImage1, ControlKind::kPicture, "", nullptr, 0, 0, 5200, 4000, kNoBackground, -1},
};

}  // namespace

std::span<const ControlLayout> FrmAddInControls() {
  return kControls;
}

const ControlLayout& LayoutOf(ControlId id) {
  return *std::find_if(kControls.begin(), kControls.end(),
                       [id](const ControlLayout& control) { return control.id == id; });
}

}  // namespace corvane::dialog::win32
