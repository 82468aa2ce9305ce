/*
 * Keeps popup menus whose items the user may change, shows them and stores the changes. AddMenu
 * takes the default items from a menu resource, and LoadState then lays saved items over them; a
 * menu registered only after LoadState starts with its defaults. A change made through SetItems
 * writes the whole layout at once. ShowPopupMenu builds a new QMenu from the current items, picks
 * a target window for each command and sends the chosen one there as WM_COMMAND.
 */
#include "platform/mfc/ContextMenuManager.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/FrameWndEx.h"
#include "platform/mfc/MenuBuilder.h"
#include "platform/mfc/MenuCustomize.h"
#include "platform/mfc/MenuLayout.h"
#include "platform/mfc/SettingsStore.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/LayerWindow.h"
#include "platform/win32/Resources.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSettings>

#include <algorithm>

namespace {

QString LayoutKey()
{
    return QStringLiteral("Workspace/%1").arg(QLatin1String(kContextMenuLayoutEntry));
}

const MENUITEMTEMPLATE* FirstPopup(UINT uiMenuResId)
{
    const MENUTEMPLATE* menu = FindMenu(uiMenuResId);
    if (!menu)
        return nullptr;
    for (const MENUITEMTEMPLATE& item : menu->items)
        if (item.mtOption & MF_POPUP)
            return &item;
    return nullptr;
}

// Compares the encoded layouts, so two lists are the same when they would be saved as the same
// bytes. The menu ID 1 is merely a key shared by both sides.
bool SameItems(const std::vector<MENUITEMTEMPLATE>& a, const std::vector<MENUITEMTEMPLATE>& b)
{
    MenuLayout left, right;
    left.menus[1] = a;
    right.menus[1] = b;
    return EncodeMenuLayout(left) == EncodeMenuLayout(right);
}

// The command item nID of the main frame's menu; null for none.
const MENUITEMTEMPLATE* FrameCommand(CFrameWndEx* frame, UINT nID)
{
    const MENUTEMPLATE* menu = frame ? FindMenu(frame->GetResourceID()) : nullptr;
    return menu ? FindMenuCommand(menu->items, nID) : nullptr;
}

// Where command nID of a menu shown for target goes: target, when its
// route handles the command or its state; the main frame otherwise (a
// command the user added to the menu).
CWnd* CommandTarget(CWnd* target, UINT nID)
{
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    // The main window needs no query, as it is also the fallback. The result is null when there is
    // neither a target nor a main window, and callers must check for that.
    if (!target || target == main)
        return target ? target : main;
    CCmdUI state;
    state.m_nID = nID;
    AFX_CMDHANDLERINFO info;
    // The first call passes info and so only asks whether a handler exists. The second passes
    // none, so an update handler really runs and writes into the local state, which is then
    // dropped.
    if (target->OnCmdMsg(nID, CN_COMMAND, &state, &info) || target->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
        return target;
    return main ? main : target;
}

// Fills menu with items, each enabled and checked by the update handlers of
// the window it goes to; a command nobody handles is greyed.
void FillMenu(QMenu& menu, const std::vector<MENUITEMTEMPLATE>& items, CWnd* target)
{
    mfc::AppendMenuItems(&menu, items, [&menu, target](const MENUITEMTEMPLATE& item) {
        auto* action = new QAction(&menu);
        mfc::SetMenuItemText(action, mfc::MenuText(item.mtString));
        action->setData(item.mtID);
        action->setStatusTip(mfc::CommandPrompt(item.mtID));
        CWnd* to = CommandTarget(target, item.mtID);
        // Kept as an integer in the action, so that ShowPopupMenu can turn it back into the window
        // once the user has chosen.
        action->setProperty("commandTarget", QVariant::fromValue(reinterpret_cast<quintptr>(to)));
        CCmdUI state;
        state.m_nID = item.mtID;
        if (to)
            state.DoUpdate(to, TRUE);
        action->setEnabled(to != nullptr && state.IsEnabled());
        // An action becomes checkable only if its handler set a check. An indeterminate state, 2,
        // is shown as checked.
        if (state.IsCheckChanged()) {
            action->setCheckable(true);
            action->setChecked(state.GetCheck() != 0);
        }
        return action;
    });
}

// Flattens the items depth first. Command 5, a popup holding 7 and 8, and a separator give 5, 7,
// 8, 0; the popup itself adds no entry.
void Commands(const std::vector<MENUITEMTEMPLATE>& items, std::vector<UINT>& out)
{
    for (const MENUITEMTEMPLATE& item : items) {
        if (item.mtOption & MF_POPUP)
            Commands(item.popup, out);
        else
            out.push_back((item.mtOption & MF_SEPARATOR) ? 0 : item.mtID);
    }
}

} // namespace

namespace mfc {

// The items of one registered context menu, changed in customise mode.
class ContextMenuItems : public CustomizableMenu {
public:
    ContextMenuItems(CContextMenuManager& manager, UINT id, std::vector<MENUITEMTEMPLATE> defaults)
        : m_manager(manager), m_id(id), m_defaults(std::move(defaults)), m_items(m_defaults)
    {
    }
    // Runs before the members are destroyed, so the menu passed on still has its items.
    ~ContextMenuItems() override { CloseCustomizationWindows(*this); }

