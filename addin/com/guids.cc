// Defines the GUIDs declared by corvane.idl, once for the module.
#include <windows.h>
#include <ole2.h>

#include <initguid.h>

#include "corvane_idl.h"
