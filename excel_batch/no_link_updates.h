// The run re-opens the first save of its workbook with Workbooks.Open(Filename) alone, as the
// button does in a user's Excel, where Excel may ask whether to update the workbook's links.
// An Excel started for a batch shows that question to nobody and waits for good.
#pragma once

#include "host/dispatch.h"

namespace corvane::excel_batch {

// The application, every object reached from it wrapped: a Workbooks.Open given the file name
// only gets UpdateLinks:=0 as well (links not updated, nothing asked). An Open with more
// arguments is passed on as it is.
host::Object WithoutLinkUpdatesOnOpen(host::Object application);

}  // namespace corvane::excel_batch
