#pragma once
// Popup menus of the framework.

#include "platform/mfc/AfxDefs.h"

class CMFCPopupMenu {
public:
    // Whether opening a menu of the menu bar takes the keyboard focus.
    static void SetForceMenuFocus(BOOL bValue);
    static BOOL GetForceMenuFocus();

    // How popup menus open.
    enum ANIMATION_TYPE { NO_ANIMATION = 0, UNFOLD, SLIDE, FADE, SYSTEM_DEFAULT_ANIMATION };
    // Unfold and slide both roll the menu out from where it opens; fade
    // blends it in.
    static void SetAnimationType(ANIMATION_TYPE type);
    static ANIMATION_TYPE GetAnimationType(BOOL bNoSystem = FALSE);
};
