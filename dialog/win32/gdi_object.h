// Win32 (dialog/win32): owners of GDI objects and device contexts, and a scoped selection.
#pragma once

#include <windows.h>

#include "winapi/unique_handle.h"

namespace corvane::dialog::win32 {

struct DeleteGdiObject {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DeleteDeviceContext {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct ReleaseScreenDc {
  void operator()(HDC dc) const { ReleaseDC(nullptr, dc); }
};

// Move-only owner of one HGDIOBJ of type T.
template <typename T>
using GdiObject = winapi::UniqueHandle<T, DeleteGdiObject>;

using Brush = GdiObject<HBRUSH>;
using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;

// A memory device context like `like` (the screen's when null), deleted on destruction.
class MemoryDc : public winapi::UniqueHandle<HDC, DeleteDeviceContext> {
 public:
  explicit MemoryDc(HDC like) : UniqueHandle(CreateCompatibleDC(like)) {}
};

// The screen's device context, released on destruction.
class ScreenDc : public winapi::UniqueHandle<HDC, ReleaseScreenDc> {
 public:
  ScreenDc() : UniqueHandle(GetDC(nullptr)) {}
};

// Selects a GDI object into a DC for the scope, and the previous one back at its end.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  ~Selection() { SelectObject(dc_, previous_); }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace corvane::dialog::win32
