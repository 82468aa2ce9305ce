#pragma once

#include "platform/mfc/VisualManagerOffice2003.h"

// The Office 2007 look in one of four colour styles. The style is process-wide
// and kept when the manager changes.
class CMFCVisualManagerOffice2007 : public CMFCVisualManagerOffice2003 {
    DECLARE_DYNCREATE(CMFCVisualManagerOffice2007)

public:
    enum Style {
        Office2007_LunaBlue = 0,
        Office2007_ObsidianBlack = 1,
        Office2007_Aqua = 2,
        Office2007_Silver = 3,
    };

    CMFCVisualManagerOffice2007() = default;
    ~CMFCVisualManagerOffice2007() override = default;

    // Selects the colour style (LunaBlue until set). lpszPath names a library
    // of style resources; none exist on this platform, so any path fails:
    // FALSE and the style stays. When this manager is current its look is
    // applied again at once.
    static BOOL SetStyle(Style style, LPCTSTR lpszPath = nullptr);

    // The selected colour style.
    static Style GetStyle();

    kinetrope::looks::Look GetLook() const override;

private:
    static Style m_Style;
};
