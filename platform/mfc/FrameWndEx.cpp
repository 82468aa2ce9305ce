#include "platform/mfc/FrameWndEx.h"

#include "platform/mfc/BasePane.h"
#include "platform/mfc/FrameHost.h"
#include "platform/mfc/WinAppEx.h"

#include <QToolBar>

#include <map>
#include <string>

IMPLEMENT_DYNCREATE(CFrameWndEx, CFrameWnd)

BEGIN_MESSAGE_MAP(CFrameWndEx, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_REGISTERED_MESSAGE(AFX_WM_CREATETOOLBAR, &CFrameWndEx::OnToolbarCreateNew)
END_MESSAGE_MAP()

UINT RegisterWindowMessage(LPCTSTR lpString)
{
    static std::map<std::string, UINT> registered;
    if (!lpString || !*lpString)
        return 0;
    const auto [it, inserted] =
        registered.emplace(lpString, static_cast<UINT>(0xC000 + registered.size()));
    return it->second;
}

const UINT AFX_WM_CREATETOOLBAR = RegisterWindowMessage("TOOLBAR_CREATE");

namespace {

Qt::ToolBarArea AreaOf(DWORD dwStyle)
{
    if (dwStyle & CBRS_ALIGN_BOTTOM && !(dwStyle & CBRS_ALIGN_TOP))
        return Qt::BottomToolBarArea;
    if (dwStyle & CBRS_ALIGN_LEFT && !(dwStyle & CBRS_ALIGN_TOP))
        return Qt::LeftToolBarArea;
    if (dwStyle & CBRS_ALIGN_RIGHT && !(dwStyle & CBRS_ALIGN_TOP))
        return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}

} // namespace

CFrameWndEx::CFrameWndEx() = default;

CFrameWndEx::~CFrameWndEx() = default;

BOOL CFrameWndEx::PreCreateWindow(CREATESTRUCT& cs)
{
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CFrameWndEx::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    if (auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp()); app && app->m_pMainWnd == nullptr)
        app->LoadState(this);
    return TRUE;
}

int CFrameWndEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CFrameWnd::OnCreate(lpCreateStruct);
}

void CFrameWndEx::OnClose()
{
    if (auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp()); app && app->m_pMainWnd == this)
        app->SaveState(this);
    CFrameWnd::OnClose();
}

LRESULT CFrameWndEx::OnToolbarCreateNew(WPARAM, LPARAM)
{
    // User-defined toolbars are created by the customisation.
    return 0;
}

void CFrameWndEx::DockPane(CBasePane* pBar, UINT, LPCRECT)
{
    QMainWindow* window = GetMainWindow();
    auto* bar = pBar ? qobject_cast<QToolBar*>(pBar->GetWidget()) : nullptr;
    if (!window || !bar)
        return;
    const Qt::ToolBarArea area = AreaOf(pBar->GetPaneStyle());
    // Each docked bar starts a row of its own, below (or beside) the ones
    // docked before it on that side.
    bool areaHasBars = false;
    for (QToolBar* other : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (other != bar && window->toolBarArea(other) == area && other->property("docked").toBool())
            areaHasBars = true;
    if (areaHasBars)
        window->addToolBarBreak(area);
    window->addToolBar(area, bar);
    bar->setProperty("docked", true);
}

void CFrameWndEx::EnablePaneMenu(BOOL bEnable, UINT uiCustomizeCmd, const CString& strCustomizeLabel,
                                 UINT uiViewToolbarsMenuEntryID, BOOL, BOOL)
{
    m_bPaneMenu = bEnable;
    m_uiCustomizeCmd = uiCustomizeCmd;
    m_strCustomizeLabel = strCustomizeLabel;
    m_uiViewToolbarsMenuEntryID = uiViewToolbarsMenuEntryID;
    if (bEnable)
        FillPaneMenu();
}

void CFrameWndEx::FillPaneMenu()
{
    if (auto* host = GetHost())
        host->EnablePaneMenu(m_uiCustomizeCmd, QString::fromStdString(m_strCustomizeLabel.Str()),
                             m_uiViewToolbarsMenuEntryID);
}

BOOL CFrameWndEx::EnableAutoHidePanes(DWORD dwDockStyle)
{
    m_dwAutoHideStyle = dwDockStyle;
    return TRUE;
}

CMFCToolBar* CFrameWndEx::GetUserToolBarByIndex(int) const
{
    return nullptr;
}

BOOL CFrameWndEx::InitUserToolbars(LPCTSTR, UINT uiUserToolbarFirst, UINT uiUserToolbarLast)
{
    if (uiUserToolbarLast < uiUserToolbarFirst)
        return FALSE;
    m_uiUserToolbarFirst = uiUserToolbarFirst;
    m_uiUserToolbarLast = uiUserToolbarLast;
    return TRUE;
}
