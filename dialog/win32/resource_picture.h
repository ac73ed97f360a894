// Win32 (dialog/win32): a JPEG carried as a resource, decoded and stretched to a bitmap.
#pragma once

#include <windows.h>

#include "dialog/win32/gdi_object.h"

namespace corvane::dialog::win32 {

// The RCDATA resource `id` of `module`, decoded by OLE's picture loader and stretched to
// width x height pixels, as a bitmap compatible with the screen. Empty when the module holds
// no such resource or it cannot be decoded: the caller shows its plain colour instead.
Bitmap StretchedResourcePicture(HMODULE module, int id, int width, int height);

}  // namespace corvane::dialog::win32
