/*
 * Builds a frame window from one resource id and keeps its title, layout and commands in step with
 * the active view. LoadFrame stores the id and title, then Create leads to OnCreate, which makes
 * the host, loads the menu and accelerators by that id and creates the view. The host exists only
 * from OnCreate on, so methods that can run earlier test for it. ExecuteCommand sends a command
 * only after its update handler has left it enabled.
 */
#include "platform/mfc/FrameWnd.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/CreateContext.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/FrameHost.h"
#include "platform/mfc/MenuBuilder.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/win32/LayerWindow.h"

#include <QIcon>
#include <QPointer>
#include <QLayout>
#include <QStatusBar>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND(ID_VIEW_STATUS_BAR, &CFrameWnd::OnToggleStatusBar)
END_MESSAGE_MAP()

namespace {

// The size of a new frame whose creation left it to the window system, in
// logical pixels.
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// Every image of the group goes into one QIcon under its own size, so Qt can pick the best fit
// when drawing. An unknown id gives a null icon.
QIcon ResourceIcon(UINT nID)
{
    QIcon icon;
    if (const ICONGROUP* group = FindIcon(nID))
        for (const auto& [size, path] : group->images)
            icon.addFile(QString::fromStdString(path), QSize(size, size));
    return icon;
}

} // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // Set before Create, because OnCreate runs inside that call and looks up the menu and the
    // accelerators by this id.
    m_nIDHelp = nIDResource;
    // The window title is the first field of the document template string.
    CString whole;
    whole.LoadString(nIDResource);
    // A string of "Editor", a line break and "Text" gives "Editor". Without a line break find
    // returns npos, and the whole string becomes the title.
    m_strTitle = whole.Str().substr(0, whole.Str().find('\n'));

    const CRect rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);
    if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, 0, pContext))
        return FALSE;
    // Placed only after Create has returned, so a pane made during creation has had its chance to
    // take the menu bar.
    m_pHost->PlaceMenuBar();
    if (auto* layer = win32::LayerWindow::FromHandle(m_hWnd))
        layer->setWindowIcon(ResourceIcon(nIDResource));
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    auto* layer = win32::LayerWindow::FromHandle(m_hWnd);
    if (!layer)
        return -1;
    // One missing extent or a defaulted x replaces both dimensions: a request for 640 by 0 becomes
    // 800 by 600.
    if (lpcs->cx <= 0 || lpcs->cy <= 0 || lpcs->x == CW_USEDEFAULT)
        layer->resize(kDefaultWidth, kDefaultHeight);
    // The host must exist before OnCreateClient, since OnChildCreated can make the view the
    // central widget only when there is a main window to hold it.
    m_pHost = std::make_unique<mfc::FrameHost>(*this, layer);
    if (const MENUTEMPLATE* menu = FindMenu(m_nIDHelp))
        m_pHost->LoadMenu(*menu);
    if (const std::vector<ACCEL>* table = FindAccelerators(m_nIDHelp))
        m_pHost->LoadAccelerators(*table);
    if (!OnCreateClient(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams)))
        return -1;
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass && !CreateView(pContext, AFX_IDW_PANE_FIRST))
        return FALSE;
    return TRUE;
}

// Returns null on failure with nothing left for the caller to free: an object that is no window is
// deleted here, and a view that fails to create deletes itself. The first CView made becomes the
// active view; later ones do not displace it.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    // A view that fails in OnCreate destroys and deletes itself.
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    if (auto* asView = dynamic_cast<CView*>(view); asView && !m_pActiveView)
        m_pActiveView = asView;
    return view;
}

void CFrameWnd::OnChildCreated(CWnd* pChild)
{
    if (pChild->GetDlgCtrlID() == AFX_IDW_PANE_FIRST && m_pHost)
        m_pHost->MainWindow()->setCentralWidget(win32::LayerWindow::FromHandle(pChild->m_hWnd));
}

BOOL CFrameWnd::DestroyWindow()
{
    // Cleared before the windows go, so that a command or title update during teardown is not
    // routed to a view that is being destroyed.
    m_pActiveView = nullptr;
    return CWnd::DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    // The frame owns itself, so it must be allocated with new, and no member may be touched once
    // its window has been destroyed.
    delete this;
}

void CFrameWnd::OnClose()
{
    DestroyWindow();
}

