// The ribbon's callbacks, which the host invokes by name through the IDispatch of the object
// that gave it IRibbonExtensibility: their dispatch ids, and the one way of invoking them.
#pragma once

#include <oaidl.h>
#include <ocidl.h>

#include "host/com/com_ptr.h"

namespace corvane::addin::com {

// What the callbacks do; the add-in object implements them.
class RibbonCallbacks {
 public:
  virtual ~RibbonCallbacks() = default;
  // onAction of the Corvane button.
  virtual void RibbonButton_OnAction() = 0;
  // getImage of the Corvane button: its picture.
  virtual host::com::ComPtr<IPictureDisp> RibbonButton_GetImage() = 0;
};

// Apart from every id of _Connect and of IRibbonExtensibility.
inline constexpr DISPID kRibbonButtonOnActionId = 0x00010001;
inline constexpr DISPID kRibbonButtonGetImageId = 0x00010002;

// The id of a callback's name, compared without regard to case; DISPID_UNKNOWN for any other.
DISPID RibbonCallbackId(const wchar_t* name);
bool IsRibbonCallbackId(DISPID id);

// GetIDsOfNames for the callbacks, for a name its caller does not know itself: names[0] a
// callback gives its id in ids[0] (S_OK; with argument names, which the callbacks have none
// of, DISP_E_UNKNOWNNAME). Anything else: every id DISPID_UNKNOWN and DISP_E_UNKNOWNNAME.
HRESULT RibbonCallbackIds(LPOLESTR* names, UINT count, DISPID* ids);

// IDispatch::Invoke of callback id: a method with one argument, the ribbon's control (which
// neither callback reads). getImage puts the picture in result as VT_DISPATCH. A failure
// inside becomes DISP_E_EXCEPTION with its description in excep_info; nothing is thrown.
HRESULT InvokeRibbonCallback(RibbonCallbacks& callbacks, DISPID id, WORD flags, DISPPARAMS* params,
                             VARIANT* result, EXCEPINFO* excep_info, UINT* argument_error) noexcept;

}  // namespace corvane::addin::com
