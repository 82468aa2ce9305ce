/*
 * Ties CWnd objects to the platform's layer windows and carries them through creation, message
 * dispatch and destruction. Create makes the layer, links the object to its parent and sends
 * WM_CREATE. Messages enter at WindowProc, go through OnWndMsg to the message map, and reach
 * DefWindowProc when nothing there takes them. DestroyWindow takes the window down and ends in
 * PostNcDestroy, where an object may delete itself. Because a handler can thus delete its own
 * window, WindowProc keeps a chain of guards on the stack for the destructor to mark.
 */
#include "platform/mfc/Wnd.h"

#include "platform/mfc/CreateContext.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "platform/win32/LayerWindow.h"
#include "platform/win32/MessageQueue.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

win32::LayerWindow* Layer(HWND hWnd)
{
    return win32::LayerWindow::FromHandle(hWnd);
}

// A window's role for screen readers, where it has one: Qt takes a plain
// widget for an unnamed filler, a top-level one included.
QAccessibleInterface* WindowAccessible(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    const QVariant role = widget ? widget->property(mfc::kAccessibleRoleProperty) : QVariant();
    // Null passes the object on, so Qt falls back to its own choice of interface.
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

// The extent from low to high as Windows computes it, modulo 2^32: the
// default rectangle (CW_USEDEFAULT to 0) has the extent CW_USEDEFAULT, which
// asks for the default size, and no rectangle overflows.
int Extent(LONG low, LONG high)
{
    return static_cast<int>(static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low));
}

} // namespace

CWnd::~CWnd()
{
    // Marks every WindowProc still running on this object, nested ones included, so that none of
    // them touches a member after the deletion.
    for (DispatchGuard* guard = m_pGuard; guard; guard = guard->outer)
        guard->deleted = true;
    if (m_pParentWnd)
        std::erase(m_pParentWnd->m_children, this);
    for (CWnd* child : m_children)
        child->m_pParentWnd = nullptr;
    // Destroyed without DestroyWindow: the window goes silently.
    if (auto* layer = Layer(m_hWnd))
        layer->Destroy();
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    auto* layer = Layer(hWnd);
    // A layer's procedure need not be a CWnd; the cast then gives null.
    return layer ? dynamic_cast<CWnd*>(layer->Procedure()) : nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs;
    cs.lpCreateParams = pContext;
    cs.hMenu = nID;
    cs.hwndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = Extent(rect.left, rect.right);
    cs.cy = Extent(rect.top, rect.bottom);
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    // Asked before any window exists, so a refusal leaves nothing to clean up. Of the changes made
    // to cs, the name, position, size and WS_VISIBLE are applied below; parent and id still come
    // from the arguments.
    if (!PreCreateWindow(cs))
        return FALSE;

    static const bool accessibleRoles = (QAccessible::installFactory(WindowAccessible), true);
    (void)accessibleRoles;
    auto* layer = new win32::LayerWindow(pParentWnd ? Layer(pParentWnd->m_hWnd) : nullptr);
    // A top-level window is a frame to screen readers, named by its caption.
    if (!pParentWnd)
        layer->setProperty(mfc::kAccessibleRoleProperty, static_cast<int>(QAccessible::Window));
    if (cs.lpszName)
        layer->setWindowTitle(QString::fromUtf8(cs.lpszName));
    // An empty or default extent leaves the geometry to Qt. Otherwise device pixels are converted
    // to Qt's units: at a ratio of 1.5, a width of 300 becomes 200.
    if (cs.cx > 0 && cs.cy > 0 && cs.x != CW_USEDEFAULT && cs.cx != CW_USEDEFAULT) {
        const qreal ratio = layer->devicePixelRatioF();
        layer->setGeometry(qRound(cs.x / ratio), qRound(cs.y / ratio), qRound(cs.cx / ratio),
                           qRound(cs.cy / ratio));
    }
    // The handle and the parent link are in place before WM_CREATE, so its handler can already use
    // the window and create children in it.
    m_hWnd = layer->Handle();
    m_nID = nID;
    m_pParentWnd = pParentWnd;
    if (pParentWnd)
        pParentWnd->m_children.push_back(this);
    layer->SetProcedure(this);

    // DestroyWindow may delete this object through PostNcDestroy, so no member is used after it.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (pParentWnd)
        pParentWnd->OnChildCreated(this);
    // A top-level window stays hidden here even with WS_VISIBLE; it appears through ShowWindow.
    if ((cs.style & WS_VISIBLE) && pParentWnd)
        layer->show();
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    SendMessage(WM_DESTROY);
    // Children go after their parent heard WM_DESTROY, as on Windows.
    const std::vector<CWnd*> children = m_children;
    // Walks a copy, because a child removes itself from m_children as it is destroyed.
    for (CWnd* child : children)
        child->DestroyWindow();

    if (auto* layer = Layer(m_hWnd))
        layer->Destroy();
    // With the handle null, a repeated DestroyWindow returns FALSE and SendMessage returns 0.
    m_hWnd = nullptr;
    if (m_pParentWnd) {
        std::erase(m_pParentWnd->m_children, this);
        m_pParentWnd = nullptr;
    }
    // Losing the main window ends the program: the posted quit message stops the message loop. The
    // pointer is cleared first so that it does not dangle.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this) {
        AfxGetApp()->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Must stay the last step: an override may delete the object, so no member may be used
    // afterwards.
    PostNcDestroy();
    return TRUE;
}

