/*
 * Adds user toolbars and a customisable menu bar to the frame and keeps both in the application's
 * settings. LoadFrame restores the stored layouts once the base class has built the window;
 * toolbars are saved when the frame is destroyed, the menu at each change. Stored data is decoded
 * and then sanitised against the commands in the frame's own resources before it is applied. User
 * toolbars take their ids from the range given to InitUserToolbars, which must be set before
 * LoadFrame reaches the stored layout, or none of them can be restored.
 */
#include "platform/mfc/FrameWndEx.h"

#include "platform/mfc/BasePane.h"
#include "platform/mfc/FrameHost.h"
#include "platform/mfc/MenuCustomize.h"
#include "platform/mfc/MenuLayout.h"
#include "platform/mfc/SettingsStore.h"
#include "platform/mfc/ToolBar.h"
#include "platform/mfc/ToolBarImages.h"
#include "platform/mfc/ToolBarLayout.h"
#include "platform/mfc/WinAppEx.h"
#include "platform/win32/Resources.h"

#include <QSettings>
#include <QToolBar>

#include <algorithm>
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
    // A local static is built on first call, so the map is ready even when a constant at namespace
    // scope is initialised through this function, as the one below is.
    static std::map<std::string, UINT> registered;
    if (!lpString || !*lpString)
        return 0;
    // The number is computed before the insertion: the first name gets 0xC000, the second 0xC001.
    // A name already present keeps its number, as emplace then changes nothing.
    const auto [it, inserted] =
        registered.emplace(lpString, static_cast<UINT>(0xC000 + registered.size()));
    return it->second;
}

const UINT AFX_WM_CREATETOOLBAR = RegisterWindowMessage("TOOLBAR_CREATE");

namespace {

// Top wins over any other side, so a style that allows all four docks at the top, as does one that
// names no side. Bottom and left together give bottom.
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

constexpr DWORD kUserToolBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

QString LayoutKey()
{
    return QStringLiteral("Workspace/%1").arg(QLatin1String(kToolBarLayoutEntry));
}

// Searches submenus at every depth. The id of an item that opens a submenu does not count, as such
// an item sends no command.
bool MenuHolds(const std::vector<MENUITEMTEMPLATE>& items, UINT nID)
{
    return std::any_of(items.begin(), items.end(), [nID](const MENUITEMTEMPLATE& item) {
        return (item.mtID == nID && !(item.mtOption & MF_POPUP)) || MenuHolds(item.popup, nID);
    });
}

std::vector<ToolBarLayoutButton> ButtonsOf(const CMFCToolBar& bar)
{
    std::vector<ToolBarLayoutButton> buttons;
    for (int i = 0; i < bar.GetCount(); ++i)
        buttons.push_back(bar.GetButton(i));
    return buttons;
}

void SetButtons(CMFCToolBar& bar, const std::vector<ToolBarLayoutButton>& buttons)
{
    // Removing from the end keeps the remaining indexes valid. The new buttons are then appended
    // one by one, index -1 meaning the end, which preserves their order.
    while (bar.GetCount() > 0)
        bar.RemoveButton(bar.GetCount() - 1);
    for (const ToolBarLayoutButton& button : buttons)
        bar.InsertButton(button, -1);
}

// A bar is recognised by the pane id stored on its widget. User bars are left out even if their id
// matches; the result is null when the frame has no standard toolbar.
CMFCToolBar* StandardToolBar(CFrameWnd* frame)
{
    for (CMFCToolBar* bar : CMFCToolBar::GetAllToolBars(frame))
        if (!bar->IsUserDefined() && bar->GetWidget()->property("paneID").toUInt() == AFX_IDW_TOOLBAR)
            return bar;
    return nullptr;
}

} // namespace

CFrameWndEx::CFrameWndEx() = default;

CFrameWndEx::~CFrameWndEx()
{
    if (auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp()))
        if (CKeyboardManager* keyboard = app->GetKeyboardManager())
            keyboard->FrameDestroyed(this);
}

BOOL CFrameWndEx::DestroyWindow()
{
    // The layout is read from live widgets, so it is saved before the window goes. A frame whose
    // LoadFrame failed never set the flag and cannot overwrite the stored layout. The flag is
    // cleared ahead of the base call, because that call may delete this object.
    if (m_bLoaded)
        SaveToolBarLayout();
    m_bLoaded = FALSE;
    return CFrameWnd::DestroyWindow();
}

