#include "addin/com/ribbon_image.h"

#include <olectl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dialog/win32/gdi_object.h"
#include "host/automation_error.h"
#include "winapi/unique_handle.h"
#include "winapi/win32_error.h"

namespace corvane::addin::com {
namespace {

using dialog::win32::Bitmap;
using dialog::win32::ScreenDc;

struct DestroyIconHandle {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using Icon = winapi::UniqueHandle<HICON, DestroyIconHandle>;

BITMAPINFO TopDown32Bit(int pixels) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = pixels;
  info.bmiHeader.biHeight = -pixels;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The first pixels x pixels of bitmap as 32-bit BGRA values, top row first.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int pixels) {
  std::vector<uint32_t> values(static_cast<size_t>(pixels) * static_cast<size_t>(pixels));
  BITMAPINFO info = TopDown32Bit(pixels);
  const ScreenDc screen;
  if (GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(pixels), values.data(), &info,
                DIB_RGB_COLORS) != pixels)
    throw winapi::Win32Error(ERROR_INVALID_DATA, "reading the add-in's icon");
  return values;
}

}  // namespace

host::com::ComPtr<IPictureDisp> IconPicture(HMODULE module, int icon_id, int pixels) {
  const Icon icon(static_cast<HICON>(
      LoadImageW(module, MAKEINTRESOURCEW(icon_id), IMAGE_ICON, pixels, pixels, LR_DEFAULTCOLOR)));
  if (icon.get() == nullptr) throw winapi::Win32Error(GetLastError(), "loading the add-in's icon");
  ICONINFO parts = {};
  if (!GetIconInfo(icon.get(), &parts))
    throw winapi::Win32Error(GetLastError(), "reading the add-in's icon");
  const Bitmap colour(parts.hbmColor);
  const Bitmap mask(parts.hbmMask);
  if (colour.get() == nullptr || mask.get() == nullptr)
    throw winapi::Win32Error(ERROR_INVALID_DATA, "reading the add-in's icon");

  std::vector<uint32_t> image = PixelsOf(colour.get(), pixels);
  // The mask is white where the icon lets the background through.
  const std::vector<uint32_t> mask_pixels = PixelsOf(mask.get(), pixels);
  bool has_alpha = false;
  for (uint32_t pixel : image) has_alpha = has_alpha || (pixel >> 24) != 0;
  for (size_t i = 0; i < image.size(); ++i) {
    uint32_t alpha = (mask_pixels[i] & 0x00FFFFFF) == 0 ? 0xFF : 0;
    if (has_alpha) alpha = image[i] >> 24;
    uint32_t blue = image[i] & 0xFF, green = (image[i] >> 8) & 0xFF, red = (image[i] >> 16) & 0xFF;
    // Premultiplied, as GDI's alpha blending takes it; for a masked icon the same colours.
    blue = blue * alpha / 0xFF;
    green = green * alpha / 0xFF;
    red = red * alpha / 0xFF;
    image[i] = alpha << 24 | red << 16 | green << 8 | blue;
  }

  BITMAPINFO info = TopDown32Bit(pixels);
  void* bits = nullptr;
  const ScreenDc screen;
  Bitmap picture_bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (picture_bitmap.get() == nullptr || bits == nullptr)
    throw winapi::Win32Error(ERROR_NOT_ENOUGH_MEMORY, "making the ribbon's picture");
  std::copy(image.begin(), image.end(), static_cast<uint32_t*>(bits));
  GdiFlush();

  PICTDESC description = {};
  description.cbSizeofstruct = sizeof(description);
  description.picType = PICTYPE_BITMAP;
  description.bmp.hbitmap = picture_bitmap.get();
  host::com::ComPtr<IPictureDisp> picture;
  const HRESULT made =
      OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, picture.put_void());
  if (FAILED(made))
    throw host::AutomationError::FromHresult(static_cast<uint32_t>(made),
                                             "making the ribbon's picture");
  // The picture owns the bitmap now.
  [[maybe_unused]] const HBITMAP owned_by_picture = picture_bitmap.Release();
  return picture;
}

}  // namespace corvane::addin::com
