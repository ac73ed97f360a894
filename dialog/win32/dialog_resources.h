// Win32 (dialog/win32): resources the dialog's window takes from the module that holds it.
// Shared with the module's resource script, so plain C preprocessor only.
#pragma once

// frmAddIn's icon, 16 x 16 and 32 x 32 pixels in 16 colours.
#define IDI_FRMADDIN 101
// Image1's picture: a JPEG of 284 x 230 pixels, stretched over the window.
#define IDR_FRMADDIN_PICTURE 102