BOOL CFrameWndEx::PreCreateWindow(CREATESTRUCT& cs)
{
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CFrameWndEx::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    LoadToolBarLayout();
    LoadMenuLayout();
    // Connected after the stored menu has been applied, so only changes made from here on are
    // saved through it.
    if (mfc::FrameHost* host = GetHost())
        host->menuChanged = [this] { SaveMenuLayout(); };
    m_bLoaded = TRUE;
    // Only a frame loaded while the application has no main window yet restores the application's
    // state; frames opened later leave it alone.
    if (auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp()); app && app->m_pMainWnd == nullptr) {
        // The user's keys replace the frame's table before anything runs.
        if (CKeyboardManager* keyboard = app->GetKeyboardManager())
            keyboard->LoadState(this);
        app->LoadState(this);
    }
    return TRUE;
}

int CFrameWndEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CFrameWnd::OnCreate(lpCreateStruct);
}

void CFrameWndEx::OnClose()
{
    // Saved before the base call, which destroys the window and with it this object. Closing a
    // secondary frame saves no application state.
    if (auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp()); app && app->m_pMainWnd == this)
        app->SaveState(this);
    CFrameWnd::OnClose();
}

LRESULT CFrameWndEx::OnToolbarCreateNew(WPARAM, LPARAM lParam)
{
    if (m_uiUserToolbarFirst == 0)
        return 0;
    // Takes the lowest free id, so the id of a deleted bar is used again. With the range 100 to
    // 102 and bars 100 and 102 present, the new bar gets 101 and, without a given name, is called
    // "Custom 2". A full range returns 0.
    for (UINT nID = m_uiUserToolbarFirst; nID <= m_uiUserToolbarLast; ++nID) {
        const bool taken = std::any_of(m_userToolBars.begin(), m_userToolBars.end(), [nID](const auto& bar) {
            return bar->GetWidget()->property("paneID").toUInt() == nID;
        });
        if (taken)
            continue;
        const auto* name = reinterpret_cast<LPCTSTR>(lParam);
        CString strName = name ? CString(name)
                               : CString(QStringLiteral("Custom %1").arg(nID - m_uiUserToolbarFirst + 1).toStdString());
        return reinterpret_cast<LRESULT>(CreateUserToolBar(nID, strName));
    }
    return 0;
}

// The frame owns the bar through m_userToolBars; the returned pointer is only borrowed and ends
// with DeleteToolBar or the frame. If creation fails, the unique_ptr frees the bar and the result
// is null.
CMFCToolBar* CFrameWndEx::CreateUserToolBar(UINT nID, const CString& strName)
{
    auto bar = std::make_unique<CMFCToolBar>();
    if (!bar->CreateEx(this, TBSTYLE_FLAT, kUserToolBarStyle, CRect(1, 1, 1, 1), nID))
        return nullptr;
    bar->SetUserDefined(TRUE);
    bar->SetWindowText(strName.Str().c_str());
    bar->EnableDocking(CBRS_ALIGN_ANY);
    DockPane(bar.get());
    m_userToolBars.push_back(std::move(bar));
    return m_userToolBars.back().get();
}

BOOL CFrameWndEx::DeleteToolBar(CMFCToolBar* pToolBar)
{
    const auto found = std::find_if(m_userToolBars.begin(), m_userToolBars.end(),
                                     [pToolBar](const auto& bar) { return bar.get() == pToolBar; });
    if (found == m_userToolBars.end())
        return FALSE;
    // Fetched while the bar still exists, since the erase below destroys it. The widget leaves the
    // main window first and is deleted last; after TRUE the caller's pToolBar is dangling.
    QToolBar* widget = pToolBar->GetToolBar();
    if (QMainWindow* window = GetMainWindow())
        window->removeToolBar(widget);
    m_userToolBars.erase(found);
    delete widget;
    return TRUE;
}

// Looks in the menu and toolbar resources, not at what the bars show now, so a command the user
// has removed from a bar still counts. Bars without a resource id add nothing, and 0 is no
// command.
BOOL CFrameWndEx::IsFrameCommand(UINT nID) const
{
    if (nID == 0)
        return FALSE;
    if (const MENUTEMPLATE* menu = FindMenu(m_nIDHelp); menu && MenuHolds(menu->items, nID))
        return TRUE;
    for (CMFCToolBar* bar : CMFCToolBar::GetAllToolBars(const_cast<CFrameWndEx*>(this))) {
        CToolBarData data;
        if (bar->GetResourceID() != 0 && LoadToolBarData(bar->GetResourceID(), data) &&
            std::find(data.items.begin(), data.items.end(), nID) != data.items.end())
            return TRUE;
    }
    return FALSE;
}

namespace {

ToolBarLayout CurrentLayout(CFrameWnd* frame, const std::vector<std::unique_ptr<CMFCToolBar>>& userToolBars)
{
    ToolBarLayout layout;
    // The standard bar is recorded only when changed; an unchanged one keeps taking its buttons
    // from the resource at the next start.
    if (CMFCToolBar* standard = StandardToolBar(frame); standard && standard->IsChanged()) {
        layout.bStandardChanged = TRUE;
        layout.standardButtons = ButtonsOf(*standard);
    }
    for (const auto& bar : userToolBars) {
        ToolBarLayoutBar saved;
        saved.nID = bar->GetWidget()->property("paneID").toUInt();
        CString name;
        bar->GetWindowText(name);
        saved.strName = name.Str();
        saved.bVisible = bar->IsVisible();
        saved.buttons = ButtonsOf(*bar);
        layout.userBars.push_back(std::move(saved));
    }
    return layout;
}

} // namespace