void CWnd::PostNcDestroy()
{
}

void CWnd::OnChildCreated(CWnd*)
{
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    auto* layer = Layer(m_hWnd);
    // A negative size drops the whole call, position included, while zero is accepted.
    if (!layer || nWidth < 0 || nHeight < 0)
        return;
    const qreal ratio = layer->devicePixelRatioF();
    layer->setGeometry(qRound(x / ratio), qRound(y / ratio), qRound(nWidth / ratio), qRound(nHeight / ratio));
    if (bRepaint)
        layer->update();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    auto* layer = Layer(m_hWnd);
    if (!layer)
        return FALSE;
    // Read before the switch changes it, because the result reports the earlier state.
    const BOOL wasVisible = layer->isVisible() ? TRUE : FALSE;
    switch (nCmdShow) {
    case SW_HIDE:
        layer->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        layer->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        layer->showMaximized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        layer->showNormal();
        break;
    default:
        layer->show();
        break;
    }
    if (nCmdShow != SW_HIDE && !layer->parentWidget()) {
        layer->raise();
        layer->activateWindow();
    }
    return wasVisible;
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn*, UINT flags)
{
    auto* layer = Layer(m_hWnd);
    if (!layer)
        return FALSE;
    if (flags & RDW_ALLCHILDREN) {
        // The bars and other widgets of a frame are not layer windows.
        if (flags & RDW_UPDATENOW)
            layer->repaint();
        else
            layer->update();
        // findChildren searches the whole subtree, so widgets nested inside bars are reached too.
        for (QWidget* child : layer->findChildren<QWidget*>())
            if (child->isVisible() && !dynamic_cast<win32::LayerWindow*>(child))
                child->update();
    }
    return ::RedrawWindow(m_hWnd, lpRectUpdate, nullptr, flags);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!::GetClientRect(m_hWnd, lpRect) && lpRect)
        *lpRect = RECT{0, 0, 0, 0};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    if (auto* layer = Layer(m_hWnd))
        layer->setWindowTitle(QString::fromUtf8(lpszString ? lpszString : ""));
}

void CWnd::GetWindowText(CString& rString) const
{
    auto* layer = Layer(m_hWnd);
    rString = layer ? CString(layer->windowTitle().toStdString()) : CString();
}

BOOL CWnd::IsWindowVisible() const
{
    auto* layer = Layer(m_hWnd);
    return layer && layer->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const
{
    auto* layer = Layer(m_hWnd);
    return layer && layer->isEnabled() ? TRUE : FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_hWnd ? WindowProc(message, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_hWnd ? PostMessageW(m_hWnd, message, wParam, lParam) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A handler may send this window further messages. Putting the outer message back afterwards
    // lets a later Default() in that handler still process the right one.
    const CurrentMessage saved = m_current;
    m_current = CurrentMessage{message, wParam, lParam};
    DispatchGuard guard;
    guard.outer = m_pGuard;
    m_pGuard = &guard;
    LRESULT result = 0;
    // A handler that deleted the window can still report the message as unhandled; the guard check
    // then keeps DefWindowProc off the dead object.
    if (!OnWndMsg(message, wParam, lParam, &result) && !guard.deleted)
        result = DefWindowProc(message, wParam, lParam);
    // The object is gone, so neither the guard chain nor the message is restored; result is a
    // local and can still be returned.
    if (guard.deleted)
        return result;
    m_pGuard = guard.outer;
    m_current = saved;
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Commands are routed by id through OnCommand instead of being looked up by message. One that
    // nobody takes returns FALSE and so goes on to DefWindowProc.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), message);
    if (!entry)
        return FALSE;
    *pResult = entry->pfn(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    // Only the low word counts: wParam 0x00010064 gives command 100.
    return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_RBUTTONUP: {
        // The window system turns an unhandled right-click into a context
        // menu request in screen coordinates.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(&pt);
        // Sent through the window procedure, so this window's own message map gets the request
        // before it climbs to a parent.
        return SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKEPOINTLPARAM(pt.x, pt.y));
    }
    // The wParam goes up unchanged, so an ancestor's handler can still tell which window was
    // clicked.
    case WM_CONTEXTMENU:
        // Unhandled, the request goes up to the parent.
        if (m_pParentWnd)
            return m_pParentWnd->SendMessage(message, wParam, lParam);
        return 0;
    default:
        return 0;
    }
}

LRESULT CWnd::Default()
{
    // Works from the message WindowProc recorded, not from the handler's arguments, so values a
    // handler changed have no effect here. It is meaningful only while a message is being handled.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // DefWindowProc has no case for WM_CREATE and gives 0, which lets Create go on; an override
    // returns -1 to cancel.
    return static_cast<int>(Default());
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnClose()
{
    Default();
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnPaint()
{
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*)
{
    // The default gives 1 for WM_ERASEBKGND, reporting the background as erased although nothing
    // is painted here.
    return static_cast<BOOL>(Default());
}

void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
