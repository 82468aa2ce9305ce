#pragma once

#include "platform/mfc/VisualManager.h"

// The Office XP look: white menus with a framed blue selection, light toolbars.
class CMFCVisualManagerOfficeXP : public CMFCVisualManager {
    DECLARE_DYNCREATE(CMFCVisualManagerOfficeXP)

public:
    CMFCVisualManagerOfficeXP() = default;
    ~CMFCVisualManagerOfficeXP() override = default;

    kinetrope::looks::Look GetLook() const override;
};
