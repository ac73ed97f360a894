// The ribbon button's image: an icon resource as an OLE picture.
#pragma once

#include <ocidl.h>
#include <windows.h>

#include "host/com/com_ptr.h"

namespace corvane::addin::com {

// The icon resource `icon_id` of `module` at pixels x pixels, as a picture of a 32-bit bitmap
// whose alpha channel carries the icon's transparency (what the ribbon draws from since Office
// 2007; the icon's mask becomes alpha 0 or 255, colour 0 where transparent). The picture owns
// its bitmap. Throws winapi::Win32Error or host::AutomationError when the icon cannot be
// loaded or the picture made.
host::com::ComPtr<IPictureDisp> IconPicture(HMODULE module, int icon_id, int pixels);

}  // namespace corvane::addin::com
