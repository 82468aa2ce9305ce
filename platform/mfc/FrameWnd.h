#pragma once
// A frame window: the top-level window that holds a view as its client,
// loads its menu, accelerators, icon and title from one resource id, routes
// commands (active view, its document, the frame, the application) and keeps
// the state of its menu items and buttons current through update handlers.

#include "platform/mfc/Wnd.h"

#include <map>
#include <memory>

class CCmdUI;
class CDocument;
class CView;
class QMainWindow;
class QAction;

namespace mfc {
class FrameHost;
}

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window from resource nIDResource (menu, accelerator
    // table, icon, title from the document template string) with the view
    // that pContext names.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL DestroyWindow() override;

    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* pViewNew);
    CDocument* GetActiveDocument() const;

    // Makes the frame ready for its document and shows it when bMakeVisible.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // Sets the caption: document title, " - ", application title.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    void EnableDocking(DWORD dwDockStyle);
    // Places the bars and the view; a view of a frame not yet shown hears
    // its size at once.
    void RecalcLayout();

    // The prompt of a command: the first line of its string.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    // Shows a text in the status bar's message pane ("Ready" for null).
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);

    // Platform: runs the update handler of every command shown in the
    // frame's menus and bars and applies the result.
    void UpdateCommandUI();
    // Platform: runs the update of one command through the frame's routing;
    // the result says whether it is enabled.
    BOOL IsCommandEnabled(UINT nID);
    // Platform: sends command nID through the frame's routing if it is
    // enabled; FALSE when it is disabled or nobody handles it.
    BOOL ExecuteCommand(UINT nID);

    // Platform: the window system's main window inside the frame, which
    // holds the bars and the view.
    QMainWindow* GetMainWindow() const;
    // Platform: the one action of a command, shared by its menu item and
    // toolbar buttons; created on first use.
    QAction* GetCommandAction(UINT nID);

    // Platform: the window-system side of the frame; null before OnCreate.
    mfc::FrameHost* GetHost() const { return m_pHost.get(); }

protected:
    // Creates the view that pContext names as the frame's client.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    void OnChildCreated(CWnd* pChild) override;
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg void OnToggleStatusBar();

    UINT m_nIDHelp = 0;

    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<mfc::FrameHost> m_pHost;
    CView* m_pActiveView = nullptr;
    CString m_strTitle;
};
