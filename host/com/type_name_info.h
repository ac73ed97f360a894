// TypeNameInfo: the least ITypeInfo that tells an automation client an object's type name.
#pragma once

#include <oaidl.h>

#include <string>

#include "host/com/com_object.h"

namespace corvane::host::com {

// A dispatch interface with no described members: GetDocumentation(MEMBERID_NIL) gives the
// name (what VB's TypeName reads), GetTypeAttr a GUID derived from the name and the process,
// so clients that cache DISPIDs by interface keep one cache per type and per serving process
// (a second server process gives the same names other ids). Everything else is E_NOTIMPL.
class TypeNameInfo final : public ComObject<ITypeInfo> {
 public:
  explicit TypeNameInfo(std::string name);

  // The GUID that stands for the type of this name, the same for the life of the process.
  static GUID GuidOfName(const std::string& name);

  HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** attributes) override;
  HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp** comp) override;
  HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** description) override;
  HRESULT STDMETHODCALLTYPE GetVarDesc(UINT index, VARDESC** description) override;
  HRESULT STDMETHODCALLTYPE GetNames(MEMBERID id, BSTR* names, UINT size, UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT index, HREFTYPE* type) override;
  HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT index, INT* flags) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(PVOID instance, MEMBERID id, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excep_info,
                                   UINT* argument_error) override;
  HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID id, BSTR* name, BSTR* doc_string,
                                             DWORD* help_context, BSTR* help_file) override;
  HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID id, INVOKEKIND kind, BSTR* dll_name, BSTR* name,
                                        WORD* ordinal) override;
  HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE type, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID id, INVOKEKIND kind, PVOID* address) override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, PVOID* object) override;
  HRESULT STDMETHODCALLTYPE GetMops(MEMBERID id, BSTR* mops) override;
  HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib** library, UINT* index) override;
  void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* attributes) override;
  void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* description) override;
  void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* description) override;

 private:
  std::string name_;
};

}  // namespace corvane::host::com
