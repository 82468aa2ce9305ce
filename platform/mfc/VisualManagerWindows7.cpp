/*
 * Supplies the Windows 7 look, replacing the inherited Windows XP one.
 */
#include "platform/mfc/VisualManagerWindows7.h"

IMPLEMENT_DYNCREATE(CMFCVisualManagerWindows7, CMFCVisualManagerWindows)

kinetrope::looks::Look CMFCVisualManagerWindows7::GetLook() const
{
    return kinetrope::looks::Look::Windows7;
}
