#pragma once
// The extended frame: docking panes (the menu bar, toolbars, the status
// bar) that dock on any side and float, the pane menu and the application
// object's state loading.

#include "platform/mfc/FrameWnd.h"

class CBasePane;
class CMFCToolBar;

inline constexpr DWORD AFX_DEFAULT_DOCKING_PANE_STYLE = 0;

class CFrameWndEx : public CFrameWnd {
    DECLARE_DYNCREATE(CFrameWndEx)
public:
    CFrameWndEx();
    ~CFrameWndEx() override;

    // The base load, then the application's LoadState.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Puts a pane that allows docking into the frame's dock area.
    void DockPane(CBasePane* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Lets the frame's pane menu (right-click on a bar, and the View menu
    // item with uiViewToolbarsMenuEntryID) show and hide every pane, and
    // end with lpszCustomizeText for uiCustomizeCmd when bEnableMenu.
    void EnablePaneMenu(BOOL bEnable, UINT uiCustomizeCmd, const CString& strCustomizeLabel,
                        UINT uiViewToolbarsMenuEntryID, BOOL bContextMenuShowsToolbarsOnly = FALSE,
                        BOOL bViewMenuShowsToolbarsOnly = FALSE);
    // Panes may hide at the frame's edges in dwDockStyle; accepted.
    BOOL EnableAutoHidePanes(DWORD dwDockStyle);

    // The user-defined toolbar at the index; null when there is none.
    CMFCToolBar* GetUserToolBarByIndex(int iIndex) const;
    // The toolbar ids that user-defined toolbars take.
    BOOL InitUserToolbars(LPCTSTR lpszRegEntry, UINT uiUserToolbarFirst, UINT uiUserToolbarLast);

    BOOL IsPaneMenuEnabled() const { return m_bPaneMenu; }
    DWORD GetAutoHideStyle() const { return m_dwAutoHideStyle; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // The main frame hands its state to the application to save, then closes.
    afx_msg void OnClose();
    afx_msg LRESULT OnToolbarCreateNew(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void FillPaneMenu();

    BOOL m_bPaneMenu = FALSE;
    UINT m_uiCustomizeCmd = 0;
    CString m_strCustomizeLabel;
    UINT m_uiViewToolbarsMenuEntryID = 0;
    UINT m_uiUserToolbarFirst = 0;
    UINT m_uiUserToolbarLast = 0;
    DWORD m_dwAutoHideStyle = 0;
};

// The registered message by which the customisation asks the frame for a new
// toolbar.
extern const UINT AFX_WM_CREATETOOLBAR;

// The number of a message registered under lpString: the same name gives the
// same number, from 0xC000 on.
UINT RegisterWindowMessage(LPCTSTR lpString);
