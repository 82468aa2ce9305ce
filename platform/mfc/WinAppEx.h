#pragma once
// The extended application object: integer settings of the workspace
// section, the context-menu, keyboard and tooltip managers and the hooks
// around loading the main frame's saved state.

#include "platform/mfc/ContextMenuManager.h"
#include "platform/mfc/KeyboardManager.h"
#include "platform/mfc/TooltipManager.h"
#include "platform/mfc/WinApp.h"

#include <memory>
#include <string>

class CFrameWndEx;

class CWinAppEx : public CWinApp {
    DECLARE_DYNAMIC(CWinAppEx)
public:
    explicit CWinAppEx(BOOL bResourceSmartUpdate = FALSE);
    ~CWinAppEx() override;

    // Settings of the "Workspace" section: nDefault when absent or not an
    // integer.
    int GetInt(LPCTSTR lpszEntry, int nDefault = 0);
    BOOL WriteInt(LPCTSTR lpszEntry, int nValue);

    BOOL InitContextMenuManager();
    BOOL InitKeyboardManager();
    BOOL InitTooltipManager();
    CContextMenuManager* GetContextMenuManager() { return m_pContextMenuManager.get(); }
    // Null until InitKeyboardManager.
    CKeyboardManager* GetKeyboardManager() { return m_pKeyboardManager.get(); }
    CTooltipManager* GetTooltipManager() { return m_pTooltipManager.get(); }

    void EnableTaskbarInteraction(BOOL bEnable = TRUE) { m_bTaskbarInteraction = bEnable; }
    BOOL IsResourceSmartUpdate() const { return m_bResourceSmartUpdate; }

    // Called by the main frame once it is loaded: PreLoadState, then the
    // saved state, then LoadCustomState. A damaged saved state is not
    // applied, and the user is told so.
    virtual BOOL LoadState(CFrameWndEx* pFrame);
    // Called by the main frame as it closes: PreSaveState, then the state is
    // saved, then SaveCustomState. A damaged saved state stays as it is
    // while the user has not changed the window and bars from the defaults.
    virtual BOOL SaveState(CFrameWndEx* pFrame);
    // Called before the main frame's state is loaded.
    virtual void PreLoadState();
    // The application's own state, loaded after and saved before the
    // frame's; none by default.
    virtual void LoadCustomState();
    virtual void PreSaveState();
    virtual void SaveCustomState();

    int ExitInstance() override;

private:
    BOOL m_bResourceSmartUpdate;
    BOOL m_bTaskbarInteraction = TRUE;
    std::unique_ptr<CContextMenuManager> m_pContextMenuManager;
    std::unique_ptr<CKeyboardManager> m_pKeyboardManager;
    std::unique_ptr<CTooltipManager> m_pTooltipManager;
    // The default workspace while a damaged saved one is kept; empty
    // otherwise.
    std::string m_damagedWorkspaceDefaults;
};
