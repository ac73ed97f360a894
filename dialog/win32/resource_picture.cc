#include "dialog/win32/resource_picture.h"

#include <ocidl.h>
#include <olectl.h>

#include <cstring>

#include "host/com/com_ptr.h"

namespace corvane::dialog::win32 {
namespace {

using host::com::ComPtr;

// A stream over a moveable copy of the resource's bytes. The stream owns the memory once it
// exists; before that, a failure frees it here.
ComPtr<IStream> StreamOfResource(HMODULE module, int id) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return nullptr;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return nullptr;

  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy == nullptr) return nullptr;
  void* target = GlobalLock(copy);
  if (target == nullptr) {
    GlobalFree(copy);
    return nullptr;
  }
  std::memcpy(target, bytes, size);
  GlobalUnlock(copy);
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(copy, TRUE, stream.put()))) {
    GlobalFree(copy);
    return nullptr;
  }
  return stream;
}

}  // namespace

Bitmap StretchedResourcePicture(HMODULE module, int id, int width, int height) {
  if (width <= 0 || height <= 0) return Bitmap();
  ComPtr<IStream> stream = StreamOfResource(module, id);
  if (!stream) return Bitmap();
  ComPtr<IPicture> picture;
  if (FAILED(OleLoadPicture(stream.get(), 0, FALSE, IID_IPicture, picture.put_void())))
    return Bitmap();
  OLE_XSIZE_HIMETRIC picture_width = 0;
  OLE_YSIZE_HIMETRIC picture_height = 0;
  if (FAILED(picture->get_Width(&picture_width)) || FAILED(picture->get_Height(&picture_height)))
    return Bitmap();

  ScreenDc screen;
  if (screen.get() == nullptr) return Bitmap();
  Bitmap stretched(CreateCompatibleBitmap(screen.get(), width, height));
  MemoryDc memory(screen.get());
  if (stretched.get() == nullptr || memory.get() == nullptr) return Bitmap();
  Selection selected(memory.get(), stretched.get());
  SetStretchBltMode(memory.get(), HALFTONE);
  SetBrushOrgEx(memory.get(), 0, 0, nullptr);
  // HIMETRIC runs upwards: the source starts at the picture's top and goes down.
  if (FAILED(picture->Render(memory.get(), 0, 0, width, height, 0, picture_height, picture_width,
                             -picture_height, nullptr)))
    return Bitmap();
  return stretched;
}

}  // namespace corvane::dialog::win32
