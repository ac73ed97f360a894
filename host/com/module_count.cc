#include "host/com/module_count.h"

#include <atomic>

namespace corvane::host::com {
namespace {

std::atomic<long> references{0};

}  // namespace

void AddModuleReference() {
  ++references;
}

void ReleaseModuleReference() {
  --references;
}

long ModuleReferences() {
  return references.load();
}

}  // namespace corvane::host::com
