// A fake IDispatch that records each call, for tests of the COM side of the automation model.
#pragma once

#include <oaidl.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/com/com_object.h"
#include "host/com/unique_variant.h"

namespace corvane::test_support {

// Members are looked up in a table of names; every GetIDsOfNames and Invoke is recorded
// with its arguments exactly as they arrived (rgvarg order, named DISPIDs, flags, locale).
// The answer to Invoke comes from respond; GetTypeInfo gives a type named type_name.
class RecordingDispatch final : public host::com::ComObject<IDispatch> {
 public:
  struct Lookup {
    std::vector<std::wstring> names;
    LCID locale;
  };
  struct Call {
    DISPID id;
    WORD flags;
    LCID locale;
    std::vector<host::com::UniqueVariant> rgvarg;  // copies, in rgvarg order
    std::vector<DISPID> named;
    bool wants_result;
  };
  using Responder = std::function<HRESULT(const Call&, VARIANT* result, EXCEPINFO* excep_info)>;

  explicit RecordingDispatch(std::optional<std::string> type_name = std::nullopt)
      : type_name_(std::move(type_name)) {}

  void AddMember(const std::wstring& name, DISPID id) { ids_[Fold(name)] = id; }
  void Respond(Responder respond) { respond_ = std::move(respond); }

  const std::vector<Lookup>& lookups() const { return lookups_; }
  const std::vector<Call>& calls() const { return calls_; }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep_info,
                                   UINT* argument_error) override;

 private:
  static std::wstring Fold(std::wstring name);

  std::optional<std::string> type_name_;
  std::map<std::wstring, DISPID> ids_;
  Responder respond_;
  std::vector<Lookup> lookups_;
  std::vector<Call> calls_;
};

// A VARIANT of a BSTR, for responders and expectations.
host::com::UniqueVariant TextVariant(const wchar_t* text);
// The text of a VT_BSTR variant ("" for any other type).
std::wstring TextOf(const VARIANT& value);

}  // namespace corvane::test_support
