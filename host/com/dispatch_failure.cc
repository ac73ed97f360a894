#include "host/com/dispatch_failure.h"

#include "host/com/hresult_text.h"
#include "host/com/unique_bstr.h"

namespace corvane::host::com {

AutomationError InvokeFailure(HRESULT result, EXCEPINFO& excep_info) {
  if (result == DISP_E_EXCEPTION && excep_info.pfnDeferredFillIn != nullptr)
    excep_info.pfnDeferredFillIn(&excep_info);
  UniqueBstr source = UniqueBstr::Adopt(excep_info.bstrSource);
  UniqueBstr description = UniqueBstr::Adopt(excep_info.bstrDescription);
  UniqueBstr help_file = UniqueBstr::Adopt(excep_info.bstrHelpFile);
  excep_info.bstrSource = excep_info.bstrDescription = excep_info.bstrHelpFile = nullptr;
  if (result != DISP_E_EXCEPTION)
    return AutomationError::FromHresult(static_cast<uint32_t>(result), DescribeHresult(result));

  const HRESULT code = excep_info.scode != 0 ? excep_info.scode : DISP_E_EXCEPTION;
  const int32_t number =
      excep_info.wCode != 0 ? excep_info.wCode : ErrNumberFromHresult(static_cast<uint32_t>(code));
  std::string text = description.ToUtf8();
  if (text.empty()) text = DescribeHresult(code);
  return AutomationError(number, std::move(text));
}

}  // namespace corvane::host::com
