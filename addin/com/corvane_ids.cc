#include "addin/com/corvane_ids.h"

namespace corvane::addin::com {

std::wstring GuidText(const GUID& guid) {
  wchar_t text[40] = {};
  const int length = StringFromGUID2(guid, text, 40);
  return length > 0 ? std::wstring(text, static_cast<size_t>(length - 1)) : std::wstring();
}

}  // namespace corvane::addin::com
