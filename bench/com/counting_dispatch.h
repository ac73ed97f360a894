// CountingDispatch: an IDispatch between an automation client and its host that counts what
// crosses: Invoke calls, GetIDsOfNames calls and the distinct names asked for. Every object
// the host hands out (results, enumerated items) is wrapped the same way, and wrapped objects
// passed back as arguments are unwrapped, so the host sees only its own objects.
#pragma once

#include <oaidl.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "host/com/com_ptr.h"

namespace corvane::bench::com {

struct BoundaryCounts {
  int64_t invokes = 0;
  int64_t get_ids_calls = 0;
  // Folded member names, and the same by the type that was asked (as "Type.member").
  std::set<std::wstring> names;
  std::set<std::wstring> typed_names;
};

// Wraps host in a counting proxy; counts go to counts, which must outlive every proxy.
host::com::ComPtr<IDispatch> CountCalls(host::com::ComPtr<IDispatch> host, BoundaryCounts& counts);

}  // namespace corvane::bench::com
