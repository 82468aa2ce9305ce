#pragma once
// Popup menus of the framework.

#include "platform/mfc/AfxDefs.h"

class CMFCPopupMenu {
public:
    // Whether opening a menu of the menu bar takes the keyboard focus.
    static void SetForceMenuFocus(BOOL bValue);
    static BOOL GetForceMenuFocus();
};