    const std::vector<MENUITEMTEMPLATE>& Items() const override { return m_items; }
    const std::vector<MENUITEMTEMPLATE>& DefaultItems() const override { return m_defaults; }
    void SetItems(std::vector<MENUITEMTEMPLATE> items) override
    {
        m_items = std::move(items);
        // Must follow the assignment, because SaveState reads the items back from this object.
        m_manager.SaveState();
    }
    // Its own commands, and those of the main frame's menu.
    std::optional<MENUITEMTEMPLATE> CommandItem(UINT nID) const override
    {
        const MENUITEMTEMPLATE* item = Known(nID);
        return item ? std::optional<MENUITEMTEMPLATE>(*item) : std::nullopt;
    }
    QAction* CommandAction(UINT nID) override
    {
        CWinApp* app = AfxGetApp();
        auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
        return frame ? frame->GetCommandAction(nID) : nullptr;
    }
    bool IsEditable(const MENUITEMTEMPLATE&) const override { return true; }
    bool IsBar() const override { return false; }

    // The menu's own item wins over one of the main frame with the same ID. The search uses the
    // defaults, not the current items, so a command the user deleted can still be found. Until
    // LoadState has set m_pFrame, only the defaults are searched.
    const MENUITEMTEMPLATE* Known(UINT nID) const
    {
        if (const MENUITEMTEMPLATE* item = FindMenuCommand(m_defaults, nID))
            return item;
        return FrameCommand(m_manager.m_pFrame, nID);
    }
    // Replaces the items without saving, so LoadState can fill one menu after another without
    // writing a half-restored layout back.
    void Restore(std::vector<MENUITEMTEMPLATE> items) { m_items = std::move(items); }
    bool IsChanged() const { return !SameItems(m_items, m_defaults); }

private:
    CContextMenuManager& m_manager;
    UINT m_id;
    // Has to stay declared before m_items, whose initialiser copies it after the constructor
    // argument has been moved from.
    std::vector<MENUITEMTEMPLATE> m_defaults;
    std::vector<MENUITEMTEMPLATE> m_items;
};

} // namespace mfc

CContextMenuManager::CContextMenuManager() = default;

// Defined here because destroying the unique_ptr values needs the complete ContextMenuItems type,
// which the header only declares.
CContextMenuManager::~CContextMenuManager() = default;

mfc::ContextMenuItems* CContextMenuManager::Find(UINT uiMenuResId) const
{
    const auto it = m_items.find(uiMenuResId);
    return it == m_items.end() ? nullptr : it->second.get();
}

std::vector<std::string> CContextMenuManager::GetMenuNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, id] : m_menus)
        names.push_back(name);
    return names;
}

QMenu* CContextMenuManager::ShowMenuForCustomize(UINT uiMenuResId, QWidget* pBeside)
{
    mfc::ContextMenuItems* items = Find(uiMenuResId);
    if (!items)
        return nullptr;
    // Beside the dialog, where it hides nothing of it.
    const QPoint at = pBeside ? pBeside->frameGeometry().topRight() + QPoint(4, 0) : QPoint();
    QMenu* menu = mfc::ShowMenuForCustomization(*items, pBeside, at);
    if (menu)
        menu->setObjectName(QStringLiteral("CustomizedContextMenu"));
    return menu;
}

BOOL CContextMenuManager::AddMenu(LPCTSTR lpszName, UINT uiMenuResId)
{
    const MENUITEMTEMPLATE* popup = lpszName ? FirstPopup(uiMenuResId) : nullptr;
    if (!popup)
        return FALSE;
    m_menus[lpszName] = uiMenuResId;
    // Two names may share one ID. Only the first registration creates the items, so a later one
    // keeps the user's changes.
    if (!Find(uiMenuResId))
        m_items[uiMenuResId] = std::make_unique<mfc::ContextMenuItems>(*this, uiMenuResId, popup->popup);
    return TRUE;
}

UINT CContextMenuManager::GetMenuByName(LPCTSTR lpszName) const
{
    const auto it = lpszName ? m_menus.find(lpszName) : m_menus.end();
    return it == m_menus.end() ? 0 : it->second;
}

