#include "addin/com/class_factory.h"

#include "addin/com/connect_object.h"
#include "addin/com/corvane_ids.h"
#include "addin/com/type_library.h"
#include "host/com/com_boundary.h"
#include "host/com/module_count.h"

namespace corvane::addin::com {
namespace {

// One factory for the life of the module. It is not counted as an object of the module
// (only its locks are), so holding it does not keep the DLL loaded, as COM expects.
class ConnectFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return host::com::ComBoundary([&] {
      auto object = host::com::MakeCom<ConnectObject>(ConnectTypeInfo());
      return object->QueryInterface(iid, out);
    });
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      host::com::AddModuleReference();
    else
      host::com::ReleaseModuleReference();
    return S_OK;
  }
};

ConnectFactory the_factory;

}  // namespace

HRESULT GetClassObject(REFCLSID class_id, REFIID iid, void** factory) noexcept {
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  if (class_id != CLSID_Connect) return CLASS_E_CLASSNOTAVAILABLE;
  return the_factory.QueryInterface(iid, factory);
}

HRESULT CanUnloadNow() noexcept {
  return host::com::ModuleReferences() == 0 ? S_OK : S_FALSE;
}

}  // namespace corvane::addin::com
