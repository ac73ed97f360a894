// The members of Excel that a program which starts Excel for a batch of workbooks uses, and
// the add-in never does: the Application's visibility, macro trust and Quit, and opening a
// workbook with nothing asked or run.
#pragma once

#include <string>
#include <vector>

#include "host/excel.h"

namespace corvane::host {

// msoAutomationSecurity: opening a file by automation never runs its macros with ForceDisable.
inline constexpr int32_t msoAutomationSecurityForceDisable = 3;
// Workbooks.Open's UpdateLinks: external references are not updated and nothing is asked.
inline constexpr int32_t kDoNotUpdateLinks = 0;

// The Application of an Excel this program started.
class BatchApplication : public Application {
 public:
  using Application::Application;

  void SetVisible(bool visible) const;
  void SetAutomationSecurity(int32_t value) const;
  // Workbooks.Open(Filename, UpdateLinks:=0, ReadOnly:=False, Password:=password,
  // WriteResPassword:=password, IgnoreReadOnlyRecommended:=True, Notify:=False,
  // AddToMru:=False): no link update, no question about a read-only recommendation, no
  // notification queue, no entry in the recent files. Without a password Excel would ask for
  // that of a workbook with one, and wait; with a wrong one it fails with 1004. read_only opens
  // it with ReadOnly:=True instead, for a look that must not be able to change the file.
  Workbook OpenQuietly(const std::string& file_name, const std::string& password,
                       bool read_only = false) const;
  // The open workbooks, in Excel's order.
  std::vector<Workbook> OpenWorkbooks() const;
  void Quit() const;
};

}  // namespace corvane::host
