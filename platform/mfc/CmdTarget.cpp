/*
 * Answers a command from the message map of the object's own class. OnCmdMsg looks up the entry
 * for the ID and code, then either names this object as the target or calls the handler.
 */
#include "platform/mfc/CmdTarget.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/WaitCursor.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const AFX_MSGMAP_ENTRY* entry = AfxFindCommandEntry(GetMessageMap(), nID, nCode);
    if (!entry)
        return FALSE;
    // Tested before either call below, so a query never runs the handler.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
        // The CCmdUI travels as the LPARAM, where the update handler records its state.
        entry->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra));
        return TRUE;
    }
    entry->pfn(this, nID, 0);
    return TRUE;
}

void CCmdTarget::BeginWaitCursor()
{
    AfxBeginWaitCursor();
}

void CCmdTarget::EndWaitCursor()
{
    AfxEndWaitCursor();
}
