// corvane.exe doctor --excel: an Excel of the doctor's own, asked on scratch workbooks in a
// temporary folder of its own whether it behaves as the run assumes.
#pragma once

#include <chrono>
#include <string>

#include "excel_batch/doctor_report.h"

namespace corvane::excel_batch {

// Starts the Excel of prog_id, runs every check and adds them to report; quits that Excel and
// removes the folder before it returns, also when a check or the start failed.
void CheckExcel(const std::string& prog_id, std::chrono::milliseconds busy_limit,
                DoctorReport& report);

}  // namespace corvane::excel_batch
