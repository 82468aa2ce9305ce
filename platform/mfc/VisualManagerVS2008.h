#pragma once

#include "platform/mfc/VisualManagerVS2005.h"

// The look of the 2008 development environment: blue-grey gradients.
class CMFCVisualManagerVS2008 : public CMFCVisualManagerVS2005 {
    DECLARE_DYNCREATE(CMFCVisualManagerVS2008)

public:
    CMFCVisualManagerVS2008() = default;
    ~CMFCVisualManagerVS2008() override = default;

    kinetrope::looks::Look GetLook() const override;
};
