/*
 * Extends the application object with integer settings, three managers made on request, and the
 * loading and saving of the main frame's layout. LoadState and SaveState both go through
 * WithWorkspace, which opens the settings by registry key and application name, so both names must
 * be the same at load and at save. The two share m_damagedWorkspaceDefaults: loading fills it when
 * the stored layout is damaged, and saving consults it to decide whether to overwrite that layout.
 * The custom-state hooks run whether or not the frame's part succeeded.
 */
#include "platform/mfc/WinAppEx.h"

#include "platform/mfc/FrameWndEx.h"
#include "platform/mfc/SettingsStore.h"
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
    // GetProfileInt returns a UINT; the cast brings a negative setting back, so 4294967295 becomes
    // -1.
    return static_cast<int>(GetProfileInt(kWorkspaceSection, lpszEntry, nDefault));
}

BOOL CWinAppEx::WriteInt(LPCTSTR lpszEntry, int nValue)
{
    return WriteProfileInt(kWorkspaceSection, lpszEntry, nValue);
}

BOOL CWinAppEx::InitContextMenuManager()
{
    // A second call keeps the existing manager and its contents; the other two Init methods work
    // the same way.
    if (!m_pContextMenuManager)
        m_pContextMenuManager = std::make_unique<CContextMenuManager>();
    return TRUE;
}

BOOL CWinAppEx::InitKeyboardManager()
{
    if (!m_pKeyboardManager)
        m_pKeyboardManager = std::make_unique<CKeyboardManager>();
    return TRUE;
}

BOOL CWinAppEx::InitTooltipManager()
{
    if (!m_pTooltipManager)
        m_pTooltipManager = std::make_unique<CTooltipManager>();
    return TRUE;
}

namespace {

// Runs work on the frame's window, its main window and the application's
// settings; false when the frame has no window yet.
template <typename Work>
bool WithWorkspace(const CWinApp& app, CFrameWndEx* pFrame, Work work)
{
    QMainWindow* mainWindow = pFrame ? pFrame->GetMainWindow() : nullptr;
    auto* window = pFrame ? win32::LayerWindow::FromHandle(pFrame->m_hWnd) : nullptr;
    if (!window || !mainWindow)
        return false;
    QSettings settings(QString::fromStdString(app.GetRegistryKey().Str()), QString::fromStdString(app.GetAppName().Str()));
    return work(settings, *window, *mainWindow);
}

}  // namespace

BOOL CWinAppEx::LoadState(CFrameWndEx* pFrame)
{
    PreLoadState();
    // The context menus registered by now get the items the user gave them.
    if (m_pContextMenuManager)
        m_pContextMenuManager->LoadState(pFrame);
    // Forgets damage found by an earlier load, so that it cannot hold back a save after a good
    // restore.
    m_damagedWorkspaceDefaults.clear();
    const bool restored = WithWorkspace(*this, pFrame, [this](QSettings& settings, QWidget& window,
                                                              QMainWindow& mainWindow) {
        const mfc::WorkspaceRestore result = mfc::RestoreWorkspace(settings, window, mainWindow);
        if (result == mfc::WorkspaceRestore::Damaged) {
            // Taken before the user can rearrange anything, this text is the baseline that
            // SaveState compares with.
            m_damagedWorkspaceDefaults = mfc::WorkspaceLayout(window, mainWindow).toStdString();
            mfc::TellLayoutDamaged(settings);
        }
        return result == mfc::WorkspaceRestore::Restored;
    });
    LoadCustomState();
    return restored ? TRUE : FALSE;
}

BOOL CWinAppEx::SaveState(CFrameWndEx* pFrame)
{
    PreSaveState();
    const bool saved = WithWorkspace(*this, pFrame, [this](QSettings& settings, QWidget& window,
                                                           QMainWindow& mainWindow) {
        if (!m_damagedWorkspaceDefaults.empty()) {
            // An unchanged layout counts as saved without being written. The first difference
            // clears the baseline, so later saves write even if the user moves everything back.
            if (mfc::WorkspaceLayout(window, mainWindow).toStdString() == m_damagedWorkspaceDefaults)
                return true;
            m_damagedWorkspaceDefaults.clear();
        }
        mfc::SaveWorkspace(settings, window, mainWindow);
        return mfc::SaveSettings(settings);
    });
    SaveCustomState();
    return saved ? TRUE : FALSE;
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