void CFrameWndEx::SaveToolBarLayout()
{
    const std::vector<BYTE> bytes = EncodeToolBarLayout(CurrentLayout(this, m_userToolBars));
    // Non-empty only after a damaged layout was found, and then it holds the encoding of the frame
    // as it stood at that time. Equal bytes mean nothing has changed since, and the stored value
    // is left as it is. The first difference clears the marker, and saving goes on normally.
    if (!m_damagedLayoutDefaults.empty()) {
        if (bytes == m_damagedLayoutDefaults)
            return;
        m_damagedLayoutDefaults.clear();
    }
    if (auto settings = mfc::AppSettings()) {
        settings->setValue(LayoutKey(), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<qsizetype>(bytes.size())));
        mfc::SaveSettings(*settings);
    }
}

void CFrameWndEx::LoadToolBarLayout()
{
    m_damagedLayoutDefaults.clear();
    auto settings = mfc::AppSettings();
    if (!settings || !settings->contains(LayoutKey()))
        return;
    // A value that is not bytes is read as its text, which is no layout.
    const QByteArray stored = settings->value(LayoutKey()).toByteArray();
    ToolBarLayout decoded;
    const ToolBarLayoutRead read = DecodeToolBarLayout(
        std::span(reinterpret_cast<const BYTE*>(stored.constData()), static_cast<size_t>(stored.size())), decoded);
    if (read == ToolBarLayoutRead::OtherVersion)
        return;
    CMFCToolBarImages* images = CMFCToolBar::GetUserImages();
    const UINT first = m_uiUserToolbarFirst;
    // Without a range for user bars the call below gets first 1 and last 0, an empty range that no
    // stored bar id can fall into.
    const UINT last = first ? m_uiUserToolbarLast : 0;
    const std::optional<ToolBarLayout> layout =
        read == ToolBarLayoutRead::Layout
            ? SanitizeToolBarLayout(decoded, first ? first : 1, last, images ? images->GetCount() : 0,
                                    [this](UINT nID) { return IsFrameCommand(nID) != FALSE; })
            : std::nullopt;
    if (!layout) {
        // Taken before any stored button is applied, so SaveToolBarLayout can tell later whether
        // the user changed anything.
        m_damagedLayoutDefaults = EncodeToolBarLayout(CurrentLayout(this, m_userToolBars));
        mfc::TellLayoutDamaged(*settings);
        return;
    }
    if (CMFCToolBar* standard = StandardToolBar(this); standard && layout->bStandardChanged)
        SetButtons(*standard, layout->standardButtons);
    // Bars come back in their saved order. One that cannot be created is skipped without giving up
    // the rest. New bars start visible, so the saved state is applied last.
    for (const ToolBarLayoutBar& saved : layout->userBars) {
        CMFCToolBar* bar = CreateUserToolBar(saved.nID, CString(saved.strName));
        if (!bar)
            continue;
        SetButtons(*bar, saved.buttons);
        bar->ShowPane(saved.bVisible);
    }
}

namespace {

QString MenuLayoutKey()
{
    return QStringLiteral("Workspace/%1").arg(QLatin1String(kMenuLayoutEntry));
}

bool SameMenuItems(const std::vector<MENUITEMTEMPLATE>& a, const std::vector<MENUITEMTEMPLATE>& b)
{
    // Both lists go under the same menu id, so the encodings differ only if the items do, and only
    // in what a saved layout would hold.
    MenuLayout left, right;
    left.menus[1] = a;
    right.menus[1] = b;
    return EncodeMenuLayout(left) == EncodeMenuLayout(right);
}

} // namespace

BOOL CFrameWndEx::IsMenuChanged() const
{
    const mfc::FrameHost* host = GetHost();
    return host && !SameMenuItems(host->MenuItems(), host->DefaultMenuItems());
}

void CFrameWndEx::SaveMenuLayout()
{
    auto settings = mfc::AppSettings();
    mfc::FrameHost* host = GetHost();
    if (!settings || !host)
        return;
    // A menu equal to its defaults removes the entry instead of storing a copy, so the next start
    // builds the menu from the resource again.
    if (IsMenuChanged()) {
        MenuLayout layout;
        layout.menus[m_nIDHelp] = host->MenuItems();
        const std::vector<BYTE> bytes = EncodeMenuLayout(layout);
        settings->setValue(MenuLayoutKey(), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<qsizetype>(bytes.size())));
    } else {
        settings->remove(MenuLayoutKey());
    }
    mfc::SaveSettings(*settings);
}

