// What opening a workbook unattended needs and says, for a run and for inspect alike: a
// password nobody has (new each time), whether Open failed for a password, the refusal's words
// for such a workbook, and whether a workbook of that file's name is already open in this
// Excel.
#pragma once

#include <string>

#include "host/automation_error.h"
#include "host/excel_batch.h"

namespace corvane::excel_batch {

std::string PasswordNobodyHas();
bool IsWrongPassword(const host::AutomationError& error);
extern const char kHasPassword[];
bool AlreadyOpen(const host::BatchApplication& app, const std::string& file);

}  // namespace corvane::excel_batch
