/*
 * Ties a view window to its document. Creation hands the document over in the create parameters
 * and the view joins it; the destructor leaves it again. Commands try the window's own handlers
 * before the document's, and painting goes to the derived class's OnDraw.
 */
#include "platform/mfc/View.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/CreateContext.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Document.h"
#include "platform/win32/LayerWindow.h"

#include <QAccessible>

IMPLEMENT_DYNAMIC(CView, CWnd)


BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_UPDATE_COMMAND_UI_RANGE(ID_NEXT_PANE, ID_PREV_PANE, &CView::OnUpdateNextPaneMenu)
END_MESSAGE_MAP()

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    return CWnd::PreCreateWindow(cs);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument ? m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

void CView::PostNcDestroy()
{
    // The view must have been made with new, and nothing may touch it after this call.
    delete this;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The cast is unchecked, so the create parameters must be a CCreateContext or null. Without a
    // document in them the window is still created, unattached.
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    if (auto* layer = win32::LayerWindow::FromHandle(m_hWnd)) {
        // What a screen reader hears of a view: an animation, by its name.
        layer->setProperty(mfc::kAccessibleRoleProperty, static_cast<int>(QAccessible::Animation));
        layer->setAccessibleName(QStringLiteral("Walking figure"));
        layer->setAccessibleDescription(QStringLiteral("The stick figure, animated"));
    }
    return 0;
}

void CView::OnPaint()
{
    CDC dc(m_hWnd);
    OnDraw(&dc);
}

void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI)
{
    // Switching panes needs a splitter; a single view has nowhere to go.
    pCmdUI->Enable(FALSE);
}
