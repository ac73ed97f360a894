// The identities of Corvane's COM server: the declarations widl makes from corvane.idl,
// and the names registration writes.
#pragma once

#include <windows.h>

#include <string>

#include "corvane_idl.h"

namespace corvane::addin::com {

inline constexpr wchar_t kProgId[] = L"Corvane.Connect";
inline constexpr wchar_t kClassName[] = L"Connect";
inline constexpr wchar_t kInterfaceName[] = L"_Connect";
inline constexpr wchar_t kLibraryName[] = L"Corvane";
inline constexpr wchar_t kLibraryHelpString[] = L"Reduce xl file Size";
inline constexpr wchar_t kLibraryVersion[] = L"1.0";
inline constexpr WORD kLibraryMajor = 1;
inline constexpr WORD kLibraryMinor = 0;
inline constexpr wchar_t kAddInName[] = L"Excel Corvane";

// Every dual interface marshals through the type library, by oleaut32's universal
// marshaler {00020424-0000-0000-C000-000000000046}.
inline constexpr wchar_t kTypeLibraryMarshaler[] = L"{00020424-0000-0000-C000-000000000046}";

// The registry form of a GUID: "{D7C68248-6A7C-4E74-8EB0-574FEADC4286}".
std::wstring GuidText(const GUID& guid);

}  // namespace corvane::addin::com
