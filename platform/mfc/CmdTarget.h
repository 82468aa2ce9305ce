#pragma once
// The base of every object that receives commands: it answers command
// routing from its message map.

#include "platform/mfc/MessageMap.h"
#include "platform/mfc/Object.h"

// Filled by OnCmdMsg when asked only whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Handles command nID with notification nCode (CN_COMMAND, or
    // CN_UPDATE_COMMAND_UI with pExtra the CCmdUI) from this object's message
    // map; TRUE when a handler took it. With pHandlerInfo it only reports
    // whether a handler exists and names its target. Routing classes extend
    // it to pass the command on.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The wait cursor for the whole application, counted.
    void BeginWaitCursor();
    void EndWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
