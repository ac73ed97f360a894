#include "addin/com/type_library.h"

#include "addin/com/corvane_ids.h"
#include "host/automation_error.h"
#include "host/com/hresult_text.h"
#include "platform/win32/own_module.h"

namespace corvane::addin::com {
namespace {

[[noreturn]] void Fail(HRESULT result) {
  throw host::AutomationError::FromHresult(static_cast<uint32_t>(result),
                                           host::com::DescribeHresult(result));
}

}  // namespace

host::com::ComPtr<ITypeLib> LoadOwnTypeLibrary() {
  host::com::ComPtr<ITypeLib> library;
  const std::wstring path = platform::win32::OwnModulePath();
  const HRESULT result = LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.put());
  if (FAILED(result)) Fail(result);
  return library;
}

host::com::ComPtr<ITypeInfo> ConnectTypeInfo() {
  host::com::ComPtr<ITypeInfo> info;
  const HRESULT result = LoadOwnTypeLibrary()->GetTypeInfoOfGuid(IID__Connect, info.put());
  if (FAILED(result)) Fail(result);
  return info;
}

}  // namespace corvane::addin::com
