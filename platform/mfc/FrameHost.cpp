/*
 * Connects a frame's menus, shortcuts and command states to a QMainWindow placed inside the
 * frame's layer window. Action keeps one QAction per command id, so a command looks the same
 * wherever it appears, and triggering it or its shortcut ends in the frame's ExecuteCommand. A
 * timer and each opening menu ask the frame for current states through UpdateCommand. Menu bar
 * items are kept as template data and the bar is rebuilt from them, while the recent file and pane
 * lists are filled into menus at run time.
 */
#include "platform/mfc/FrameHost.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MenuBarKeyboard.h"
#include "platform/mfc/MenuBuilder.h"
#include "platform/mfc/MenuCustomize.h"
#include "platform/mfc/MenuShadow.h"
#include "platform/mfc/WinApp.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace mfc {

namespace {

// The main window of a frame: its pane menu is the frame's.
class FrameMainWindow : public QMainWindow {
public:
    explicit FrameMainWindow(FrameHost& host, QWidget* parent) : QMainWindow(parent), m_host(host) {}

    // Qt asks for this menu when toolbars or docks are right-clicked and takes ownership of it, so
    // a new one is built each time.
    QMenu* createPopupMenu() override
    {
        auto* menu = new QMenu(this);
        m_host.FillPaneMenu(menu);
        return menu;
    }

private:
    FrameHost& m_host;
};

// How often menu items and buttons follow their update handlers while no
// menu is open; a menu is also brought up to date as it opens.
constexpr int kUpdateIntervalMs = 100;

// Letters, digits and F1 to F24 are consecutive in both key sets, so an offset is enough: VK_F1 +
// 4 becomes Key_F5. A key outside these ranges and the switch gives Key_unknown.
Qt::Key VirtualKeyToQt(WORD key)
{
    if (key >= 'A' && key <= 'Z')
        return static_cast<Qt::Key>(Qt::Key_A + (key - 'A'));
    if (key >= '0' && key <= '9')
        return static_cast<Qt::Key>(Qt::Key_0 + (key - '0'));
    if (key >= VK_F1 && key <= VK_F1 + 23)
        return static_cast<Qt::Key>(Qt::Key_F1 + (key - VK_F1));
    switch (key) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_INSERT:
        return Qt::Key_Insert;
    case VK_DELETE:
        return Qt::Key_Delete;
    default:
        return Qt::Key_unknown;
    }
}

} // namespace

QKeySequence AcceleratorKey(const ACCEL& accel)
{
    // Only virtual-key entries are translated; a character entry gives an empty sequence, which
    // LoadAccelerators skips.
    if (!(accel.fVirt & FVIRTKEY))
        return {};
    const Qt::Key key = VirtualKeyToQt(accel.key);
    if (key == Qt::Key_unknown)
        return {};
    Qt::KeyboardModifiers modifiers;
    if (accel.fVirt & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (accel.fVirt & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (accel.fVirt & FALT)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, key));
}

// The inverse of AcceleratorKey. It tries each virtual key code through VirtualKeyToQt, so the two
// directions cannot drift apart. Ctrl+S finds the code 'S' and gets FVIRTKEY and FCONTROL; a key
// without a counterpart, such as Home, gives an empty ACCEL.
ACCEL AcceleratorOf(QKeyCombination combination, UINT nID)
{
    ACCEL accel;
    // The keypad's Enter is the Return key to the accelerator table.
    const Qt::Key key = combination.key() == Qt::Key_Enter ? Qt::Key_Return : combination.key();
    for (WORD vk = 1; vk < 256; ++vk)
        if (VirtualKeyToQt(vk) == key) {
            accel.key = vk;
            break;
        }
    if (accel.key == 0)
        return {};
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    accel.fVirt = FVIRTKEY;
    if (modifiers & Qt::ShiftModifier)
        accel.fVirt |= FSHIFT;
    if (modifiers & Qt::ControlModifier)
        accel.fVirt |= FCONTROL;
    if (modifiers & Qt::AltModifier)
        accel.fVirt |= FALT;
    accel.cmd = static_cast<WORD>(nID);
    return accel;
}

