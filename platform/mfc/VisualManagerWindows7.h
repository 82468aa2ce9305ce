/*
 * Declares a manager that differs from the Windows XP one only in the look it returns to
 * ApplyLook.
 */
#pragma once

#include "platform/mfc/VisualManagerWindows.h"

// The Windows 7 look: light, glassy blue-white surfaces.
class CMFCVisualManagerWindows7 : public CMFCVisualManagerWindows {
    DECLARE_DYNCREATE(CMFCVisualManagerWindows7)

public:
    CMFCVisualManagerWindows7() = default;
    ~CMFCVisualManagerWindows7() override = default;

    kinetrope::looks::Look GetLook() const override;
};
