/*
 * Supplies the Office XP look for the base manager's ApplyLook.
 */
#include "platform/mfc/VisualManagerOfficeXP.h"

IMPLEMENT_DYNCREATE(CMFCVisualManagerOfficeXP, CMFCVisualManager)

kinetrope::looks::Look CMFCVisualManagerOfficeXP::GetLook() const
{
    return kinetrope::looks::Look::OfficeXP;
}