FrameHost::FrameHost(CFrameWnd& frame, QWidget* layer) : m_frame(frame)
{
    m_mainWindow = new FrameMainWindow(*this, layer);
    // A QMainWindow is a top-level window by default, even with a parent; this flag makes it an
    // ordinary child that the layout can hold.
    m_mainWindow->setWindowFlags(Qt::Widget);
    m_mainWindow->setObjectName(QStringLiteral("FrameMainWindow"));
    auto* layout = new QVBoxLayout(layer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_mainWindow);

    m_radioGroup = new QActionGroup(this);
    // This policy permits a state in which no action of the group is checked.
    m_radioGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    // Popup menus cast their shadow while menu shadows are on.
    InstallMenuShadows();

    m_updateTimer.setInterval(kUpdateIntervalMs);
    connect(&m_updateTimer, &QTimer::timeout, this, [this] { UpdateCommands(); });
    m_updateTimer.start();
}

FrameHost::~FrameHost() = default;

// Returns the command's single action, creating it on first request. If a button asked first, the
// action carries the tip as its text until a menu supplies the real one; the fromMenu property
// makes the first menu text win over later ones.
QAction* FrameHost::Action(UINT nID, const QString& menuText)
{
    if (auto it = m_actions.find(nID); it != m_actions.end()) {
        if (!menuText.isEmpty() && it->second->property("fromMenu").toBool() == false) {
            SetMenuItemText(it->second, menuText);
            it->second->setIconText(CommandLabel(nID, menuText));
            it->second->setProperty("fromMenu", true);
        }
        return it->second;
    }
    auto* action = new QAction(m_mainWindow);
    const QString tip = CommandTip(nID);
    if (!menuText.isEmpty()) {
        SetMenuItemText(action, menuText);
        action->setProperty("fromMenu", true);
    } else {
        action->setText(tip);
    }
    // Buttons show the label: a menu text would bring its shortcut along.
    action->setIconText(CommandLabel(nID, menuText));
    action->setStatusTip(CommandPrompt(nID));
    if (!tip.isEmpty())
        action->setToolTip(tip);
    // RefreshRecentFiles and ReplacePanePlaceholder recognise menu entries by this id.
    action->setData(nID);
    connect(action, &QAction::triggered, this, [this, nID] {
        m_frame.ExecuteCommand(nID);
    });
    m_actions.emplace(nID, action);
    // Gives the new action its proper state at once instead of at the next timer tick.
    UpdateCommand(nID, action);
    return action;
}

void FrameHost::LoadMenu(const MENUTEMPLATE& menu)
{
    delete m_menuBar;
    m_menuBar = new QMenuBar;
    m_menuBar->setObjectName(QStringLiteral("MenuBar"));
    // Keeps the bar inside the window on platforms that would move it to a system-wide menu bar.
    m_menuBar->setNativeMenuBar(false);
    // The loaded items are stored twice: SetMenuItems replaces only m_menuItems, so the original
    // list survives customisation.
    m_defaultMenuItems = menu.items;
    m_menuItems = menu.items;
    FillMenuBar();
    new MenuBarKeyboard(m_menuBar, m_mainWindow->parentWidget() ? m_mainWindow->parentWidget() : m_mainWindow);
    // In customise mode its items are moved, taken away and added to.
    EnableMenuBarCustomization(*this, m_menuBar);
}

void FrameHost::SetMenuItems(std::vector<MENUITEMTEMPLATE> items)
{
    m_menuItems = std::move(items);
    FillMenuBar();
    // The list replaces its placeholder at once, as when it was enabled.
    if (m_paneMenu)
        for (const QPointer<QMenu>& menu : m_menuPopups)
            if (menu)
                ReplacePanePlaceholder(menu);
}

int FrameHost::MenuItemIndex(const QAction* action) const
{
    // Separators are stored as null in m_menuItemActions, so without the test on action a null
    // argument would match the first separator.
    for (size_t i = 0; action && i < m_menuItemActions.size(); ++i)
        if (m_menuItemActions[i] == action)
            return static_cast<int>(i);
    return -1;
}

// Null for an index out of range and also for a separator, so a null result does not prove that
// the index is invalid.
QAction* FrameHost::MenuItemAction(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_menuItemActions.size()
               ? m_menuItemActions[static_cast<size_t>(index)]
               : nullptr;
}

