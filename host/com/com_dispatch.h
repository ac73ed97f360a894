// ComDispatch: the host automation model over a real IDispatch (Excel, Office, VBA).
#pragma once

#include <oaidl.h>
#include <ocidl.h>
#include <olectl.h>

#include <map>
#include <memory>

#include "host/com/com_ptr.h"
#include "host/com/dispid_cache.h"
#include "host/dispatch.h"

namespace corvane::host::com {

// Members are called by name at locale 1033, with the flags Visual Basic sends. DISPIDs are
// cached by the interface the object's type information names (shared by all objects of that
// interface), or per object when it has none. Missing arguments travel as DISP_E_PARAMNOTFOUND
// error variants, named arguments by their DISPIDs. Failures throw AutomationError with VB's
// number and the description from EXCEPINFO. Events are reached through the object's
// connection point for the event interface the caller names, among those Corvane knows
// (event_interfaces.h), whatever the object's type name says.
class ComDispatch final : public Dispatch {
 public:
  explicit ComDispatch(ComPtr<IDispatch> dispatch);
  // Nothing for a null pointer.
  static Object Wrap(ComPtr<IDispatch> dispatch);

  Variant Invoke(std::string_view member, InvokeKind kind, std::span<const Variant> args,
                 std::span<const NamedArgument> named = {}) override;
  // Through _NewEnum (DISPID_NEWENUM) and IEnumVARIANT.
  std::vector<Variant> Enumerate() override;
  // The coclass name (IProvideClassInfo), else the interface's name without its leading
  // underscore ("_Worksheet" is "Worksheet"), else "Object".
  std::string TypeName() override;
  uint32_t Advise(std::string_view events, std::shared_ptr<EventSink> sink) override;
  void Unadvise(uint32_t cookie) override;

  // Does not AddRef.
  IDispatch* get() const { return dispatch_.get(); }

 private:
  // The DISPID of member alone.
  DISPID MemberId(std::string_view member);
  // The DISPIDs of member and then of each named argument.
  std::vector<DISPID> Ids(std::string_view member, std::span<const NamedArgument> named);

  ComPtr<IDispatch> dispatch_;
  IID interface_id_ = IID_NULL;
  DispidCache* cache_ = nullptr;
  std::unique_ptr<DispidCache> own_cache_;
  std::map<DWORD, ComPtr<IConnectionPoint>> connections_;
};

}  // namespace corvane::host::com
