#include "platform/mfc/WinAppEx.h"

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

BOOL CWinAppEx::LoadState(CFrameWndEx*)
{
    PreLoadState();
    LoadCustomState();
    return TRUE;
}

BOOL CWinAppEx::SaveState(CFrameWndEx*)
{
    PreSaveState();
    SaveCustomState();
    return TRUE;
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