// Rebuilds the bar from m_menuItems. Each item adds exactly one entry to m_menuItemActions, null
// for a separator, so positions in both lists match and MenuItemIndex can serve as an index into
// the items.
void FrameHost::FillMenuBar()
{
    if (!m_menuBar)
        return;
    // Takes the entries off the bar; command actions belong to the main window, so they survive
    // and are reused below.
    m_menuBar->clear();
    // A submenu may be the one whose signal brought the change here.
    for (const QPointer<QMenu>& menu : m_menuPopups)
        if (menu)
            menu->deleteLater();
    m_menuPopups.clear();
    m_menuItemActions.clear();
    for (const MENUITEMTEMPLATE& item : m_menuItems) {
        QAction* shown = nullptr;
        if (item.mtOption & MF_POPUP) {
            QMenu* popup = m_menuBar->addMenu(MenuText(item.mtString));
            AppendMenuItems(popup, item.popup, [this](const MENUITEMTEMPLATE& entry) {
                QAction* action = Action(entry.mtID, MenuText(entry.mtString));
                if (entry.mtOption & MF_GRAYED)
                    action->setEnabled(false);
                return action;
            });
            shown = popup->menuAction();
            m_menuPopups.emplace_back(popup);
            // The search covers all depths, so nested submenus are also refreshed as they open and
            // discarded at the next rebuild.
            for (QMenu* submenu : popup->findChildren<QMenu*>())
                m_menuPopups.emplace_back(submenu);
        } else if (!(item.mtOption & MF_SEPARATOR)) {
            shown = Action(item.mtID, MenuText(item.mtString));
            m_menuBar->addAction(shown);
        }
        m_menuItemActions.push_back(shown);
    }
    for (const QPointer<QMenu>& popup : m_menuPopups) {
        QMenu* menu = popup;
        // The raw pointer is good for as long as the connection, because the menu is the sender
        // and the connection ends with it.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnMenuAboutToShow(menu); });
    }
}

// Marks the bar as placed elsewhere, after which PlaceMenuBar leaves it alone. Call this before
// PlaceMenuBar if the bar should not go into the main window.
QMenuBar* FrameHost::TakeMenuBar()
{
    m_menuBarTaken = true;
    return m_menuBar;
}

void FrameHost::PlaceMenuBar()
{
    if (m_menuBar && !m_menuBarTaken)
        m_mainWindow->setMenuBar(m_menuBar);
}

// Replaces the earlier shortcuts entirely; keeping them would leave two shortcuts on the same key,
// which Qt treats as ambiguous and does not activate.
void FrameHost::LoadAccelerators(const std::vector<ACCEL>& table)
{
    for (QShortcut* shortcut : m_shortcuts)
        delete shortcut;
    m_shortcuts.clear();
    // Shortcuts hang on the layer when there is one.
    QWidget* window = m_mainWindow->parentWidget() ? m_mainWindow->parentWidget() : m_mainWindow;
    for (const ACCEL& accel : table) {
        const QKeySequence key = AcceleratorKey(accel);
        if (key.isEmpty())
            continue;
        auto* shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        const UINT nID = accel.cmd;
        // The command's own state decides: a greyed command stays inert.
        connect(shortcut, &QShortcut::activated, this, [this, nID] { m_frame.ExecuteCommand(nID); });
        m_shortcuts.push_back(shortcut);
    }
}

void FrameHost::UpdateCommands()
{
    for (auto& [nID, action] : m_actions)
        UpdateCommand(nID, action);
}

// Asks the frame's update handlers about one command and copies the answer to its action. The
// check mark is touched only if a handler set it, so commands that never report one do not become
// checkable.
void FrameHost::UpdateCommand(UINT nID, QAction* action)
{
    CCmdUI state;
    state.m_nID = nID;
    state.DoUpdate(&m_frame, TRUE);
    action->setEnabled(state.IsEnabled() != FALSE);
    if (state.IsCheckChanged()) {
        action->setCheckable(true);
        // Group membership is settled before the check mark, so that a command that stops being a
        // radio item is no longer tied to the others.
        if (state.IsRadio() && action->actionGroup() != m_radioGroup)
            m_radioGroup->addAction(action);
        else if (!state.IsRadio() && action->actionGroup() == m_radioGroup)
            m_radioGroup->removeAction(action);
        action->setChecked(state.GetCheck() != 0);
    }
}

// The lists are rebuilt before the states are read, so that entries just added also open with the
// right state.
void FrameHost::OnMenuAboutToShow(QMenu* menu)
{
    RefreshRecentFiles(menu);
    ReplacePanePlaceholder(menu);
    UpdateCommands();
}

