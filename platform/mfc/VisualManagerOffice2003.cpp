/*
 * Supplies the Office 2003 look, which the base manager's ApplyLook applies.
 */
#include "platform/mfc/VisualManagerOffice2003.h"

IMPLEMENT_DYNCREATE(CMFCVisualManagerOffice2003, CMFCVisualManagerOfficeXP)

kinetrope::looks::Look CMFCVisualManagerOffice2003::GetLook() const
{
    return kinetrope::looks::Look::Office2003;
}
