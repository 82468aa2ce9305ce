#pragma once

#include "platform/mfc/VisualManagerOfficeXP.h"

// The Windows XP look: beige bars, blue selection and captions.
class CMFCVisualManagerWindows : public CMFCVisualManagerOfficeXP {
    DECLARE_DYNCREATE(CMFCVisualManagerWindows)

public:
    CMFCVisualManagerWindows() = default;
    ~CMFCVisualManagerWindows() override = default;

    kinetrope::looks::Look GetLook() const override;

    // Whether tabs are drawn in the XP theme's three-dimensional style. FALSE
    // until set; nothing in the framework resets it.
    static BOOL m_b3DTabsXPTheme;
};
