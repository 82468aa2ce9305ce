#pragma once

#include "platform/mfc/VisualManagerOffice2003.h"

// The look of the 2005 development environment: beige and grey-gold gradients.
class CMFCVisualManagerVS2005 : public CMFCVisualManagerOffice2003 {
    DECLARE_DYNCREATE(CMFCVisualManagerVS2005)

public:
    CMFCVisualManagerVS2005() = default;
    ~CMFCVisualManagerVS2005() override = default;

    kinetrope::looks::Look GetLook() const override;
};
