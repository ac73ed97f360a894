// A stand-in for the windows of Excel 2013 and later: every open workbook has a top-level window
// of its own (class "XLMAIN"), Application.Hwnd is the active workbook's, and closing a workbook
// destroys its window with every window attached to it.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "excel_main_window.h"
#include "host/variant.h"
#include "sim/sim.h"

namespace corvane::test_support {

class WorkbookWindows {
 public:
  explicit WorkbookWindows(sim::Excel& excel);
  WorkbookWindows(const WorkbookWindows&) = delete;
  WorkbookWindows& operator=(const WorkbookWindows&) = delete;
  ~WorkbookWindows();

  // The application to hand to the add-in: the substitute's, with Hwnd answered as above.
  host::Object Application() const { return application_; }
  // The window of an open workbook (made when first asked for), or, for "", the frame Excel
  // shows while no workbook is open.
  HWND WindowOf(const std::string& workbook_name);
  // Application.Hwnd now.
  HWND ActiveWindow();
  // Closes the workbook without saving, as the user closing its window does.
  void CloseWorkbook(const std::string& workbook_name);
  // Destroys the windows of workbooks that are no longer open.
  void Forget();

 private:
  sim::Excel& excel_;
  host::Object application_;
  std::map<std::string, std::unique_ptr<ExcelMainWindow>> windows_;
  int opened_ = 0;
};

}  // namespace corvane::test_support
