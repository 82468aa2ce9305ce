#pragma once
// The user-interface item of one command (a menu item, a toolbar button, a
// status pane) while its update handler decides its state. The state asked
// for is recorded here; the item that asked applies it.

#include "platform/mfc/AfxDefs.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CMenu* m_pMenu = nullptr;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;

    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    // A check shown as a radio mark.
    virtual void SetRadio(BOOL bOn = TRUE);

    // Routes the update to pTarget; when no update handler called Enable and
    // bDisableIfNoHndler is set, the item is enabled exactly when some target
    // handles the command. TRUE when an update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // The state asked for during the update.
    BOOL IsEnabled() const { return m_bEnabled; }
    BOOL IsCheckChanged() const { return m_bCheckChanged; }
    int GetCheck() const { return m_nCheck; }
    BOOL IsRadio() const { return m_bRadio; }

private:
    BOOL m_bEnabled = TRUE;
    BOOL m_bCheckChanged = FALSE;
    int m_nCheck = 0;
    BOOL m_bRadio = FALSE;
};
