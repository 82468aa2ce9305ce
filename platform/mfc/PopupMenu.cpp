#include "platform/mfc/PopupMenu.h"

namespace {
BOOL g_forceMenuFocus = TRUE;
}

void CMFCPopupMenu::SetForceMenuFocus(BOOL bValue)
{
    g_forceMenuFocus = bValue;
}

BOOL CMFCPopupMenu::GetForceMenuFocus()
{
    return g_forceMenuFocus;
}