BOOL CContextMenuManager::LoadState(CFrameWndEx* pFrame)
{
    // Set before decoding, since the lookup below searches this frame's menu.
    m_pFrame = pFrame;
    m_unregistered.clear();
    auto settings = mfc::AppSettings();
    if (!settings || !settings->contains(LayoutKey()))
        return FALSE;
    // A value that is not bytes is read as its text, which is no layout.
    const QByteArray stored = settings->value(LayoutKey()).toByteArray();
    MenuLayout decoded;
    const MenuLayoutRead read = DecodeMenuLayout(
        std::span(reinterpret_cast<const BYTE*>(stored.constData()), static_cast<size_t>(stored.size())), decoded);
    // A value of another version is passed over without a message, unlike a damaged one.
    if (read == MenuLayoutRead::OtherVersion)
        return FALSE;
    // For a registered menu the lookup searches its defaults and then the frame's menu; for an
    // unregistered ID it has the frame's menu alone.
    const std::optional<MenuLayout> layout =
        read == MenuLayoutRead::Layout
            ? SanitizeMenuLayout(decoded, [this](UINT id, UINT nID) -> const MENUITEMTEMPLATE* {
                  const mfc::ContextMenuItems* items = Find(id);
                  return items ? items->Known(nID) : FrameCommand(m_pFrame, nID);
              })
            : std::nullopt;
    if (!layout) {
        mfc::TellLayoutDamaged(*settings);
        return FALSE;
    }
    for (const auto& [id, items] : layout->menus) {
        if (mfc::ContextMenuItems* menu = Find(id))
            menu->Restore(items);
        else
            m_unregistered[id] = items;
    }
    return TRUE;
}

BOOL CContextMenuManager::SaveState()
{
    auto settings = mfc::AppSettings();
    if (!settings)
        return FALSE;
    MenuLayout layout;
    // Starting from the unregistered menus keeps their saved items from being lost in this write.
    // A registered menu is added only when it differs from its defaults, so an unchanged one goes
    // on following its resource.
    layout.menus = m_unregistered;
    for (const auto& [id, items] : m_items)
        if (items->IsChanged())
            layout.menus[id] = items->Items();
    // With nothing to keep, the value is removed, and the next LoadState returns early with FALSE.
    if (layout.menus.empty()) {
        settings->remove(LayoutKey());
    } else {
        const std::vector<BYTE> bytes = EncodeMenuLayout(layout);
        settings->setValue(LayoutKey(),
                           QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    }
    return mfc::SaveSettings(*settings) ? TRUE : FALSE;
}

BOOL CContextMenuManager::ResetMenu(UINT uiMenuResId)
{
    mfc::ContextMenuItems* items = Find(uiMenuResId);
    if (!items)
        return FALSE;
    mfc::CloseCustomizationWindows(*items);
    items->Restore(items->DefaultItems());
    // Restore does not save by itself. The TRUE below says that the menu exists, not that this
    // write succeeded.
    SaveState();
    return TRUE;
}

BOOL CContextMenuManager::IsMenuChanged(UINT uiMenuResId) const
{
    const mfc::ContextMenuItems* items = Find(uiMenuResId);
    return items && items->IsChanged();
}

std::vector<UINT> CContextMenuManager::GetMenuCommands(UINT uiMenuResId) const
{
    std::vector<UINT> ids;
    if (const mfc::ContextMenuItems* items = Find(uiMenuResId))
        Commands(items->Items(), ids);
    return ids;
}

BOOL CContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage,
                                        BOOL bRightAlign)
{
    const mfc::ContextMenuItems* items = Find(uiMenuResId);
    if (!items)
        return FALSE;
    CWinApp* app = AfxGetApp();
    // Without bOwnMessage the main window is the target, and the owner stands in when there is
    // none. CommandTarget may still send single commands elsewhere.
    CWnd* target = bOwnMessage ? pWndOwner : (app ? app->m_pMainWnd : nullptr);
    if (!target)
        target = pWndOwner;

    QWidget* ownerWidget = pWndOwner ? win32::LayerWindow::FromHandle(pWndOwner->m_hWnd) : nullptr;
    QMenu menu(ownerWidget);
    FillMenu(menu, items->Items(), target);

    // The position comes in device pixels, while Qt places the menu in logical ones: at a ratio of
    // 1.5, an x of 300 becomes 200.
    const qreal ratio = ownerWidget ? ownerWidget->devicePixelRatioF() : qApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPoint at(qRound(x / ratio), qRound(y / ratio));
    // Makes x the right edge of the menu. The width depends on the items, so this has to come
    // after FillMenu.
    if (bRightAlign)
        at.rx() -= menu.sizeHint().width();
    ++m_shownCount;
    // Blocks in its own event loop until the menu closes, and gives null when nothing was chosen.
    // That still returns TRUE, because the menu was shown.
    QPointer<QAction> chosen = menu.exec(at);
    if (!chosen)
        return TRUE;
    auto* to = reinterpret_cast<CWnd*>(chosen->property("commandTarget").value<quintptr>());
    if (!to)
        return TRUE;
    // SendMessage is synchronous, so the command has been handled before this method returns.
    to->SendMessage(WM_COMMAND, chosen->data().toUInt(), 0);
    return TRUE;
}
