#pragma once
// A window of the framework. Its HWND names a layer window of the platform,
// whose messages arrive in WindowProc and are handed to the handlers of the
// message map, or to the default processing.

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Rect.h"
#include "platform/mfc/String.h"

#include <vector>

namespace mfc {
// Platform: the widget property that holds a window's role for screen
// readers (a QAccessible::Role); a widget without it gets Qt's own.
inline constexpr const char* kAccessibleRoleProperty = "accessibleRole";
} // namespace mfc

class CCreateContext;
class CDC;
class CRgn;

class CWnd : public CCmdTarget, public WindowProcedure {
    DECLARE_DYNCREATE(CWnd)
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // The framework window whose window is hWnd, or null.
    static CWnd* FromHandle(HWND hWnd);

    // Creates the window: a child of pParentWnd, or a top-level window when
    // it is null, placed at rect (in the parent's client coordinates). Sends
    // WM_CREATE; FALSE when PreCreateWindow or OnCreate refuses.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);

    // Sends WM_DESTROY, destroys the child windows, then the window, and
    // ends with PostNcDestroy (which deletes frames and views).
    virtual BOOL DestroyWindow();

    // May change the creation parameters; FALSE cancels the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void GetClientRect(LPRECT lpRect) const;
    // Places the window at x, y (the parent's client coordinates) with the
    // given size, all in device pixels.
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void ClientToScreen(LPPOINT lpPoint) const;
    virtual void SetWindowText(LPCTSTR lpszString);
    virtual void GetWindowText(CString& rString) const;
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    CWnd* GetParent() const { return m_pParentWnd; }
    UINT GetDlgCtrlID() const { return m_nID; }

    // Calls the window procedure at once.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Queues the message for the message loop.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Dispatches through the message map; FALSE when no entry handles it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // The window system's own processing of a message nobody handled.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Routes WM_COMMAND: the command id is LOWORD(wParam).
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Called last, after the window is gone.
    virtual void PostNcDestroy();
    // Lets a parent place a new child window's widget.
    virtual void OnChildCreated(CWnd* pChild);
    // The default processing of the message being handled.
    LRESULT Default();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    // One per WindowProc on the stack: tells it whether a handler deleted
    // the window object (frames and views delete themselves).
    struct DispatchGuard {
        bool deleted = false;
        DispatchGuard* outer = nullptr;
    };

    CWnd* m_pParentWnd = nullptr;
    UINT m_nID = 0;
    std::vector<CWnd*> m_children;
    CurrentMessage m_current;
    DispatchGuard* m_pGuard = nullptr;
};