void CFrameWndEx::LoadMenuLayout()
{
    auto settings = mfc::AppSettings();
    mfc::FrameHost* host = GetHost();
    if (!settings || !host || !settings->contains(MenuLayoutKey()))
        return;
    // A value that is not bytes is read as its text, which is no layout.
    const QByteArray stored = settings->value(MenuLayoutKey()).toByteArray();
    MenuLayout decoded;
    const MenuLayoutRead read = DecodeMenuLayout(
        std::span(reinterpret_cast<const BYTE*>(stored.constData()), static_cast<size_t>(stored.size())), decoded);
    if (read == MenuLayoutRead::OtherVersion)
        return;
    // Only commands of the frame's own menu, which give their texts.
    const std::vector<MENUITEMTEMPLATE>& defaults = host->DefaultMenuItems();
    const UINT menuId = m_nIDHelp;
    // The lookup answers only for this frame's menu id and for commands in its default menu;
    // anything else yields null to the sanitiser.
    const std::optional<MenuLayout> layout =
        read == MenuLayoutRead::Layout
            ? SanitizeMenuLayout(decoded, [&defaults, menuId](UINT id, UINT nID) {
                  return id == menuId ? FindMenuCommand(defaults, nID) : nullptr;
              })
            : std::nullopt;
    // Exactly one menu must remain, and it must be this frame's: for menu 128, a result holding
    // 128 and 129 is refused just like an empty one. The default menu then stays in place.
    if (!layout || layout->menus.size() != 1 || !layout->menus.count(menuId)) {
        mfc::TellLayoutDamaged(*settings);
        return;
    }
    host->SetMenuItems(layout->menus.at(menuId));
}

void CFrameWndEx::ResetMenu()
{
    mfc::FrameHost* host = GetHost();
    if (!host)
        return;
    mfc::CloseMenuBarCustomizationWindows(*host);
    // SetMenuItems takes its list by value, so the defaults are copied and stay intact. The save
    // that follows finds no difference and removes the stored entry.
    host->SetMenuItems(host->DefaultMenuItems());
    SaveMenuLayout();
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
    // Only bars marked by an earlier DockPane count, so the first bar on a side gets no break
    // before it. Three bars docked at the top lead to two breaks and three rows.
    for (QToolBar* other : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (other != bar && window->toolBarArea(other) == area && other->property("docked").toBool())
            areaHasBars = true;
    // The break must come before addToolBar, which appends the bar after the last break of the
    // area.
    if (areaHasBars)
        window->addToolBarBreak(area);
    window->addToolBar(area, bar);
    bar->setProperty("docked", true);
}

void CFrameWndEx::EnablePaneMenu(BOOL bEnable, UINT uiCustomizeCmd, const CString& strCustomizeLabel,
                                 UINT uiViewToolbarsMenuEntryID, BOOL, BOOL)
{
    m_uiCustomizeCmd = uiCustomizeCmd;
    m_strCustomizeLabel = strCustomizeLabel;
    m_uiViewToolbarsMenuEntryID = uiViewToolbarsMenuEntryID;
    m_bPaneMenu = bEnable;
    if (bEnable)
        FillPaneMenu();
}

// Does nothing before OnCreate has made the host; the values EnablePaneMenu stored are then merely
// kept.
void CFrameWndEx::FillPaneMenu()
{
    if (auto* host = GetHost())
        host->EnablePaneMenu(m_uiCustomizeCmd, QString::fromStdString(m_strCustomizeLabel.Str()),
                             m_uiViewToolbarsMenuEntryID);
}

BOOL CFrameWndEx::EnableAutoHidePanes(DWORD)
{
    return TRUE;
}

CMFCToolBar* CFrameWndEx::GetUserToolBarByIndex(int iIndex) const
{
    if (iIndex < 0 || iIndex >= static_cast<int>(m_userToolBars.size()))
        return nullptr;
    // The index follows creation order, so deleting a bar moves each later one down by one.
    return m_userToolBars[static_cast<size_t>(iIndex)].get();
}

BOOL CFrameWndEx::InitUserToolbars(LPCTSTR, UINT uiUserToolbarFirst, UINT uiUserToolbarLast)
{
    // Both ends belong to the range, so equal values allow one bar. A first id of 0 is refused
    // because 0 stands for no range; a refused call leaves the former range in force.
    if (uiUserToolbarFirst == 0 || uiUserToolbarLast < uiUserToolbarFirst)
        return FALSE;
    m_uiUserToolbarFirst = uiUserToolbarFirst;
    m_uiUserToolbarLast = uiUserToolbarLast;
    return TRUE;
}
