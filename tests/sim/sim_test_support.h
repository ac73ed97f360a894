// Small helpers of the sim tests: the application, errors and sheet names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/excel.h"
#include "sim/sim.h"

namespace corvane::test_support {

host::Application App(const sim::Excel& excel);

// "NUMBER DESCRIPTION" of the automation error the call throws, "" when it throws none.
std::string ErrorOf(const std::function<void()>& call);

// The names of the workbook's sheets, in order.
std::vector<std::string> SheetNames(const host::Workbook& workbook);

}  // namespace corvane::test_support
