#include "platform/mfc/VisualManagerOffice2007.h"

IMPLEMENT_DYNCREATE(CMFCVisualManagerOffice2007, CMFCVisualManagerOffice2003)

CMFCVisualManagerOffice2007::Style CMFCVisualManagerOffice2007::m_Style = Office2007_LunaBlue;

BOOL CMFCVisualManagerOffice2007::SetStyle(Style style, LPCTSTR lpszPath)
{
    if (lpszPath != nullptr)
        return FALSE;
    m_Style = style;
    // The current manager's colours are those of the style it was applied
    // with; a new style shows at once, as after a redraw of the frame.
    if (CMFCVisualManager* current = CurrentInstance();
        current != nullptr && current->IsKindOf(RUNTIME_CLASS(CMFCVisualManagerOffice2007)))
        static_cast<CMFCVisualManagerOffice2007*>(current)->ApplyLook();
    return TRUE;
}

CMFCVisualManagerOffice2007::Style CMFCVisualManagerOffice2007::GetStyle()
{
    return m_Style;
}

kinetrope::looks::Look CMFCVisualManagerOffice2007::GetLook() const
{
    switch (m_Style) {
    case Office2007_ObsidianBlack: return kinetrope::looks::Look::Office2007Black;
    case Office2007_Aqua: return kinetrope::looks::Look::Office2007Aqua;
    case Office2007_Silver: return kinetrope::looks::Look::Office2007Silver;
    case Office2007_LunaBlue: break;
    }
    return kinetrope::looks::Look::Office2007Blue;
}
