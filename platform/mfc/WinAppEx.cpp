#include "platform/mfc/WinAppEx.h"

#include "platform/mfc/FrameWndEx.h"
#include "platform/mfc/Workspace.h"
#include "platform/win32/LayerWindow.h"

#include <QSettings>

IMPLEMENT_DYNAMIC(CWinAppEx, CWinApp)

namespace {
constexpr const char* kWorkspaceSection = "Workspace";
}

CWinAppEx::CWinAppEx(BOOL bResourceSmartUpdate) : m_bResourceSmartUpdate(bResourceSmartUpdate)
{
}

CWinAppEx::~CWinAppEx() = default;

int CWinAppEx::GetInt(LPCTSTR lpszEntry, int nDefault)
{
    return static_cast<int>(GetProfileInt(kWorkspaceSection, lpszEntry, nDefault));
}

BOOL CWinAppEx::WriteInt(LPCTSTR lpszEntry, int nValue)
{
    return WriteProfileInt(kWorkspaceSection, lpszEntry, nValue);
}

BOOL CWinAppEx::InitContextMenuManager()
{
    if (!m_pContextMenuManager)
        m_pContextMenuManager = std::make_unique<CContextMenuManager>();
    return TRUE;
}

BOOL CWinAppEx::InitKeyboardManager()
{
    // Keys reach commands through the frame's accelerator table.
    m_bKeyboardManager = TRUE;
    return TRUE;
}

BOOL CWinAppEx::InitTooltipManager()
{
    if (!m_pTooltipManager)
        m_pTooltipManager = std::make_unique<CTooltipManager>();
    return TRUE;
}

BOOL CWinAppEx::LoadState(CFrameWndEx* pFrame)
{
    PreLoadState();
    BOOL restored = FALSE;
    QMainWindow* mainWindow = pFrame ? pFrame->GetMainWindow() : nullptr;
    if (auto* window = pFrame ? win32::LayerWindow::FromHandle(pFrame->m_hWnd) : nullptr; window && mainWindow) {
        QSettings settings(QString::fromStdString(GetRegistryKey().Str()), QString::fromStdString(GetAppName().Str()));
        restored = mfc::RestoreWorkspace(settings, *window, *mainWindow) ? TRUE : FALSE;
    }
    LoadCustomState();
    return restored;
}

BOOL CWinAppEx::SaveState(CFrameWndEx* pFrame)
{
    PreSaveState();
    BOOL saved = FALSE;
    QMainWindow* mainWindow = pFrame ? pFrame->GetMainWindow() : nullptr;
    if (auto* window = pFrame ? win32::LayerWindow::FromHandle(pFrame->m_hWnd) : nullptr; window && mainWindow) {
        QSettings settings(QString::fromStdString(GetRegistryKey().Str()), QString::fromStdString(GetAppName().Str()));
        mfc::SaveWorkspace(settings, *window, *mainWindow);
        saved = settings.status() == QSettings::NoError ? TRUE : FALSE;
    }
    SaveCustomState();
    return saved;
}

void CWinAppEx::PreLoadState()
{
}

void CWinAppEx::LoadCustomState()
{
}

void CWinAppEx::PreSaveState()
{
}

void CWinAppEx::SaveCustomState()
{
}

int CWinAppEx::ExitInstance()
{
    return CWinApp::ExitInstance();
}
