/*
 * Supplies the Visual Studio 2008 look, replacing the inherited 2005 one.
 */
#include "platform/mfc/VisualManagerVS2008.h"

IMPLEMENT_DYNCREATE(CMFCVisualManagerVS2008, CMFCVisualManagerVS2005)

kinetrope::looks::Look CMFCVisualManagerVS2008::GetLook() const
{
    return kinetrope::looks::Look::VisualStudio2008;
}
