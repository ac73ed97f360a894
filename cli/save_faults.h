// Saves of the substitute Excel made to go wrong in one way (--inject-save-fault), for the
// tests of the check after a run.
#pragma once

#include <string>

#include "cli/options.h"
#include "sim/instruments.h"

namespace corvane::cli {

// Every save of the file workbook (a host file name) comes out with the fault: a cell's value
// or a formula changed, a sheet shown or hidden, a name's formula changed, a module's source
// changed, or a part the substitute Excel carries changed. The cell, sheet and part faults
// are made in a package's bytes; the name and module faults in the content, in either format.
sim::Instruments::SaveFault MakeSaveFault(SaveFaultKind kind, const std::string& workbook);

}  // namespace corvane::cli