void CFrameWnd::SetActiveView(CView* pViewNew)
{
    m_pActiveView = pViewNew;
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    OnUpdateFrameTitle(TRUE);
    RecalcLayout();
    if (bMakeVisible)
        ShowWindow(SW_SHOW);
    UpdateCommandUI();
}

void CFrameWnd::RecalcLayout()
{
    auto* layer = win32::LayerWindow::FromHandle(m_hWnd);
    if (!layer || !m_pHost)
        return;
    // The outer layout goes first: it sizes the main window, whose own layout then divides that
    // space between bars and view.
    layer->layout()->activate();
    m_pHost->MainWindow()->layout()->activate();
    // The view hears its size as soon as the bars are placed, before the
    // window is shown.
    if (m_pActiveView && !layer->isVisible()) {
        auto* viewLayer = win32::LayerWindow::FromHandle(m_pActiveView->m_hWnd);
        const QSize size = viewLayer ? viewLayer->ClientSize() : QSize();
        // An empty size is not reported. Otherwise the width travels in the low word and the
        // height in the high word, as WM_SIZE expects.
        if (size.width() > 0 && size.height() > 0)
            m_pActiveView->SendMessage(WM_SIZE, SIZE_RESTORED,
                                       MAKELPARAM(static_cast<WORD>(size.width()), static_cast<WORD>(size.height())));
    }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CDocument* document = GetActiveDocument();
    if (bAddToTitle && document && !document->GetTitle().IsEmpty())
        SetWindowText((document->GetTitle().Str() + " - " + m_strTitle.Str()).c_str());
    else
        SetWindowText(m_strTitle);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The framework's order: the active view (which asks its document),
    // the frame itself, then the application.
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    if (!m_pHost)
        return;
    // setDockOptions replaces the whole set, so a later call without any alignment bit takes
    // tabbed docking away again.
    QMainWindow::DockOptions options = QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks;
    if (dwDockStyle & CBRS_ALIGN_ANY)
        options |= QMainWindow::AllowTabbedDocks;
    m_pHost->MainWindow()->setDockOptions(options);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage = mfc::CommandPrompt(nID).toStdString();
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    if (!m_pHost)
        return;
    if (auto* bar = m_pHost->MainWindow()->findChild<QStatusBar*>()) {
        if (lpszText && *lpszText)
            bar->showMessage(QString::fromUtf8(lpszText));
        else
            bar->clearMessage();
    }
}

void CFrameWnd::SetMessageText(UINT nID)
{
    CString message;
    GetMessageString(nID, message);
    SetMessageText(message);
}

void CFrameWnd::UpdateCommandUI()
{
    if (m_pHost)
        m_pHost->UpdateCommands();
}

BOOL CFrameWnd::IsCommandEnabled(UINT nID)
{
    CCmdUI state;
    state.m_nID = nID;
    state.DoUpdate(this, TRUE);
    return state.IsEnabled();
}

BOOL CFrameWnd::ExecuteCommand(UINT nID)
{
    if (!m_hWnd || !IsCommandEnabled(nID))
        return FALSE;
    // The command may close the frame; the host goes with it.
    QPointer<mfc::FrameHost> host = m_pHost.get();
    SendMessage(WM_COMMAND, nID, 0);
    // A null host means the frame was deleted during the send, so nothing but locals may be used
    // until this test has passed. TRUE tells that the command was sent, not that it succeeded.
    if (host)
        host->UpdateCommands();
    return TRUE;
}

QMainWindow* CFrameWnd::GetMainWindow() const
{
    return m_pHost ? m_pHost->MainWindow() : nullptr;
}

QAction* CFrameWnd::GetCommandAction(UINT nID)
{
    return m_pHost ? m_pHost->Action(nID) : nullptr;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    QStatusBar* bar = m_pHost ? m_pHost->MainWindow()->findChild<QStatusBar*>() : nullptr;
    pCmdUI->Enable(bar != nullptr);
    // isVisibleTo ignores whether the frame itself is shown, so the check mark is right even while
    // the frame is hidden. OnToggleStatusBar uses the same test and so flips exactly the state
    // shown here.
    pCmdUI->SetCheck(bar && bar->isVisibleTo(m_pHost->MainWindow()) ? 1 : 0);
}

void CFrameWnd::OnToggleStatusBar()
{
    if (QStatusBar* bar = m_pHost ? m_pHost->MainWindow()->findChild<QStatusBar*>() : nullptr)
        bar->setVisible(!bar->isVisibleTo(m_pHost->MainWindow()));
}
