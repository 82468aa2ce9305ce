/*
 * Lets the user rearrange menus in customise mode, where items are selected, dragged, deleted,
 * grouped or reset instead of run. An event filter on the menu bar and stay-open windows for
 * submenus turn pointer positions into places: a menu, a path of submenu indexes and an index.
 * Edits change a copy of the item list and pass it to Commit, which stores it and refills or
 * closes the windows showing that menu. One shared state holds the windows, bars, selection and
 * insertion mark. Drops and item menu choices wait for the event loop, because they may destroy
 * the widget handling the event.
 */
#include "platform/mfc/MenuCustomize.h"

#include "platform/mfc/FrameHost.h"
#include "platform/mfc/MenuBuilder.h"
#include "platform/mfc/MenuLayout.h"
#include "platform/mfc/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace mfc {

CustomizableMenu::~CustomizableMenu() = default;

namespace {

using Path = std::vector<int>;
using ItemList = std::vector<MENUITEMTEMPLATE>;

// A place among the items of a menu: the submenu down `path` and an index
// in it.
struct Place {
    // Null means nowhere, as when the pointer is off the menus; the path and index then carry no
    // meaning.
    CustomizableMenu* menu = nullptr;
    Path path;
    // For a selected or dragged item this is the item itself. For a drop it is the gap before that
    // item, so it may equal the number of items, meaning after the last.
    int index = -1;
};

bool IsPopup(const MENUITEMTEMPLATE& item)
{
    return (item.mtOption & MF_POPUP) != 0;
}

// The popup flag wins over the separator flag, so an item is exactly one of popup, separator and
// command.
bool IsSeparator(const MENUITEMTEMPLATE& item)
{
    return !IsPopup(item) && (item.mtOption & MF_SEPARATOR) != 0;
}

bool IsCommand(const MENUITEMTEMPLATE& item)
{
    return !IsPopup(item) && !IsSeparator(item);
}

// Follows path one submenu at a time: {2, 0} means the submenu at index 2, then the submenu at
// index 0 inside it. An empty path gives items itself. The result is null when a step is out of
// range or is no submenu, which happens when a stored path outlives an edit.
ItemList* Container(ItemList& items, const Path& path)
{
    ItemList* container = &items;
    for (int i : path) {
        if (i < 0 || static_cast<size_t>(i) >= container->size() || !IsPopup((*container)[static_cast<size_t>(i)]))
            return nullptr;
        container = &(*container)[static_cast<size_t>(i)].popup;
    }
    return container;
}

const ItemList* Container(const ItemList& items, const Path& path)
{
    // The cast is sound because the other overload walks the lists without writing to them.
    return Container(const_cast<ItemList&>(items), path);
}

// A path counts as a prefix of itself, and the empty path is a prefix of them all. The size test
// must come first, since std::equal would otherwise read past the end of a shorter path.
bool StartsWith(const Path& path, const Path& prefix)
{
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// Compares the encoded layouts, so nested submenus count too. Both lists go under the same key,
// which leaves the items as the one possible difference.
bool SameItems(const ItemList& a, const ItemList& b)
{
    MenuLayout left, right;
    left.menus[1] = a;
    right.menus[1] = b;
    return EncodeMenuLayout(left) == EncodeMenuLayout(right);
}

// The first submenu of items or their submenus named text.
const MENUITEMTEMPLATE* FindPopup(const ItemList& items, const std::string& text)
{
    // The search goes depth first: the submenus inside an item are tried before the item's next
    // sibling, and the first match wins.
    for (const MENUITEMTEMPLATE& item : items) {
        if (!IsPopup(item))
            continue;
        if (item.mtString == text)
            return &item;
        if (const MENUITEMTEMPLATE* found = FindPopup(item.popup, text))
            return found;
    }
    return nullptr;
}

// The payload is the command number as decimal text, so the bytes "120" give 120. Missing data,
// text that is no number and the number 0 are refused.
bool CommandId(const QMimeData* mime, UINT& nID)
{
    if (!mime || !mime->hasFormat(kToolBarCommandMimeType))
        return false;
    bool ok = false;
    nID = QString::fromLatin1(mime->data(kToolBarCommandMimeType)).toUInt(&ok);
    return ok && nID != 0;
}

class CustomizeWindow;
class MenuBarCustomizer;

// Kept for the whole run: menus that go as the program ends (the
// application object's) still look here.
struct State {
    // In the order of opening, which PlaceAt relies on to find the topmost window. A deleted
    // window turns into a null entry until Windows() drops it.
    std::vector<QPointer<CustomizeWindow>> windows;
    // Plain pointers: a customizer adds itself when constructed and takes itself out when
    // destroyed.
    std::vector<MenuBarCustomizer*> bars;
    Place selected;
    // Where the item or command being dragged would land; no menu while
    // nothing is dragged.
    Place marker;
};

State& Shared()
{
    // Allocated once and not freed, so no static destructor can take the lists away before the
    // last menu is gone.
    static State* state = new State;
    return *state;
}

std::vector<CustomizeWindow*> Windows();
void Repaint();

void Select(CustomizableMenu* menu, const Path& path, int index)
{
    // Without a menu the index becomes -1, so a cleared selection cannot match an item.
    Shared().selected = Place{menu, path, menu ? index : -1};
    Repaint();
}

void Mark(const Place& at)
{
    // Pointer moves call this continually while dragging; an unchanged place returns early and
    // spares a repaint of the windows and bars.
    Place& marker = Shared().marker;
    if (marker.menu == at.menu && marker.path == at.path && marker.index == at.index)
        return;
    marker = at;
    Repaint();
}

void Unmark()
{
    Mark(Place{});
}

// Draws the insertion bar: a thin line in the look's text colour.
void DrawMarker(QWidget* widget, const QLine& line)
{
    QPainter painter(widget);
    painter.setPen(QPen(widget->palette().color(QPalette::WindowText), 2));
    painter.drawLine(line);
}

Place PlaceAt(const QPoint& global);

void Commit(CustomizableMenu& menu, ItemList items, const std::vector<std::pair<Path, int>>& changed);
void ShowItemMenu(const Place& at, QWidget* parent, const QPoint& global);
void DropItem(const Place& from, const QPoint& global);
bool InsertCommand(const Place& to, UINT nID);
QMenu* ShowWindow(CustomizableMenu& menu, const Path& path, QWidget* owner, const QPoint& at, bool closeOthers);
void OpenBarItemUnder(const QPoint& global);

// The frame's menu bar as a customisable menu.
class FrameMenu : public CustomizableMenu {
public:
    explicit FrameMenu(FrameHost& host) : m_host(host) {}

    const ItemList& Items() const override { return m_host.MenuItems(); }
    const ItemList& DefaultItems() const override { return m_host.DefaultMenuItems(); }
    void SetItems(ItemList items) override
    {
        // The items are stored before the callback runs, so a listener that reads the menu sees
        // the new ones.
        m_host.SetMenuItems(std::move(items));
        if (m_host.menuChanged)
            m_host.menuChanged();
    }
    std::optional<MENUITEMTEMPLATE> CommandItem(UINT nID) const override
    {
        // Looks in the default menu rather than the current one, so a command the user has deleted
        // can still be put back with its resource text. A command the default menu lacks gives
        // nothing, and InsertCommand then refuses it.
        if (const MENUITEMTEMPLATE* item = FindMenuCommand(m_host.DefaultMenuItems(), nID))
            return *item;
        return std::nullopt;
    }
    QAction* CommandAction(UINT nID) override { return m_host.Action(nID); }
    bool IsEditable(const MENUITEMTEMPLATE& popup) const override
    {
        // The submenu that directly holds the host's pane menu entry is closed to editing. An
        // entry of 0 means there is none, and then each submenu is editable.
        const UINT entry = m_host.PaneMenuEntry();
        return !entry || std::none_of(popup.popup.begin(), popup.popup.end(), [entry](const MENUITEMTEMPLATE& item) {
            return IsCommand(item) && item.mtID == entry;
        });
    }
    bool IsBar() const override { return true; }

    FrameHost& Host() const { return m_host; }

private:
    FrameHost& m_host;
};

// A menu's items in a window of their own that stays open, drawn as the
// menu draws them; the pointer selects, drags and opens the menus of items
// rather than running them.
class CustomizeWindow : public QMenu {
public:
    CustomizeWindow(CustomizableMenu& menu, Path path, QWidget* owner)
        : QMenu(owner), m_menu(&menu), m_path(std::move(path))
    {
        // As a tool window it is not a popup, so a click elsewhere does not close it and it does
        // not grab the pointer.
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        setObjectName(QStringLiteral("CustomizeMenuWindow"));
        setAttribute(Qt::WA_DeleteOnClose);
        // Together with the focus policy below, this leaves the keyboard focus where it was when
        // the window appears.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setAcceptDrops(true);
    }

    CustomizableMenu* Menu() const { return m_menu; }
    const Path& ItemPath() const { return m_path; }

    // Shows the items down the window's path; false when there are none
    // there any more.
    bool Fill()
    {
        // The path is looked up afresh on each fill, because an edit may have removed the submenu.
        // On false the old contents are untouched and the caller must get rid of the window.
        const ItemList* items = Container(m_menu->Items(), m_path);
        if (!items)
            return false;
        clear();
        // The arrow menus are children of this window, not of the actions, so clear() leaves them
        // behind and they would pile up with each refill.
        for (QMenu* arrow : m_arrows)
            delete arrow;
        m_arrows.clear();
        m_itemActions.clear();
        for (const MENUITEMTEMPLATE& item : *items) {
            QAction* action = nullptr;
            if (IsSeparator(item)) {
                action = addSeparator();
            } else if (IsPopup(item)) {
                action = addAction(MenuText(item.mtString));
                // An empty menu of its own gives the item its arrow.
                auto* arrow = new QMenu(this);
                m_arrows.push_back(arrow);
                action->setMenu(arrow);
            } else {
                // The item shows as the menu shows it: the command's text,
                // image, keys and check mark.
                const QAction* source = m_menu->CommandAction(item.mtID);
                action = addAction(QString());
                SetMenuItemText(action, MenuText(item.mtString));
                // The command's current text and shortcut replace those of the resource; an item
                // without an action keeps the text just set.
                if (source) {
                    action->setIcon(source->icon());
                    action->setText(source->text());
                    action->setShortcut(source->shortcut());
                    action->setCheckable(source->isCheckable());
                    action->setChecked(source->isChecked());
                }
                // The shortcut is there to be shown. Widget context keeps this copy from competing
                // with the real command's shortcut in the rest of the window.
                action->setShortcutContext(Qt::WidgetShortcut);
                action->setShortcutVisibleInContextMenu(true);
                action->setData(item.mtID);
            }
            // Added for separators too, so positions in this list equal indexes in the menu's item
            // list.
            m_itemActions.push_back(action);
        }
        adjustSize();
        update();
        return true;
    }

    // Gives -1 when pos is on no item, which callers take as a press on empty space.
    int IndexAt(const QPoint& pos) const
    {
        const QAction* action = actionAt(pos);
        const auto found = std::find(m_itemActions.begin(), m_itemActions.end(), action);
        return action && found != m_itemActions.end() ? static_cast<int>(found - m_itemActions.begin()) : -1;
    }

    // The upper half of an item means before it, the lower half after it. With items 20 pixels
    // high from the top, y = 25 lies above the middle of item 1 and gives 1, while y = 35 gives 2.
    int InsertIndexAt(const QPoint& pos) const
    {
        for (size_t i = 0; i < m_itemActions.size(); ++i)
            if (pos.y() < actionGeometry(m_itemActions[i]).center().y())
                return static_cast<int>(i);
        return static_cast<int>(m_itemActions.size());
    }

    QRect ItemRect(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_itemActions.size()
                   ? actionGeometry(m_itemActions[static_cast<size_t>(index)])
                   : QRect();
    }

    // The insertion bar before the item at index: along its top edge, or
    // below the last item.
    QLine MarkerLine(int index) const
    {
        const int count = static_cast<int>(m_itemActions.size());
        if (count == 0)
            return QLine(2, 3, width() - 3, 3);
        const QRect rect = ItemRect(std::min(index, count - 1));
        // For three items, index 1 draws at the top of item 1; index 3 has no item of its own, so
        // the bottom of item 2 is used.
        const int y = index < count ? rect.top() + 1 : rect.bottom();
        return QLine(rect.left() + 2, y, rect.right() - 2, y);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const int index = IndexAt(event->position().toPoint());
        const QPoint global = event->globalPosition().toPoint();
        // A press on empty space clears the selection; the frame drawn in paintEvent follows from
        // this.
        Select(index >= 0 ? m_menu : nullptr, m_path, index);
        if (index < 0)
            return;
        if (event->button() == Qt::RightButton) {
            ShowItemMenu(Place{m_menu, m_path, index}, this, global);
            return;
        }
        if (event->button() != Qt::LeftButton)
            return;
        // Nothing opens yet: the release decides whether this was a click or a drag. The start is
        // kept in global coordinates because the drag may leave this window.
        m_press = index;
        m_pressAt = global;
        m_dragging = false;
    }
    // Qt sends this in place of the second press. Treating it as a press sets m_press again, so
    // the second release is handled like the first.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_press < 0)
            return;
        const QPoint global = event->globalPosition().toPoint();
        // The distance is the sum of both directions: 6 across and 5 down make 11, enough for a
        // threshold of 10. Once set, the flag stays until the release, so moving back does not
        // turn the drag into a click.
        if ((global - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
            m_dragging = true;
        if (m_dragging) {
            // This comes before PlaceAt, so a menu opened by this very move can already be the
            // target.
            OpenBarItemUnder(global);
            Mark(PlaceAt(global));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_press < 0)
            return;
        const int index = m_press;
        m_press = -1;
        Unmark();
        if (m_dragging) {
            m_dragging = false;
            // The drop may rebuild or close this window.
            const Place from{m_menu, m_path, index};
            const QPoint global = event->globalPosition().toPoint();
            // The application object is the context, not this window, so the drop still runs if
            // the window is deleted first. The lambda holds copies and does not touch this object.
            QTimer::singleShot(0, qApp, [from, global] { DropItem(from, global); });
            return;
        }
        OpenSubmenu(index);
    }
    // Keys are not passed on to QMenu, which would otherwise move through the items and run them.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape)
            close();
    }
    // The right button's press has already shown the item's menu. The empty enter and leave
    // handlers below keep QMenu from reacting to the pointer.
    void contextMenuEvent(QContextMenuEvent*) override {}
    void enterEvent(QEnterEvent*) override {}
    void leaveEvent(QEvent*) override {}
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        UINT nID = 0;
        if (CMFCToolBar::IsCustomizeMode() && CommandId(event->mimeData(), nID))
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        UINT nID = 0;
        // The mode is tested again on each step, since it can end while a drag is under way.
        if (!CMFCToolBar::IsCustomizeMode() || !CommandId(event->mimeData(), nID))
            return;
        event->acceptProposedAction();
        Mark(Place{m_menu, m_path, InsertIndexAt(event->position().toPoint())});
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { Unmark(); }
    void dropEvent(QDropEvent* event) override
    {
        UINT nID = 0;
        // The mark goes before the tests, so a refused drop does not leave it on the screen.
        Unmark();
        if (!CMFCToolBar::IsCustomizeMode() || !CommandId(event->mimeData(), nID))
            return;
        event->acceptProposedAction();
        const Place to{m_menu, m_path, InsertIndexAt(event->position().toPoint())};
        // Deferred because the insertion refills or closes this window, which is still inside its
        // own drop handler.
        QTimer::singleShot(0, qApp, [to, nID] { InsertCommand(to, nID); });
    }
    void paintEvent(QPaintEvent* event) override
    {
        QMenu::paintEvent(event);
        const Place& marker = Shared().marker;
        if (marker.menu == m_menu && marker.path == m_path)
            DrawMarker(this, MarkerLine(marker.index));
        // The selection is shared by the windows and bars, so both the menu and the path must
        // match before the index refers to an item here.
        if (Shared().selected.menu != m_menu || Shared().selected.path != m_path)
            return;
        const QRect rect = ItemRect(Shared().selected.index);
        if (rect.isNull())
            return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }

private:
    void OpenSubmenu(int index)
    {
        const ItemList* items = Container(m_menu->Items(), m_path);
        // The list is read again because it may have become shorter since the press.
        if (!items || static_cast<size_t>(index) >= items->size())
            return;
        const MENUITEMTEMPLATE& item = (*items)[static_cast<size_t>(index)];
        if (!IsPopup(item) || !m_menu->IsEditable(item))
            return;
        Path path = m_path;
        path.push_back(index);
        // The new window gets this window's owner as its parent. With this window as parent it
        // would be deleted along with it.
        ShowWindow(*m_menu, path, parentWidget(), mapToGlobal(ItemRect(index).topRight()), true);
    }

    // Not owned. The menu's windows must be taken down with CloseCustomizationWindows before the
    // menu goes.
    CustomizableMenu* m_menu;
    Path m_path;
    // Parallel to the item list at m_path, as of the last Fill.
    std::vector<QAction*> m_itemActions;
    std::vector<QMenu*> m_arrows;
    // The item pressed with the left button, or -1 while there is none; moves and releases are
    // ignored then.
    int m_press = -1;
    QPoint m_pressAt;
    bool m_dragging = false;
};

// The menu bar of a frame in customise mode: its items are selected,
// dragged and opened for customisation rather than run, and commands are
// dropped on it.
class MenuBarCustomizer : public QObject {
public:
    // The bar is the parent, so the customizer lives exactly as long as the bar unless deleted
    // earlier.
    MenuBarCustomizer(FrameHost& host, QMenuBar* bar) : QObject(bar), m_bar(bar), m_menu(host)
    {
        Shared().bars.push_back(this);
    }
    ~MenuBarCustomizer() override
    {
        // Leaving the list comes first: closing the windows may clear the selection and repaint
        // the listed bars, and this one may be in the middle of its destruction. The windows go
        // while m_menu still exists, as they point to it.
        std::erase(Shared().bars, this);
        CloseCustomizationWindows(m_menu);
    }

    FrameMenu& Menu() { return m_menu; }
    QMenuBar* Bar() const { return m_bar; }

    int IndexAt(const QPoint& pos) const { return m_menu.Host().MenuItemIndex(m_bar->actionAt(pos)); }
    int InsertIndexAt(const QPoint& pos) const
    {
        // Compares horizontally, with the middle of an item as the border. Items without an action
        // are passed over but still counted, so the result is an index into the item list and not
        // among the shown items.
        const int count = static_cast<int>(m_menu.Items().size());
        for (int i = 0; i < count; ++i)
            if (QAction* action = m_menu.Host().MenuItemAction(i))
                if (pos.x() < m_bar->actionGeometry(action).center().x())
                    return i;
        return count;
    }
    QRect ItemRect(int index) const
    {
        QAction* action = m_menu.Host().MenuItemAction(index);
        return action ? m_bar->actionGeometry(action) : QRect();
    }

    // The insertion bar before the item at index: along the left edge of
    // the first item shown from there on, or after the last.
    QLine MarkerLine(int index) const
    {
        const int count = static_cast<int>(m_menu.Items().size());
        for (int i = std::max(index, 0); i < count; ++i)
            if (const QRect rect = ItemRect(i); !rect.isNull())
                return QLine(rect.left() + 1, rect.top() + 2, rect.left() + 1, rect.bottom() - 2);
        for (int i = count - 1; i >= 0; --i)
            if (const QRect rect = ItemRect(i); !rect.isNull())
                return QLine(rect.right(), rect.top() + 2, rect.right(), rect.bottom() - 2);
        // A bar showing no items still gets a mark, at its left end.
        return QLine(2, 2, 2, m_bar->height() - 3);
    }

    // Opens the submenu at index for customisation below its item.
    QMenu* Open(int index, bool closeOthers)
    {
        const ItemList& items = m_menu.Items();
        // Commands, submenus closed to editing and indexes out of range, including -1, open
        // nothing. Callers may therefore pass an index without testing the item.
        if (index < 0 || static_cast<size_t>(index) >= items.size() || !IsPopup(items[static_cast<size_t>(index)]) ||
            !m_menu.IsEditable(items[static_cast<size_t>(index)]))
            return nullptr;
        return ShowWindow(m_menu, Path{index}, m_bar->window(), m_bar->mapToGlobal(ItemRect(index).bottomLeft()),
                          closeOthers);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Outside customise mode the events pass through and the bar works as usual. In it,
        // returning true hides an event from the bar, which would otherwise open its real menus.
        if (watched != m_bar || !CMFCToolBar::IsCustomizeMode())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int index = IndexAt(mouse->position().toPoint());
            // The empty path stands for the bar's own level.
            Select(index >= 0 ? &m_menu : nullptr, {}, index);
            if (index < 0)
                return true;
            if (mouse->button() == Qt::RightButton) {
                ShowItemMenu(Place{&m_menu, {}, index}, m_bar, mouse->globalPosition().toPoint());
                return true;
            }
            if (mouse->button() == Qt::LeftButton) {
                m_press = index;
                m_pressAt = mouse->globalPosition().toPoint();
                m_dragging = false;
            }
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // As in the windows, a drag starts after the system's drag distance. Moves without a
            // drag are swallowed too, so the bar does not follow the pointer with its highlight.
            if (m_press >= 0 &&
                (mouse->globalPosition().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
                m_dragging = true;
            if (m_dragging)
                Mark(PlaceAt(mouse->globalPosition().toPoint()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (m_press < 0)
                return true;
            const int index = m_press;
            m_press = -1;
            Unmark();
            if (m_dragging) {
                m_dragging = false;
                // Values are copied into the place before the deferred call, since the drop may
                // change the bar's items.
                const Place from{&m_menu, {}, index};
                const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                QTimer::singleShot(0, qApp, [from, global] { DropItem(from, global); });
                return true;
            }
            // A click opens the submenu, or closes it when it is open.
            if (QMenu* open = CustomizationWindow(m_menu, Path{index}))
                open->close();
            else
                Open(index, true);
            return true;
        }
        case QEvent::ContextMenu:
        case QEvent::HoverMove:
        case QEvent::HoverEnter:
            return true;
        case QEvent::Shortcut: {
            // A menu's mnemonic opens it for customisation, as a click does;
            // the menu itself would run its commands.
            const QKeySequence key = static_cast<QShortcutEvent*>(event)->key();
            // QKeySequence::mnemonic turns "&File" into Alt+F. The first visible item that matches
            // wins, and the shortcut is swallowed even when none does.
            const int count = static_cast<int>(m_menu.Items().size());
            for (int i = 0; i < count; ++i)
                if (QAction* action = m_menu.Host().MenuItemAction(i);
                    action && action->isVisible() && QKeySequence::mnemonic(action->text()) == key) {
                    Select(&m_menu, {}, i);
                    Open(i, true);
                    break;
                }
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The cast fits both cases, because QDragEnterEvent derives from QDragMoveEvent.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            UINT nID = 0;
            if (!CommandId(drag->mimeData(), nID))
                return false;
            drag->acceptProposedAction();
            Mark(Place{&m_menu, {}, InsertIndexAt(drag->position().toPoint())});
            // A command held over a menu's item opens the menu to take it.
            const int index = IndexAt(drag->position().toPoint());
            // Moves arrive repeatedly over the same item, so an open menu is left alone. Opening
            // with closeOthers set makes the menus change over as the command passes along the
            // bar.
            if (index >= 0 && !CustomizationWindow(m_menu, Path{index}))
                Open(index, true);
            return true;
        }
        case QEvent::DragLeave:
            Unmark();
            return false;
        case QEvent::Drop: {
            Unmark();
            auto* drop = static_cast<QDropEvent*>(event);
            UINT nID = 0;
            if (!CommandId(drop->mimeData(), nID))
                return false;
            drop->acceptProposedAction();
            const Place to{&m_menu, {}, InsertIndexAt(drop->position().toPoint())};
            QTimer::singleShot(0, qApp, [to, nID] { InsertCommand(to, nID); });
            return true;
        }
        case QEvent::Paint: {
            const Place& selected = Shared().selected;
            const Place& marker = Shared().marker;
            // A null rectangle covers a selection elsewhere, no selection and an item that is not
            // shown. With no mark either, the bar paints itself in the normal way.
            const QRect rect = selected.menu == &m_menu && selected.path.empty() ? ItemRect(selected.index) : QRect();
            const bool marked = marker.menu == &m_menu && marker.path.empty();
            if (rect.isNull() && !marked)
                return false;
            // The bar draws itself first; the selection frame and the
            // insertion bar go on top.
            static_cast<QObject*>(m_bar)->event(event);
            if (marked)
                DrawMarker(m_bar, MarkerLine(marker.index));
            if (!rect.isNull()) {
                QPainter painter(m_bar);
                painter.setPen(QPen(m_bar->palette().color(QPalette::WindowText), 2));
                painter.drawRect(rect.adjusted(1, 1, -1, -1));
            }
            // The bar has already painted through the direct call to event(), which does not pass
            // event filters and so cannot come back here. Returning true prevents a second
            // painting over the marks.
            return true;
        }
        default:
            return false;
        }
    }

private:
    QMenuBar* m_bar;
    FrameMenu m_menu;
    int m_press = -1;
    QPoint m_pressAt;
    bool m_dragging = false;
};

// Returns a list of its own, oldest window first, so callers can close or open windows while
// looping over it. Entries of deleted windows are dropped on the way.
std::vector<CustomizeWindow*> Windows()
{
    std::vector<CustomizeWindow*> open;
    std::erase_if(Shared().windows, [](const QPointer<CustomizeWindow>& window) { return window.data() == nullptr; });
    for (const QPointer<CustomizeWindow>& window : Shared().windows)
        if (CustomizeWindow* shown = window.data())
            open.push_back(shown);
    return open;
}

void Repaint()
{
    for (CustomizeWindow* window : Windows())
        window->update();
    for (MenuBarCustomizer* bar : Shared().bars)
        bar->Bar()->update();
}

// Where an item or a command dropped at global point `at` goes; no menu
// when it is dropped off the menus.
Place PlaceAt(const QPoint& global)
{
    // The windows showing menus lie above the frame and the dialog; the
    // one opened last above the others.
    const std::vector<CustomizeWindow*> windows = Windows();
    // Newest first, so the upper of two overlapping windows wins. The visibility test matters
    // because a closed window stays listed until Qt deletes it from the event loop.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->isVisible() && (*it)->geometry().contains(global))
            return Place{(*it)->Menu(), (*it)->ItemPath(), (*it)->InsertIndexAt((*it)->mapFromGlobal(global))};
    // Otherwise the widget under the pointer and its parents are tried, since the pointer may be
    // on a child of a bar. The climb ends at the window, so an owner window behind it is not taken
    // for the target.
    for (QWidget* widget = QApplication::widgetAt(global); widget; widget = widget->parentWidget()) {
        if (auto* window = dynamic_cast<CustomizeWindow*>(widget))
            return Place{window->Menu(), window->ItemPath(), window->InsertIndexAt(window->mapFromGlobal(global))};
        for (MenuBarCustomizer* bar : Shared().bars)
            if (bar->Bar() == widget)
                return Place{&bar->Menu(), {}, bar->InsertIndexAt(bar->Bar()->mapFromGlobal(global))};
        if (widget->isWindow())
            break;
    }
    return {};
}

// An item dragged over a submenu's item in the menu bar opens that menu, so
// the item can be dropped into it.
void OpenBarItemUnder(const QPoint& global)
{
    // A pointer over an open submenu window is aiming at that window, even where the bar lies
    // underneath. Over the bar itself the path is empty and the search goes on.
    if (PlaceAt(global).menu && !PlaceAt(global).path.empty())
        return;
    for (MenuBarCustomizer* bar : Shared().bars) {
        if (!bar->Bar()->isVisible() || !bar->Bar()->rect().contains(bar->Bar()->mapFromGlobal(global)))
            continue;
        const int index = bar->IndexAt(bar->Bar()->mapFromGlobal(global));
        // The other windows stay open: one of them may be where the drag began, and it has to
        // receive the remaining moves and the release.
        if (index >= 0 && !CustomizationWindow(bar->Menu(), Path{index}))
            bar->Open(index, false);
    }
}

// Keeps one window for each menu and path; one already open is raised where it stands. With
// closeOthers, windows off the way to path close: for path {1, 0}, those at {} and {1} stay and
// the one at {2} closes. Windows of other menus are not affected.
QMenu* ShowWindow(CustomizableMenu& menu, const Path& path, QWidget* owner, const QPoint& at, bool closeOthers)
{
    for (CustomizeWindow* window : Windows()) {
        if (window->Menu() != &menu)
            continue;
        if (window->ItemPath() == path) {
            window->raise();
            return window;
        }
        if (closeOthers && !StartsWith(path, window->ItemPath()))
            window->close();
    }
    auto* window = new CustomizeWindow(menu, path, owner);
    // Filled before it is listed or shown, so a path that leads nowhere can be dropped with a
    // plain delete.
    if (!window->Fill()) {
        delete window;
        return nullptr;
    }
    Shared().windows.emplace_back(window);
    window->move(at);
    window->show();
    return window;
}

// Stores the items and brings the open windows in line. Each entry of changed names a list and the
// first index in it whose item may differ; windows under later indexes of that list are affected
// as well.
void Commit(CustomizableMenu& menu, ItemList items, const std::vector<std::pair<Path, int>>& changed)
{
    // The new items must be in place first, because Fill reads them back from the menu.
    menu.SetItems(std::move(items));
    // A window below a changed place may now show another submenu: it
    // closes; the others show the items as they are.
    for (CustomizeWindow* window : Windows()) {
        if (window->Menu() != &menu)
            continue;
        // After a change at index 1 of the top level, the windows at {2} and {2, 0} close, as
        // index 2 may now be another submenu. The window at {0} and the one showing the top level
        // are refilled.
        const bool moved = std::any_of(changed.begin(), changed.end(), [window](const auto& change) {
            const Path& path = window->ItemPath();
            return path.size() > change.first.size() && StartsWith(path, change.first) &&
                   path[change.first.size()] >= change.second;
        });
        if (moved || !window->Fill())
            window->close();
    }
    Repaint();
}

// Puts the command before the item at to.index and selects it. Returns false, with the menu
// unchanged, when the mode has ended, the menu knows no such command or the path no longer leads
// to a submenu. The mode is tested here because calls can come from a timer.
bool InsertCommand(const Place& to, UINT nID)
{
    if (!to.menu || !CMFCToolBar::IsCustomizeMode())
        return false;
    const std::optional<MENUITEMTEMPLATE> item = to.menu->CommandItem(nID);
    // A full copy is edited and container points into it, so the menu keeps its old items until
    // Commit.
    ItemList items = to.menu->Items();
    ItemList* container = Container(items, to.path);
    if (!item || !container)
        return false;
    // The list may have become shorter since the place was found, so the index is brought back
    // into range.
    int index = std::clamp(to.index, 0, static_cast<int>(container->size()));
    int first = index;
    // A menu shows a command once: one already there moves.
    for (size_t i = 0; i < container->size(); ++i)
        if (IsCommand((*container)[i]) && (*container)[i].mtID == nID) {
            // Moving Cut to index 2 of Cut, Copy, Paste: the old entry at 0 is erased, the index
            // drops to 1 and the result is Copy, Cut, Paste. The lowest index touched is then 0,
            // and that is what Commit is told.
            container->erase(container->begin() + static_cast<std::ptrdiff_t>(i));
            if (static_cast<int>(i) < index)
                --index;
            first = std::min(first, static_cast<int>(i));
            break;
        }
    container->insert(container->begin() + index, *item);
    Commit(*to.menu, std::move(items), {{to.path, first}});
    // Selected after the commit, when the index is valid in the stored list.
    Select(to.menu, to.path, index);
    return true;
}

void RemoveItem(const Place& at)
{
    ItemList items = at.menu->Items();
    ItemList* container = Container(items, at.path);
    if (!container || at.index < 0 || static_cast<size_t>(at.index) >= container->size())
        return;
    container->erase(container->begin() + at.index);
    // The selection goes first; otherwise it would fall on the item that moves up into the gap.
    Select(nullptr, {}, -1);
    Commit(*at.menu, std::move(items), {{at.path, at.index}});
}

// Within one menu the item moves with its submenu, if it has one. Between menus it is inserted in
// the target and then removed from the source. Stale places and moves that are not allowed leave
// things as they are.
void MoveItem(const Place& from, const Place& to)
{
    const ItemList* source = Container(from.menu->Items(), from.path);
    if (!source || from.index < 0 || static_cast<size_t>(from.index) >= source->size())
        return;
    // A copy, because the list that source points into is replaced by the commits below.
    const MENUITEMTEMPLATE item = (*source)[static_cast<size_t>(from.index)];
    const bool intoBar = to.path.empty() && to.menu->IsBar();
    // A separator has no place at the top level of a menu bar, though submenus of the bar take
    // one.
    if (IsSeparator(item) && intoBar)
        return;
    if (to.menu != from.menu) {
        // Another menu takes commands and groups, not whole submenus.
        if (IsPopup(item))
            return;
        // When the target refuses the command, the source keeps its item.
        if (IsCommand(item) && !InsertCommand(to, item.mtID))
            return;
        if (IsSeparator(item)) {
            ItemList items = to.menu->Items();
            ItemList* container = Container(items, to.path);
            if (!container)
                return;
            const int index = std::clamp(to.index, 0, static_cast<int>(container->size()));
            container->insert(container->begin() + index, item);
            Commit(*to.menu, std::move(items), {{to.path, index}});
        }
        // Removal comes last, so an item refused above is not lost.
        RemoveItem(from);
        return;
    }
    Path inside = from.path;
    // The path the item's own submenu has, or would have. Moving the item at index 2 of the top
    // level to {2} or {2, 0} would put it inside itself and cut the branch off.
    inside.push_back(from.index);
    // Dropped where it is, or into itself: nothing changes.
    if (StartsWith(to.path, inside) || (to.path == from.path && (to.index == from.index || to.index == from.index + 1)))
        return;
    ItemList items = from.menu->Items();
    // Needs no null test: the same path was found in the same items above.
    ItemList* origin = Container(items, from.path);
    origin->erase(origin->begin() + from.index);
    Path toPath = to.path;
    int toIndex = to.index;
    // Erasing the item shifts its later siblings down, and the target's path may lead through one
    // of them. Moving top-level item 1 into the submenu at {3} must therefore look for it at {2}.
    if (toPath.size() > from.path.size() && StartsWith(toPath, from.path) && toPath[from.path.size()] > from.index)
        --toPath[from.path.size()];
    // The same shift within one list: from index 1 to the gap at 4, the item lands at index 3.
    if (toPath == from.path && toIndex > from.index)
        --toIndex;
    ItemList* target = Container(items, toPath);
    // The edits so far were made to the copy, so leaving here changes nothing.
    if (!target)
        return;
    toIndex = std::clamp(toIndex, 0, static_cast<int>(target->size()));
    int first = toIndex;
    // The dragged item is already out of the copy, so a match is another entry for the same
    // command in the target list. It gives way to the moved one.
    if (IsCommand(item))
        for (size_t i = 0; i < target->size(); ++i)
            if (IsCommand((*target)[i]) && (*target)[i].mtID == item.mtID) {
                target->erase(target->begin() + static_cast<std::ptrdiff_t>(i));
                if (static_cast<int>(i) < toIndex)
                    --toIndex;
                first = std::min(first, static_cast<int>(i));
                break;
            }
    target->insert(target->begin() + toIndex, item);
    // Both lists are reported, the one the item left and the one it joined, the latter by its path
    // after the erasure.
    Commit(*from.menu, std::move(items), {{from.path, from.index}, {toPath, first}});
    Select(from.menu, toPath, toIndex);
}

// A drop on a menu moves the item, a drop on a toolbar offers it to the toolbar, and a drop
// elsewhere deletes it. The mode is tested first because this runs from a timer after the release.
void DropItem(const Place& from, const QPoint& global)
{
    if (!CMFCToolBar::IsCustomizeMode())
        return;
    const Place to = PlaceAt(global);
    if (to.menu) {
        MoveItem(from, to);
        return;
    }
    if (!CMFCToolBar::IsToolBarAt(global)) {
        RemoveItem(from);
        return;
    }
    // On a toolbar a command becomes a button and a group's separator a
    // separator; a submenu stays where it was.
    const ItemList* source = Container(from.menu->Items(), from.path);
    if (!source || from.index < 0 || static_cast<size_t>(from.index) >= source->size())
        return;
    const MENUITEMTEMPLATE item = (*source)[static_cast<size_t>(from.index)];
    // The item leaves the menu only if the toolbar reports that it took the drop. A command number
    // of 0 stands for a separator.
    if (!IsPopup(item) && CMFCToolBar::DropCommand(IsCommand(item) ? item.mtID : 0, global))
        RemoveItem(from);
}

// Whether the item at `at` is still the one `item` was.
bool StillThere(const Place& at, const MENUITEMTEMPLATE& item)
{
    const ItemList* items = at.menu ? Container(at.menu->Items(), at.path) : nullptr;
    if (!items || at.index < 0 || static_cast<size_t>(at.index) >= items->size())
        return false;
    const MENUITEMTEMPLATE& now = (*items)[static_cast<size_t>(at.index)];
    // The contents of a submenu are not compared, so a submenu whose own items have changed still
    // counts as the same item.
    return now.mtOption == item.mtOption && now.mtID == item.mtID && now.mtString == item.mtString;
}

void ShowItemMenu(const Place& at, QWidget* parent, const QPoint& global)
{
    const ItemList* items = Container(at.menu->Items(), at.path);
    if (!items || at.index < 0 || static_cast<size_t>(at.index) >= items->size())
        return;
    // Copied because the choices run later, when the list may have been replaced.
    const MENUITEMTEMPLATE item = (*items)[static_cast<size_t>(at.index)];
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("MenuItemMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Each choice acts once the menu is gone, and only on the item it was
    // opened for: the menu may have changed in between.
    auto act = [at, item](auto work) {
        // The slot merely queues the work. The test runs when the queued call does, so a choice
        // whose item has moved or gone does nothing, and the work itself may use the place without
        // further tests.
        return [at, item, work] {
            QTimer::singleShot(0, qApp, [at, item, work] {
                if (CMFCToolBar::IsCustomizeMode() && StillThere(at, item))
                    work();
            });
        };
    };
    auto add = [menu](const QString& text, bool enabled, auto slot) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        // The menu is the context object, so the connection ends with it.
        QObject::connect(action, &QAction::triggered, menu, slot);
        return action;
    };
    // A submenu goes back to the items its resource gives it.
    const MENUITEMTEMPLATE* original = IsPopup(item) ? FindPopup(at.menu->DefaultItems(), item.mtString) : nullptr;
    // Disabled when the default menu has no submenu of this name or the items are already the
    // default ones. The default items are captured by value, so the work does not depend on the
    // pointer.
    add(QStringLiteral("&Reset to Default"), original && !SameItems(original->popup, item.popup),
        act([at, popup = original ? original->popup : ItemList()] {
            ItemList changed = at.menu->Items();
            ItemList* container = Container(changed, at.path);
            (*container)[static_cast<size_t>(at.index)].popup = popup;
            Path inside = at.path;
            // Naming the submenu's own index closes its window and those of later siblings, while
            // the window showing the item itself is refilled.
            Commit(*at.menu, std::move(changed), {{inside, at.index}});
        }));
    // Submenus and separators have no command, which leaves the icon null and the copy choice
    // disabled.
    const QAction* command = IsCommand(item) ? at.menu->CommandAction(item.mtID) : nullptr;
    const QIcon icon = command ? command->icon() : QIcon();
    add(QStringLiteral("&Copy Button Image"), !icon.isNull(), act([icon] {
            QGuiApplication::clipboard()->setImage(icon.pixmap(QSize(16, 15)).toImage());
        }));
    menu->addSeparator();
    add(QStringLiteral("&Delete"), true, act([at] { RemoveItem(at); }));
    menu->addSeparator();
    // Grouped means that a separator stands directly before the item.
    const bool grouped = at.index > 0 && IsSeparator((*items)[static_cast<size_t>(at.index) - 1]);
    // The first item has nothing to be divided from, a separator cannot start a group, and a bar's
    // top level takes no separators.
    const bool canGroup = at.index > 0 && !IsSeparator(item) && !(at.path.empty() && at.menu->IsBar());
    QAction* group = add(QStringLiteral("Start &Group"), canGroup, act([at, grouped] {
                             ItemList changed = at.menu->Items();
                             ItemList* container = Container(changed, at.path);
                             // The choice works as a switch. With the item at 3 and a separator at
                             // 2, the separator goes and the item is selected at 2; without one, a
                             // separator is put in at 3 and the item is selected at 4.
                             if (grouped)
                                 container->erase(container->begin() + at.index - 1);
                             else
                                 container->insert(container->begin() + at.index, MENUITEMTEMPLATE{MF_SEPARATOR, 0, {}, {}});
                             Commit(*at.menu, std::move(changed), {{at.path, at.index - 1}});
                             Select(at.menu, at.path, grouped ? at.index - 1 : at.index + 1);
                         }));
    group->setCheckable(true);
    group->setChecked(grouped);
    menu->popup(global);
}

} // namespace

// Makes the bar customisable for as long as it exists; the bar owns the customizer. It can be set
// up at any time, because the filter lets events through until customise mode begins. A null bar
// is ignored.
void EnableMenuBarCustomization(FrameHost& host, QMenuBar* menuBar)
{
    if (!menuBar)
        return;
    auto* customizer = new MenuBarCustomizer(host, menuBar);
    menuBar->setAcceptDrops(true);
    menuBar->installEventFilter(customizer);
}

// The result tells whether the point is over a menu, and taken whether the command went in. A
// command number of 0, or one the menu does not know, gives true with taken false, so the caller
// can tell a refusal from a drop elsewhere.
bool DropCommandOnMenu(UINT nID, const QPoint& global, bool& taken)
{
    taken = false;
    const Place to = CMFCToolBar::IsCustomizeMode() ? PlaceAt(global) : Place{};
    if (!to.menu)
        return false;
    taken = nID != 0 && InsertCommand(to, nID);
    return true;
}

QMenu* ShowMenuForCustomization(CustomizableMenu& menu, QWidget* owner, const QPoint& at)
{
    if (!CMFCToolBar::IsCustomizeMode())
        return nullptr;
    // The empty path shows the menu's top level. Windows for its submenus close, since they do not
    // lie on the way there.
    return ShowWindow(menu, {}, owner, at, true);
}

QMenu* ShowMenuBarItemForCustomization(FrameHost& host, int index)
{
    if (!CMFCToolBar::IsCustomizeMode())
        return nullptr;
    // The bar is found by the identity of its host. The result is null when the host has no
    // customisable bar or the item cannot be opened.
    for (MenuBarCustomizer* bar : Shared().bars)
        if (&bar->Menu().Host() == &host)
            return bar->Open(index, true);
    return nullptr;
}

// Takes down the windows of all menus and clears the mark and selection, so nothing is left drawn
// on the bars.
void CloseCustomizationWindows()
{
    for (CustomizeWindow* window : Windows())
        window->close();
    Unmark();
    Select(nullptr, {}, -1);
}

// For a single menu, and to be called before that menu is destroyed, because its windows and the
// shared selection hold plain pointers to it.
void CloseCustomizationWindows(const CustomizableMenu& menu)
{
    for (CustomizeWindow* window : Windows())
        if (window->Menu() == &menu) {
            // Gone at once: the menu it shows may be going too.
            window->hide();
            // Deletion is deferred because the call may come from within one of the window's own
            // handlers.
            window->deleteLater();
        }
    // Taken off the list now instead of when they are deleted, so later loops cannot reach the
    // menu through them.
    std::erase_if(Shared().windows, [&menu](const QPointer<CustomizeWindow>& window) {
        const CustomizeWindow* shown = window.data();
        return !shown || shown->Menu() == &menu;
    });
    // A selection in another menu is left alone.
    if (Shared().selected.menu == &menu)
        Select(nullptr, {}, -1);
}

void CloseMenuBarCustomizationWindows(FrameHost& host)
{
    for (MenuBarCustomizer* bar : Shared().bars)
        if (&bar->Menu().Host() == &host)
            CloseCustomizationWindows(bar->Menu());
}

// Matches the exact path; a window for a submenu further down does not count. The menu bar uses
// this to tell whether a click should open or close.
QMenu* CustomizationWindow(const CustomizableMenu& menu, const std::vector<int>& path)
{
    for (CustomizeWindow* window : Windows())
        if (window->Menu() == &menu && window->ItemPath() == path)
            return window;
    return nullptr;
}

} // namespace mfc
