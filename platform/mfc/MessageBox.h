#pragma once
// Message boxes of the application, titled with the application's title.

#include "platform/mfc/AfxDefs.h"

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;

// Shows the text modally with an OK button, and the exclamation icon when
// nType asks for it; IDOK, or IDCANCEL when the box was closed otherwise.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with string nIDPrompt of the module's string table.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
