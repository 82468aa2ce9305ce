#pragma once
// Kinetrope's own resource and command ids. The framework's standard ids
// (ID_FILE_NEW, ID_APP_ABOUT, AFX_IDS_APP_TITLE, ...) come with
// platform/win32/AfxRes.h, included here so that one header names them all.

#include "platform/win32/AfxRes.h"

// Dialogs.
inline constexpr UINT IDD_ABOUT = 100;

// Strings.
inline constexpr UINT IDS_OLE_INIT_FAILED = 100;
inline constexpr UINT IDS_TOOLBAR_NAME = 124;
inline constexpr UINT IDS_CUSTOMIZE_LABEL = 125;
inline constexpr UINT IDS_EDIT_MENU_NAME = 306;

// Menus, toolbars, bitmaps, icon, accelerators and the document template string.
inline constexpr UINT IDR_EDIT_POPUP = 119;
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDR_MAINFRAME_HICOLOR = 129;

// Commands.
inline constexpr UINT ID_CUSTOMIZE_TOOLBARS = 126;
inline constexpr UINT ID_LOOK_WINDOWS_2000 = 205;
inline constexpr UINT ID_LOOK_OFFICE_XP = 206;
inline constexpr UINT ID_LOOK_WINDOWS_XP = 207;
inline constexpr UINT ID_LOOK_OFFICE_2003 = 208;
inline constexpr UINT ID_LOOK_VS_2005 = 209;
inline constexpr UINT ID_LOOK_VS_2008 = 210;
inline constexpr UINT ID_LOOK_OFFICE_2007_BLUE = 215;
inline constexpr UINT ID_LOOK_OFFICE_2007_BLACK = 216;
inline constexpr UINT ID_LOOK_OFFICE_2007_SILVER = 217;
inline constexpr UINT ID_LOOK_OFFICE_2007_AQUA = 218;
inline constexpr UINT ID_LOOK_WINDOWS_7 = 219;
inline constexpr UINT ID_CONTROL_ANIMATE = 32771;
inline constexpr UINT ID_CONTROL_PATH_WALK = 32773;