// Fills the recent file entries around the item with id ID_FILE_MRU_FILE1, which stays in the menu
// as the anchor and doubles as the first file. A menu without that item is left alone.
void FrameHost::RefreshRecentFiles(QMenu* menu)
{
    QAction* placeholder = nullptr;
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == ID_FILE_MRU_FILE1)
            placeholder = action;
    if (!placeholder)
        return;
    // Drops the entries after the first. Removing does not delete them, so Action returns the same
    // objects when they are needed again.
    for (QAction* action : menu->actions()) {
        const UINT nID = action->data().toUInt();
        if (nID > ID_FILE_MRU_FILE1 && nID <= ID_FILE_MRU_LAST)
            menu->removeAction(action);
    }
    CWinApp* app = AfxGetApp();
    const std::vector<CString> files = app ? app->GetRecentFileList() : std::vector<CString>();
    // The resource's "Recent File" item stands in while the list is empty.
    if (!placeholder->property("placeholderText").isValid())
        placeholder->setProperty("placeholderText", placeholder->text());
    if (files.empty()) {
        placeholder->setText(placeholder->property("placeholderText").toString());
        placeholder->setToolTip(QString());
        return;
    }
    // All further files go in front of the item that followed the anchor, which keeps them in list
    // order. If the anchor is last, before stays null and insertAction appends.
    QAction* before = nullptr;
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(placeholder);
    if (at + 1 < actions.size())
        before = actions[at + 1];
    for (size_t i = 0; i < files.size(); ++i) {
        const UINT nID = ID_FILE_MRU_FILE1 + static_cast<UINT>(i);
        QString name = QFileInfo(QString::fromStdString(files[i].Str())).fileName();
        // Doubled so that an ampersand in a file name is shown rather than read as a mnemonic:
        // "R&D.txt" as the second file becomes "&2 R&&D.txt".
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(name);
        // For the first file this is the anchor itself, since actions are shared by id; hence only
        // later ones are inserted.
        QAction* action = Action(nID);
        action->setText(text);
        action->setToolTip(QString::fromStdString(files[i].Str()));
        if (i > 0)
            menu->insertAction(before, action);
    }
}

void FrameHost::EnablePaneMenu(UINT customizeCmd, const QString& customizeLabel, UINT viewMenuEntryID)
{
    m_paneMenu = true;
    m_customizeCmd = customizeCmd;
    m_customizeLabel = customizeLabel;
    m_viewMenuEntryID = viewMenuEntryID;
    // The list replaces its placeholder at once, not only when its menu
    // opens: a screen reader reads the closed menus too.
    for (const QPointer<QMenu>& menu : m_menuPopups)
        if (menu)
            ReplacePanePlaceholder(menu);
}

// Swaps the contents of the menu holding the m_viewMenuEntryID item for the current pane list. An
// id of 0 turns this off.
void FrameHost::ReplacePanePlaceholder(QMenu* menu)
{
    if (!m_paneMenu || !m_viewMenuEntryID)
        return;
    bool holdsEntry = menu->property("paneMenu").toBool();
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == m_viewMenuEntryID && !action->property("paneToggle").toBool())
            holdsEntry = true;
    if (!holdsEntry)
        return;
    // Clearing removes the placeholder, so the property is what identifies this menu on later
    // calls and lets the list be rebuilt.
    menu->setProperty("paneMenu", true);
    // Deletes only actions the menu itself owns, such as the separator; the toggles belong to
    // their bars and docks, and command actions to the main window.
    menu->clear();
    FillPaneMenu(menu);
}

void FrameHost::FillPaneMenu(QMenu* menu)
{
    // Only direct children count, so a toolbar nested inside a pane gets no entry of its own.
    for (QToolBar* bar : m_mainWindow->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        QAction* toggle = bar->toggleViewAction();
        toggle->setProperty("paneToggle", true);
        menu->addAction(toggle);
    }
    for (QDockWidget* dock : m_mainWindow->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        menu->addAction(dock->toggleViewAction());
    if (m_paneMenu && m_customizeCmd) {
        menu->addSeparator();
        // This is the shared action of the command, so the label set here shows in every place
        // that uses its text.
        QAction* customize = Action(m_customizeCmd);
        if (!m_customizeLabel.isEmpty())
            customize->setText(m_customizeLabel);
        menu->addAction(customize);
    }
}

} // namespace mfc
