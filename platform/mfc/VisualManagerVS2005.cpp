/*
 * Supplies the Visual Studio 2005 look, replacing the inherited Office 2003 one.
 */
#include "platform/mfc/VisualManagerVS2005.h"

IMPLEMENT_DYNCREATE(CMFCVisualManagerVS2005, CMFCVisualManagerOffice2003)

kinetrope::looks::Look CMFCVisualManagerVS2005::GetLook() const
{
    return kinetrope::looks::Look::VisualStudio2005;
}
