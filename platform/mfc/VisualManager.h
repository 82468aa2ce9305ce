#pragma once
// The visual manager: the object that gives every bar, menu and dialog of the
// program its look. One manager is current at a time; choosing another applies
// its look to the whole program at once.

#include "platform/mfc/Object.h"
#include "platform/mfc/looks/Look.h"

// The base manager, drawing the classic Windows 2000 look.
class CMFCVisualManager : public CObject {
    DECLARE_DYNCREATE(CMFCVisualManager)

public:
    CMFCVisualManager() = default;
    ~CMFCVisualManager() override = default;

    // Makes a new object of pRTI the current manager and applies its look to
    // the whole program; the previous manager is destroyed. A null class or one
    // that is not a visual manager changes nothing.
    static void SetDefaultManager(CRuntimeClass* pRTI);

    // The current manager; a base manager is created and applied when none is.
    static CMFCVisualManager* GetInstance();

    // The look this manager draws.
    virtual kinetrope::looks::Look GetLook() const;

protected:
    // Applies this manager's look to the whole program (no-op without a Qt
    // application). Called when the manager becomes current.
    void ApplyLook() const;

    // The current manager, or null; for managers that restyle themselves.
    static CMFCVisualManager* CurrentInstance();
};
