// Defines the GUIDs declared by corvane.idl, once for the module. The system's own GUIDs are
// declared before initguid.h, so only corvane.idl's are defined here.
// clang-format off
#include <windows.h>
#include <initguid.h>
// clang-format on

#include "corvane_idl.h"
