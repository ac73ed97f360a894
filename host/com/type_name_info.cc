#include "host/com/type_name_info.h"

#include <objbase.h>

#include <cstring>
#include <memory>

#include "host/com/com_boundary.h"
#include "host/com/unique_bstr.h"

namespace corvane::host::com {

TypeNameInfo::TypeNameInfo(std::string name) : name_(std::move(name)) {}

// Drawn once per process: the bridge's DISPIDs are given in the order names are first asked
// for (member_ids.h), so they hold for this process only.
uint64_t ProcessSeed() {
  static const uint64_t seed = [] {
    GUID random = {};
    CoCreateGuid(&random);
    uint64_t value = 0;
    std::memcpy(&value, random.Data4, sizeof(value));
    return value ^ random.Data1;
  }();
  return seed;
}

GUID TypeNameInfo::GuidOfName(const std::string& name) {
  // FNV-1a of the name, started from this process's seed, in the last eight bytes of a fixed
  // GUID, marked as a version-8 (custom) identifier.
  uint64_t hash = 0xcbf29ce484222325ull ^ ProcessSeed();
  for (unsigned char c : name) hash = (hash ^ c) * 0x100000001b3ull;
  GUID guid = {0x6f1c2a37, 0x4b0e, 0x8e52, {}};
  std::memcpy(guid.Data4, &hash, sizeof(hash));
  guid.Data4[0] = static_cast<unsigned char>((guid.Data4[0] & 0x3f) | 0x80);
  return guid;
}

HRESULT TypeNameInfo::GetTypeAttr(TYPEATTR** attributes) {
  if (attributes == nullptr) return E_INVALIDARG;
  *attributes = nullptr;
  return ComBoundary([&] {
    auto made = std::make_unique<TYPEATTR>();
    made->guid = GuidOfName(name_);
    made->lcid = 0;
    made->memidConstructor = MEMBERID_NIL;
    made->memidDestructor = MEMBERID_NIL;
    made->cbSizeInstance = sizeof(void*);
    made->typekind = TKIND_DISPATCH;
    made->cbAlignment = alignof(void*);
    made->wTypeFlags = TYPEFLAG_FDISPATCHABLE;
    made->wMajorVerNum = 1;
    *attributes = made.release();
  });
}

void TypeNameInfo::ReleaseTypeAttr(TYPEATTR* attributes) {
  std::unique_ptr<TYPEATTR> owned(attributes);
}

HRESULT TypeNameInfo::GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc_string,
                                       DWORD* help_context, BSTR* help_file) {
  if (id != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
  return ComBoundary([&] {
    if (name != nullptr) *name = UniqueBstr::FromUtf8(name_).Release();
    if (doc_string != nullptr) *doc_string = nullptr;
    if (help_context != nullptr) *help_context = 0;
    if (help_file != nullptr) *help_file = nullptr;
  });
}

HRESULT TypeNameInfo::GetTypeComp(ITypeComp** comp) {
  if (comp != nullptr) *comp = nullptr;
  return E_NOTIMPL;
}
HRESULT TypeNameInfo::GetFuncDesc(UINT, FUNCDESC** description) {
  if (description != nullptr) *description = nullptr;
  return TYPE_E_ELEMENTNOTFOUND;
}
HRESULT TypeNameInfo::GetVarDesc(UINT, VARDESC** description) {
  if (description != nullptr) *description = nullptr;
  return TYPE_E_ELEMENTNOTFOUND;
}
HRESULT TypeNameInfo::GetNames(MEMBERID, BSTR*, UINT, UINT* count) {
  if (count != nullptr) *count = 0;
  return TYPE_E_ELEMENTNOTFOUND;
}
HRESULT TypeNameInfo::GetRefTypeOfImplType(UINT, HREFTYPE*) {
  return TYPE_E_ELEMENTNOTFOUND;
}
HRESULT TypeNameInfo::GetImplTypeFlags(UINT, INT*) {
  return TYPE_E_ELEMENTNOTFOUND;
}
HRESULT TypeNameInfo::GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) {
  return E_NOTIMPL;
}
HRESULT TypeNameInfo::Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}
HRESULT TypeNameInfo::GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) {
  return E_NOTIMPL;
}
HRESULT TypeNameInfo::GetRefTypeInfo(HREFTYPE, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}
HRESULT TypeNameInfo::AddressOfMember(MEMBERID, INVOKEKIND, PVOID* address) {
  if (address != nullptr) *address = nullptr;
  return E_NOTIMPL;
}
HRESULT TypeNameInfo::CreateInstance(IUnknown*, REFIID, PVOID* object) {
  if (object != nullptr) *object = nullptr;
  return E_NOTIMPL;
}
HRESULT TypeNameInfo::GetMops(MEMBERID, BSTR* mops) {
  if (mops != nullptr) *mops = nullptr;
  return E_NOTIMPL;
}
HRESULT TypeNameInfo::GetContainingTypeLib(ITypeLib** library, UINT* index) {
  if (library != nullptr) *library = nullptr;
  if (index != nullptr) *index = 0;
  return E_NOTIMPL;
}
void TypeNameInfo::ReleaseFuncDesc(FUNCDESC*) {}
void TypeNameInfo::ReleaseVarDesc(VARDESC*) {}

}  // namespace corvane::host::com
