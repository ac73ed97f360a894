#include "host/com/variant_conversion.h"

#include <limits>

#include "host/com/com_dispatch.h"
#include "host/com/dispatch_bridge.h"
#include "host/com/unique_bstr.h"
#include "host/vb_errors.h"
#include "winapi/utf16.h"

namespace corvane::host::com {
namespace {

[[noreturn]] void TypeMismatch() {
  throw vb::TypeMismatch();
}

Variant FromLong(long long value) {
  if (value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
    return Variant(static_cast<int32_t>(value));
  return Variant(static_cast<double>(value));
}

// Single, Currency, Date and Decimal have no host counterpart: they travel as Double.
Variant AsDouble(const VARIANT& value) {
  UniqueVariant converted;
  if (FAILED(VariantChangeType(converted.Receive(), const_cast<VARIANT*>(&value), 0, VT_R8)))
    TypeMismatch();
  return Variant(V_R8(&converted.get()));
}

}  // namespace

Object ObjectFromCom(IUnknown* unknown) {
  if (unknown == nullptr) return nullptr;
  if (Object presented = DispatchBridge::Unwrap(unknown)) return presented;
  ComPtr<IDispatch> dispatch;
  if (FAILED(unknown->QueryInterface(IID_IDispatch, dispatch.put_void()))) TypeMismatch();
  return ComDispatch::Wrap(std::move(dispatch));
}

ComPtr<IDispatch> ObjectToCom(const Object& object) {
  if (object == nullptr) return nullptr;
  if (auto* com = dynamic_cast<ComDispatch*>(object.get())) return ComPtr<IDispatch>(com->get());
  return DispatchBridge::Present(object);
}

UniqueVariant ToComVariant(const Variant& value) {
  UniqueVariant result;
  VARIANT& out = result.get();
  switch (value.Type()) {
    case VarType::kEmpty:
      break;
    case VarType::kNull:
      V_VT(&out) = VT_NULL;
      break;
    case VarType::kBoolean:
      V_VT(&out) = VT_BOOL;
      V_BOOL(&out) = *value.As<bool>() ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VarType::kInteger:
      V_VT(&out) = VT_I2;
      V_I2(&out) = *value.As<int16_t>();
      break;
    case VarType::kLong:
      V_VT(&out) = VT_I4;
      V_I4(&out) = *value.As<int32_t>();
      break;
    case VarType::kDouble:
      V_VT(&out) = VT_R8;
      V_R8(&out) = *value.As<double>();
      break;
    case VarType::kText:
      V_BSTR(&out) = UniqueBstr::FromUtf8(*value.As<std::string>()).Release();
      V_VT(&out) = VT_BSTR;
      break;
    case VarType::kObject:
      V_VT(&out) = VT_DISPATCH;
      V_DISPATCH(&out) = ObjectToCom(*value.As<Object>()).Detach();
      break;
    case VarType::kError:
      V_VT(&out) = VT_ERROR;
      V_ERROR(&out) = static_cast<SCODE>(value.As<Variant::Error>()->scode);
      break;
  }
  return result;
}

Variant FromComVariant(const VARIANT& value) {
  const VARTYPE type = V_VT(&value);
  if (type == (VT_BYREF | VT_VARIANT)) {
    if (V_VARIANTREF(&value) == nullptr) TypeMismatch();
    return FromComVariant(*V_VARIANTREF(&value));
  }
  if ((type & VT_BYREF) != 0) {
    if (V_BYREF(&value) == nullptr) TypeMismatch();
    UniqueVariant copy;
    if (FAILED(VariantCopyInd(copy.Receive(), const_cast<VARIANT*>(&value)))) TypeMismatch();
    return FromComVariant(copy.get());
  }
  switch (type) {
    case VT_EMPTY:
      return Variant();
    case VT_NULL:
      return Variant(Variant::Null{});
    case VT_BOOL:
      return Variant(V_BOOL(&value) != VARIANT_FALSE);
    case VT_I1:
      return Variant(static_cast<int16_t>(V_I1(&value)));
    case VT_UI1:
      return Variant(static_cast<int16_t>(V_UI1(&value)));
    case VT_I2:
      return Variant(static_cast<int16_t>(V_I2(&value)));
    case VT_UI2:
      return Variant(static_cast<int32_t>(V_UI2(&value)));
    case VT_I4:
      return Variant(static_cast<int32_t>(V_I4(&value)));
    case VT_INT:
      return Variant(static_cast<int32_t>(V_INT(&value)));
    case VT_UI4:
      return FromLong(V_UI4(&value));
    case VT_UINT:
      return FromLong(V_UINT(&value));
    case VT_I8:
      return FromLong(V_I8(&value));
    case VT_UI8:
      if (V_UI8(&value) > static_cast<ULONGLONG>(std::numeric_limits<int32_t>::max()))
        return Variant(static_cast<double>(V_UI8(&value)));
      return Variant(static_cast<int32_t>(V_UI8(&value)));
    case VT_R8:
      return Variant(V_R8(&value));
    case VT_R4:
    case VT_CY:
    case VT_DATE:
    case VT_DECIMAL:
      return AsDouble(value);
    case VT_BSTR:
      return Variant(
          winapi::Utf16ToUtf8(std::wstring_view(V_BSTR(&value), SysStringLen(V_BSTR(&value)))));
    case VT_DISPATCH:
      return Variant(ObjectFromCom(V_DISPATCH(&value)));
    case VT_UNKNOWN:
      return Variant(ObjectFromCom(V_UNKNOWN(&value)));
    case VT_ERROR:
      return Variant(Variant::Error{static_cast<uint32_t>(V_ERROR(&value))});
    default:
      TypeMismatch();
  }
}

void StoreByReference(const Variant& value, const VARIANT& target) {
  const VARTYPE type = V_VT(&target);
  if ((type & VT_BYREF) == 0 || V_BYREF(&target) == nullptr) return;
  UniqueVariant fresh = ToComVariant(value);
  if (type == (VT_BYREF | VT_VARIANT)) {
    VariantClear(V_VARIANTREF(&target));
    fresh.Release(V_VARIANTREF(&target));
    return;
  }
  const VARTYPE base = type & ~VT_BYREF;
  UniqueVariant converted;
  if (FAILED(VariantChangeType(converted.Receive(), &fresh.get(), 0, base))) TypeMismatch();
  VARIANT& result = converted.get();
  switch (base) {
    case VT_BOOL:
      *V_BOOLREF(&target) = V_BOOL(&result);
      break;
    case VT_I2:
      *V_I2REF(&target) = V_I2(&result);
      break;
    case VT_I4:
      *V_I4REF(&target) = V_I4(&result);
      break;
    case VT_R8:
      *V_R8REF(&target) = V_R8(&result);
      break;
    case VT_BSTR:
      SysFreeString(*V_BSTRREF(&target));
      *V_BSTRREF(&target) = V_BSTR(&result);
      V_VT(&result) = VT_EMPTY;
      break;
    case VT_DISPATCH:
      ComPtr<IDispatch>::Attach(*V_DISPATCHREF(&target)).reset();
      *V_DISPATCHREF(&target) = V_DISPATCH(&result);
      V_VT(&result) = VT_EMPTY;
      break;
    default:
      TypeMismatch();
  }
}

}  // namespace corvane::host::com
