// The reliability tests' names for the shared host lens.
#pragma once

#include "tests/support/host_lens.h"

namespace corvane::reliability {

using test_support::CallRecorder;
using test_support::Lens;
using test_support::LensedObject;

}  // namespace corvane::reliability
