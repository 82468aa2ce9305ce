/*
 * Builds the application's main window with its menu bar, toolbar and status bar, and switches its
 * visual look. The look's id is read from the settings in the constructor, applied while the
 * window is being created, and afterwards changed by menu commands; each change goes through one
 * table lookup and is written back for the next start. Creation order matters: the look comes
 * before the bars, and the bars must exist before they are docked. User-defined toolbars take
 * their ids from a fixed range and get the same customise button whether restored or new.
 */
#include "frame/MainFrame.h"

#include "app/KinetropeApp.h"
#include "platform/mfc/DockingManager.h"
#include "platform/mfc/VisualManager.h"
#include "platform/mfc/VisualManagerOffice2003.h"
#include "platform/mfc/VisualManagerOffice2007.h"
#include "platform/mfc/VisualManagerOfficeXP.h"
#include "platform/mfc/VisualManagerVS2005.h"
#include "platform/mfc/VisualManagerVS2008.h"
#include "platform/mfc/VisualManagerWindows.h"
#include "platform/mfc/VisualManagerWindows7.h"
#include "res/Resource.h"

#include <algorithm>
#include <iterator>
#include <optional>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWndEx)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWndEx)
    ON_WM_CREATE()
    ON_COMMAND(ID_CUSTOMIZE_TOOLBARS, &CMainFrame::OnCustomize)
    ON_REGISTERED_MESSAGE(AFX_WM_CREATETOOLBAR, &CMainFrame::OnToolbarCreateNew)
    ON_COMMAND_RANGE(ID_LOOK_WINDOWS_2000, ID_LOOK_WINDOWS_7, &CMainFrame::OnApplicationLook)
    ON_UPDATE_COMMAND_UI_RANGE(ID_LOOK_WINDOWS_2000, ID_LOOK_WINDOWS_7, &CMainFrame::OnUpdateApplicationLook)
END_MESSAGE_MAP()

namespace {

// The status bar's panes: the message pane, then the three lock indicators.
const UINT indicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};

constexpr DWORD kMenuBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE;
// Added to the menu bar's pane style once it exists, on top of the bits it already has.
constexpr DWORD kMenuBarPaneStyleBits = CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS | CBRS_FLYBY;
constexpr DWORD kToolBarCtrlStyle = TBSTYLE_FLAT;
constexpr DWORD kToolBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr DWORD kStatusBarStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM;
// 819,200 bytes; the limit handed to the loader of the user's button images.
constexpr DWORD kMaxUserImagesFileSize = 800 * 1024;
// The ids of the user-defined toolbars: ten of them.
constexpr UINT uiFirstUserToolBarId = AFX_IDW_CONTROLBAR_FIRST + 40;
// Inclusive, so offsets 40 to 49 make ten ids. This must agree with kMaxUserToolbars, or LoadFrame
// would look up too few or too many toolbars.
constexpr UINT uiLastUserToolBarId = uiFirstUserToolBarId + 9;
constexpr int kMaxUserToolbars = 10;
// RDW_UPDATENOW repaints before the call returns, and RDW_FRAME and RDW_ALLCHILDREN take in the
// window's border and the bars.
constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME;

using Office2007 = CMFCVisualManagerOffice2007;

// What each look command chooses: the visual manager, the Office 2007 style
// set before it (the Office 2007 looks only) and whether the bars then dock
// with smart markers.
struct LookSetting {
    UINT id;
    // The class from which the framework creates the visual manager object.
    CRuntimeClass* manager;
    // Empty means that the current Office 2007 style is left alone.
    std::optional<Office2007::Style> style;
    // False leaves the docking mode as it is; it does not turn smart docking off.
    bool smartDocking;
};

// Searched by id, so the order of rows is free. A new look needs a row here and an id inside the
// range in the message map, or its command never reaches the handler.
const LookSetting kLooks[] = {
    {ID_LOOK_WINDOWS_2000, RUNTIME_CLASS(CMFCVisualManager), {}, false},
    {ID_LOOK_OFFICE_XP, RUNTIME_CLASS(CMFCVisualManagerOfficeXP), {}, false},
    {ID_LOOK_WINDOWS_XP, RUNTIME_CLASS(CMFCVisualManagerWindows), {}, false},
    {ID_LOOK_OFFICE_2003, RUNTIME_CLASS(CMFCVisualManagerOffice2003), {}, true},
    {ID_LOOK_VS_2005, RUNTIME_CLASS(CMFCVisualManagerVS2005), {}, true},
    {ID_LOOK_VS_2008, RUNTIME_CLASS(CMFCVisualManagerVS2008), {}, true},
    {ID_LOOK_WINDOWS_7, RUNTIME_CLASS(CMFCVisualManagerWindows7), {}, true},
    {ID_LOOK_OFFICE_2007_BLUE, RUNTIME_CLASS(CMFCVisualManagerOffice2007), Office2007::Office2007_LunaBlue, true},
    {ID_LOOK_OFFICE_2007_BLACK, RUNTIME_CLASS(CMFCVisualManagerOffice2007), Office2007::Office2007_ObsidianBlack, true},
    {ID_LOOK_OFFICE_2007_SILVER, RUNTIME_CLASS(CMFCVisualManagerOffice2007), Office2007::Office2007_Silver, true},
    {ID_LOOK_OFFICE_2007_AQUA, RUNTIME_CLASS(CMFCVisualManagerOffice2007), Office2007::Office2007_Aqua, true},
};

