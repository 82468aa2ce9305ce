#pragma once

#include "platform/mfc/VisualManagerOfficeXP.h"

// The Office 2003 look: blue gradient bars, amber button highlights.
class CMFCVisualManagerOffice2003 : public CMFCVisualManagerOfficeXP {
    DECLARE_DYNCREATE(CMFCVisualManagerOffice2003)

public:
    CMFCVisualManagerOffice2003() = default;
    ~CMFCVisualManagerOffice2003() override = default;

    kinetrope::looks::Look GetLook() const override;
};
