#include "host/com/variant_enumerator.h"

#include "host/com/com_boundary.h"

namespace corvane::host::com {

VariantEnumerator::VariantEnumerator(std::vector<UniqueVariant> items)
    : items_(std::make_shared<const std::vector<UniqueVariant>>(std::move(items))) {}

VariantEnumerator::VariantEnumerator(std::shared_ptr<const std::vector<UniqueVariant>> items,
                                     size_t position)
    : items_(std::move(items)), position_(position) {}

HRESULT VariantEnumerator::Next(ULONG count, VARIANT* items, ULONG* fetched) {
  if (items == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
  ULONG done = 0;
  for (; done < count && position_ < items_->size(); ++done, ++position_) {
    VariantInit(&items[done]);
    const HRESULT result =
        VariantCopy(&items[done], const_cast<VARIANT*>(&(*items_)[position_].get()));
    if (FAILED(result)) {
      for (ULONG i = 0; i < done; ++i) VariantClear(&items[i]);
      if (fetched != nullptr) *fetched = 0;
      return result;
    }
  }
  if (fetched != nullptr) *fetched = done;
  return done == count ? S_OK : S_FALSE;
}

HRESULT VariantEnumerator::Skip(ULONG count) {
  const size_t left = items_->size() - position_;
  position_ += count < left ? count : left;
  return count <= left ? S_OK : S_FALSE;
}

HRESULT VariantEnumerator::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT VariantEnumerator::Clone(IEnumVARIANT** clone) {
  if (clone == nullptr) return E_POINTER;
  *clone = nullptr;
  return ComBoundary([&] { *clone = MakeCom<VariantEnumerator>(items_, position_).Detach(); });
}

}  // namespace corvane::host::com