// Any other id, as a stored setting may hold: the Office 2007 manager in the
// style it already has.
const LookSetting kOtherLook = {0, RUNTIME_CLASS(CMFCVisualManagerOffice2007), {}, true};

} // namespace

// Runs before the window exists, so it only fetches the id; OnCreate applies it. With nothing
// stored, the VS 2008 look is the default.
CMainFrame::CMainFrame() noexcept
{
    theApp.m_applicationLook = static_cast<UINT>(theApp.GetInt(_T("ApplicationLook"), ID_LOOK_VS_2008));
}

CMainFrame::~CMainFrame() = default;

// Returning -1 makes the framework abandon the window, so failure to create a bar or load the
// toolbar ends the start-up of this frame.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWndEx::OnCreate(lpCreateStruct) == -1)
        return -1;

    // Comes before the bars are created, so that they are laid out and drawn by the chosen visual
    // manager from the start.
    OnApplicationLook(theApp.m_applicationLook);

    if (!m_menuBar.Create(this, kMenuBarStyle, AFX_IDW_MENUBAR))
        return -1;
    m_menuBar.SetPaneStyle(m_menuBar.GetPaneStyle() | kMenuBarPaneStyleBits);

    CMFCPopupMenu::SetForceMenuFocus(FALSE);

    // The resource is loaded only if the window was created, since the || stops at the first
    // failure.
    if (!m_toolBar.CreateEx(this, kToolBarCtrlStyle, kToolBarStyle, CRect(1, 1, 1, 1), AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(theApp.m_highColorIcons ? IDR_MAINFRAME_HICOLOR : IDR_MAINFRAME))
        return -1;

    CString strToolBarName;
    strToolBarName.LoadString(IDS_TOOLBAR_NAME);
    m_toolBar.SetWindowText(strToolBarName);

    CString strCustomize;
    strCustomize.LoadString(IDS_CUSTOMIZE_LABEL);
    m_toolBar.EnableCustomizeButton(TRUE, ID_CUSTOMIZE_TOOLBARS, strCustomize, TRUE);

    // Sets the id range for user toolbars. The base LoadFrame creates the window and so runs this
    // handler, which means the range is known by the time our LoadFrame looks the toolbars up.
    InitUserToolbars(nullptr, uiFirstUserToolBarId, uiLastUserToolBarId);

    if (!m_statusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR))
        return -1;
    m_statusBar.SetIndicators(indicators, static_cast<int>(sizeof(indicators) / sizeof(UINT)));

    // Each bar and the frame itself must allow docking before DockPane can place anything. The
    // menu bar is docked first, ahead of the toolbar.
    m_menuBar.EnableDocking(CBRS_ALIGN_ANY);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockPane(&m_menuBar);
    DockPane(&m_toolBar);

    // Follows the look applied above, so smart docking is on at start even for looks whose
    // smartDocking is false.
    CDockingManager::SetDockingMode(DT_SMART);
    EnableAutoHidePanes(CBRS_ALIGN_ANY);

    // Offers the list of bars in place of the ID_VIEW_TOOLBAR menu entry, with the customise
    // command added to it.
    EnablePaneMenu(TRUE, ID_CUSTOMIZE_TOOLBARS, strCustomize, ID_VIEW_TOOLBAR);

    CMFCToolBar::EnableQuickCustomization();

    // The user images are shared by all toolbars in the process, so they are set only if none are
    // yet. The toolbars keep a pointer to m_userImages, which must therefore outlive their use of
    // it. If the bitmap cannot be loaded, start-up goes on without it.
    if (CMFCToolBar::GetUserImages() == nullptr) {
        if (m_userImages.Load(_T(".\\UserImages.bmp"), kMaxUserImagesFileSize))
            CMFCToolBar::SetUserImages(&m_userImages);
    }

    // With personalised menus, commands in this list are always shown, while others may stay
    // hidden until the menu is expanded.
    CList<UINT, UINT> lstBasicCommands;
    lstBasicCommands.AddTail(ID_FILE_NEW);
    lstBasicCommands.AddTail(ID_FILE_OPEN);
    lstBasicCommands.AddTail(ID_FILE_SAVE);
    lstBasicCommands.AddTail(ID_FILE_PRINT);
    lstBasicCommands.AddTail(ID_APP_EXIT);
    lstBasicCommands.AddTail(ID_EDIT_CUT);
    lstBasicCommands.AddTail(ID_EDIT_PASTE);
    lstBasicCommands.AddTail(ID_EDIT_UNDO);
    lstBasicCommands.AddTail(ID_APP_ABOUT);
    lstBasicCommands.AddTail(ID_VIEW_STATUS_BAR);
    lstBasicCommands.AddTail(ID_VIEW_TOOLBAR);
    lstBasicCommands.AddTail(ID_LOOK_OFFICE_2003);
    lstBasicCommands.AddTail(ID_LOOK_VS_2005);
    lstBasicCommands.AddTail(ID_LOOK_OFFICE_2007_BLUE);
    lstBasicCommands.AddTail(ID_LOOK_OFFICE_2007_SILVER);
    lstBasicCommands.AddTail(ID_LOOK_OFFICE_2007_BLACK);
    lstBasicCommands.AddTail(ID_LOOK_OFFICE_2007_AQUA);
    lstBasicCommands.AddTail(ID_LOOK_WINDOWS_7);
    CMFCToolBar::SetBasicCommands(lstBasicCommands);

    return 0;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWndEx::PreCreateWindow(cs))
        return FALSE;
    return TRUE;
}

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CFrameWndEx::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;

    // User-defined toolbars restored from the workspace get the same
    // customise button as new ones.
    CString strCustomize;
    strCustomize.LoadString(IDS_CUSTOMIZE_LABEL);

    for (int i = 0; i < kMaxUserToolbars; i++) {
        // Null for a slot without a toolbar, which is common as the user may have defined fewer
        // than ten.
        CMFCToolBar* pUserToolbar = GetUserToolBarByIndex(i);
        if (pUserToolbar != nullptr)
            pUserToolbar->EnableCustomizeButton(TRUE, ID_CUSTOMIZE_TOOLBARS, strCustomize, TRUE);
    }

    return TRUE;
}

