#pragma once
// The main frame: the program's top-level window around the animation view,
// with the dockable menu bar, the standard toolbar and the status bar, and
// the application look, and the customisation of its toolbars.

#include "platform/mfc/Mfc.h"
#include "platform/mfc/ToolBarImages.h"

class CMainFrame : public CFrameWndEx {
    DECLARE_DYNCREATE(CMainFrame)
public:
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    // The bars, for the shell's own checks.
    CMFCMenuBar& GetMenuBarPane() { return m_menuBar; }
    CMFCToolBar& GetToolBarPane() { return m_toolBar; }
    CMFCStatusBar& GetStatusBarPane() { return m_statusBar; }

protected:
    // Reads the stored application look (default: the 2008 development
    // environment's).
    CMainFrame() noexcept;

    CMFCMenuBar m_menuBar;
    CMFCToolBar m_toolBar;
    CMFCStatusBar m_statusBar;
    CMFCToolBarImages m_userImages;

    // Builds the bars around the view and applies the look; -1 when a bar
    // cannot be made.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Switches the whole program to look id and stores the choice.
    afx_msg void OnApplicationLook(UINT id);
    // The radio mark on the current look's menu item.
    afx_msg void OnUpdateApplicationLook(CCmdUI* pCmdUI);
    // Opens the toolbar customisation dialog, modeless.
    afx_msg void OnCustomize();
    // Makes the user-defined toolbar the customisation asked for and gives
    // it the customise button; the toolbar, or 0 when none was made.
    afx_msg LRESULT OnToolbarCreateNew(WPARAM wp, LPARAM lp);

    DECLARE_MESSAGE_MAP()
};
