#pragma once
// Start-up of the common controls: the window system's widgets are always
// available here, so the call only checks its argument.

#include "platform/mfc/AfxDefs.h"

inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};

// TRUE for a structure of the right size.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
