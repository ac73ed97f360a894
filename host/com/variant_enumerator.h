// VariantEnumerator: IEnumVARIANT over a list taken at once (a collection's _NewEnum).
#pragma once

#include <oaidl.h>

#include <memory>
#include <vector>

#include "host/com/com_object.h"
#include "host/com/unique_variant.h"

namespace corvane::host::com {

// Clones share the list and keep their own position.
class VariantEnumerator final : public ComObject<IEnumVARIANT> {
 public:
  explicit VariantEnumerator(std::vector<UniqueVariant> items);
  // A clone's state: the shared list and a position in it.
  VariantEnumerator(std::shared_ptr<const std::vector<UniqueVariant>> items, size_t position);

  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** clone) override;

 private:
  std::shared_ptr<const std::vector<UniqueVariant>> items_;
  size_t position_ = 0;
};

}  // namespace corvane::host::com
