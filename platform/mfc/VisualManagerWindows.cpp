/*
 * Supplies the Windows XP look and holds the process-wide flag for three-dimensional tabs.
 */
#include "platform/mfc/VisualManagerWindows.h"

IMPLEMENT_DYNCREATE(CMFCVisualManagerWindows, CMFCVisualManagerOfficeXP)

BOOL CMFCVisualManagerWindows::m_b3DTabsXPTheme = FALSE;

kinetrope::looks::Look CMFCVisualManagerWindows::GetLook() const
{
    return kinetrope::looks::Look::WindowsXP;
}