void CMainFrame::OnCustomize()
{
    // The dialog is modeless and deletes itself when closed, so it must live on the heap and must
    // not be deleted here.
    auto* pDlgCust = new CMFCToolBarsCustomizeDialog(this, TRUE /* scan menus */,
                                                     AFX_CUSTOMIZE_MENU_SHADOWS | AFX_CUSTOMIZE_TEXT_LABELS |
                                                         AFX_CUSTOMIZE_MENU_ANIMATIONS | AFX_CUSTOMIZE_NOHELP);
    // Set before Create, so that the dialog's pages are built with the option in place.
    pDlgCust->EnableUserDefinedToolbars();
    pDlgCust->Create();
}

LRESULT CMainFrame::OnToolbarCreateNew(WPARAM wp, LPARAM lp)
{
    // The result is the new toolbar's pointer carried as an LRESULT, or zero if none was created.
    // It is passed on unchanged because the sender of the message uses it.
    LRESULT lres = CFrameWndEx::OnToolbarCreateNew(wp, lp);
    if (lres == 0)
        return 0;

    auto* pUserToolbar = reinterpret_cast<CMFCToolBar*>(lres);

    CString strCustomize;
    strCustomize.LoadString(IDS_CUSTOMIZE_LABEL);

    pUserToolbar->EnableCustomizeButton(TRUE, ID_CUSTOMIZE_TOOLBARS, strCustomize, TRUE);
    return lres;
}

// Handles every look command and also the stored id at start. ID_LOOK_OFFICE_2007_BLACK, for
// instance, sets the ObsidianBlack style, then the Office 2007 manager, then smart docking. The
// style has to precede the manager, which takes its colours from it.
void CMainFrame::OnApplicationLook(UINT id)
{
    CWaitCursor wait;

    // Kept even if the table does not know the id; the fallback look is then shown and no radio
    // mark matches.
    theApp.m_applicationLook = id;

    const auto chosen = std::find_if(std::begin(kLooks), std::end(kLooks),
                                     [id](const LookSetting& look) { return look.id == id; });
    const LookSetting& look = chosen != std::end(kLooks) ? *chosen : kOtherLook;
    // Tabs in the XP theme; later looks leave the flag set.
    if (look.id == ID_LOOK_WINDOWS_XP)
        CMFCVisualManagerWindows::m_b3DTabsXPTheme = TRUE;
    if (look.style)
        Office2007::SetStyle(*look.style);
    CMFCVisualManager::SetDefaultManager(look.manager);
    if (look.smartDocking)
        CDockingManager::SetDockingMode(DT_SMART);

    // Windows already on screen keep their old drawing until they are repainted, so this must
    // follow the change of manager.
    RedrawWindow(nullptr, nullptr, kRedrawAll);

    theApp.WriteInt(_T("ApplicationLook"), static_cast<int>(theApp.m_applicationLook));
}

void CMainFrame::OnUpdateApplicationLook(CCmdUI* pCmdUI)
{
    // Runs once for each look entry being updated, so only the entry with the current id gets the
    // mark.
    pCmdUI->SetRadio(theApp.m_applicationLook == pCmdUI->m_nID);
}
