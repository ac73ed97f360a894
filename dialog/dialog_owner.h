// What the dialog needs from the add-in object that shows it (its myConnect).
#pragma once

#include "host/variant.h"

namespace corvane::dialog {

class DialogOwner {
 public:
  virtual ~DialogOwner() = default;
  // The host application object held since connection (Nothing before and after).
  virtual host::Object OfficeApp() = 0;
  // Marks the dialog as no longer displayed and unloads it; never throws.
  virtual void Hide() = 0;
};

}  // namespace corvane::dialog
