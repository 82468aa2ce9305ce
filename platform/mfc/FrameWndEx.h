#pragma once
// The extended frame: docking panes (the menu bar, toolbars, the status
// bar) that dock on any side and float, the pane menu and the application
// object's state loading; up to the ids given, user-defined toolbars that
// the customisation creates, and the saved layout of the customised
// toolbars, written when the frame closes and read back when it loads.

#include "platform/mfc/FrameWnd.h"

#include <memory>
#include <vector>

class CBasePane;
class CMFCToolBar;

class CFrameWndEx : public CFrameWnd {
    DECLARE_DYNCREATE(CFrameWndEx)
public:
    CFrameWndEx();
    ~CFrameWndEx() override;

    // The base load, then the saved toolbar layout, then, for the main
    // frame, the keyboard manager's saved keys and the application's
    // LoadState.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Saves the toolbar layout of a loaded frame, then destroys it.
    BOOL DestroyWindow() override;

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

    // The user-defined toolbar at the index, in the order they were made;
    // null when there is none.
    CMFCToolBar* GetUserToolBarByIndex(int iIndex) const;
    // The toolbar ids that user-defined toolbars take, one each.
    // lpszRegEntry is not used: the layout lives in the workspace section.
    BOOL InitUserToolbars(LPCTSTR lpszRegEntry, UINT uiUserToolbarFirst, UINT uiUserToolbarLast);
    // Removes user-defined toolbar pToolBar; its id is free again. FALSE
    // when it is not one of the frame's user-defined toolbars.
    BOOL DeleteToolBar(CMFCToolBar* pToolBar);

    // Platform: writes the customised toolbars to the workspace section,
    // unless the saved layout was damaged and they are still the defaults it
    // was reset to: the damaged value stays until the user changes the layout.
    void SaveToolBarLayout();
    // Platform: rebuilds the customised toolbars from the workspace
    // section. A damaged saved layout is not restored at all, and the user is
    // told so.
    void LoadToolBarLayout();
    // Platform: writes the menu bar's items to the workspace section when
    // the user changed them, and removes them from it when they are the
    // resource's again.
    void SaveMenuLayout();
    // Platform: shows the menu bar's items saved in the workspace section.
    // A damaged saved value is not restored at all (the resource's menu
    // stays), and the user is told so; it stays saved until the user
    // changes the menu.
    void LoadMenuLayout();
    // Platform: gives the menu bar the items of the frame's menu resource
    // again, and forgets the saved ones.
    void ResetMenu();
    // Platform: TRUE when the menu bar's items differ from the resource's.
    BOOL IsMenuChanged() const;

    // Platform: whether command nID belongs to the frame: in its menu or on
    // a toolbar's resource.
    BOOL IsFrameCommand(UINT nID) const;
    // Platform: the resource id the frame was loaded with.
    UINT GetResourceID() const { return m_nIDHelp; }

    // Platform: the menu item that the pane list replaces; 0 without a pane
    // menu.
    UINT GetPaneMenuEntryID() const { return m_bPaneMenu ? m_uiViewToolbarsMenuEntryID : 0; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // The main frame hands its state to the application to save, then closes.
    afx_msg void OnClose();
    // Creates a user-defined toolbar named by lParam (a string; null for a
    // default name) with the first free id. The toolbar, or 0 when every id
    // is taken or no ids were given.
    afx_msg LRESULT OnToolbarCreateNew(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void FillPaneMenu();
    // A user-defined toolbar with id nID; null when it cannot be made.
    CMFCToolBar* CreateUserToolBar(UINT nID, const CString& strName);

    UINT m_uiCustomizeCmd = 0;
    CString m_strCustomizeLabel;
    UINT m_uiViewToolbarsMenuEntryID = 0;
    BOOL m_bPaneMenu = FALSE;
    UINT m_uiUserToolbarFirst = 0;
    UINT m_uiUserToolbarLast = 0;
    std::vector<std::unique_ptr<CMFCToolBar>> m_userToolBars;
    BOOL m_bLoaded = FALSE;
    // The encoded default layout while a damaged saved one is kept; empty
    // otherwise.
    std::vector<BYTE> m_damagedLayoutDefaults;
};

// The name of the workspace value that holds the saved toolbar layout.
inline constexpr const char* kToolBarLayoutEntry = "ToolBarLayout";
// The name of the workspace value that holds the menu bar's saved items.
inline constexpr const char* kMenuLayoutEntry = "MenuLayout";

// The registered message by which the customisation asks the frame for a new
// toolbar.
extern const UINT AFX_WM_CREATETOOLBAR;

// The number of a message registered under lpString: the same name gives the
// same number, from 0xC000 on.
UINT RegisterWindowMessage(LPCTSTR lpString);
