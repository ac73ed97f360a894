// Win32 (dialog/win32): frmAddIn's design — its controls, their texts, places and colours.
#pragma once

#include <windows.h>

#include <span>

namespace corvane::dialog::win32 {

enum class ControlKind { kTextBox, kCheckBox, kButton, kLabel, kPicture };

// Control identifiers, also what a test finds the controls by.
enum ControlId : int {
  kText1 = 1001,
  kCheck1 = 1002,
  kCheck2 = 1003,
  kOKButton = 1004,
  kCancelButton = 1005,
  kCommand1 = 1006,
  kLabel1 = 1007,
  kImage1 = 1008,
};

inline constexpr COLORREF kNoBackground = CLR_INVALID;

// Places are in twips (1440 per inch), converted at the window's DPI.
struct ControlLayout {
  ControlId id;
  ControlKind kind;
  const char* text;  // UTF-8; the design text (Text1's is set by the load handler)
  const char* tool_tip;
  int left, top, width, height;
  COLORREF background;
  int tab_index;  // -1: not a tab stop
};

// In tab order, which is the order the controls are created in; Image1 lies beneath all.
std::span<const ControlLayout> FrmAddInControls();
const ControlLayout& LayoutOf(ControlId id);

inline constexpr int kClientWidthTwips = 5203;
inline constexpr int kClientHeightTwips = 4037;
// The window's own colour where Image1 does not reach (a strip along the bottom): the
// picture's frame colour, so the strip reads as part of the frame.
inline constexpr COLORREF kFormBackground = RGB(0x1E, 0x1E, 0x3C);

inline int TwipsToPixels(int twips, UINT dpi) {
  return MulDiv(twips, static_cast<int>(dpi), 1440);
}

}  // namespace corvane::dialog::win32
