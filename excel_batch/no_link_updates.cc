#include "excel_batch/no_link_updates.h"

#include "host/ascii.h"
#include "host/excel_batch.h"
#include "host/object_lens.h"

namespace corvane::excel_batch {
namespace {

class NoLinkUpdates final : public host::Lens {
 public:
  void PassOn(host::LensedObject& object, std::string_view member,
              std::vector<host::Variant>& args) override {
    if (args.size() == 1 && host::SameTextIgnoringCase(member, "Open") &&
        object.HostTypeName() == "Workbooks")
      args.emplace_back(host::kDoNotUpdateLinks);
  }
};

}  // namespace

host::Object WithoutLinkUpdatesOnOpen(host::Object application) {
  return host::LensedObject::Wrap(std::move(application), std::make_shared<NoLinkUpdates>());
}

}  // namespace corvane::excel_batch
