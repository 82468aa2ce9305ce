/*
 * Keeps each toolbar as two parallel lists, command ids and looks, from which Rebuild fills the
 * QToolBar with actions. Edits from code, menus and dialogs change the lists first and then call
 * Rebuild, or only ApplyButtonStyles when the image and text choice is all that changed.
 * ToolBarEvents filters the events of the bar and its buttons and turns drags into the same edits,
 * put off by a zero timer. Customise mode, the selection and the text labels option are shared by
 * all bars. CreateEx has to succeed before a resource can be loaded or a button inserted.
 */
#include "platform/mfc/ToolBar.h"

#include "platform/mfc/FrameHost.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MenuBuilder.h"
#include "platform/mfc/MenuCustomize.h"
#include "platform/mfc/ToolBarImages.h"
#include "platform/win32/Resources.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

IMPLEMENT_DYNCREATE(CMFCToolBar, CBasePane)

namespace {

BOOL g_bQuickCustomization = FALSE;
BOOL g_bCustomizeMode = FALSE;
// The selection is a pair: with no bar selected the index is -1. Select keeps the two together,
// and the destructor of the selected bar clears both.
CMFCToolBar* g_selectedBar = nullptr;
int g_selectedIndex = -1;
BOOL g_bShowTextLabels = FALSE;
std::vector<UINT> g_basicCommands;
// Holds bars in the order they were constructed, including those whose window is not created yet,
// so users of the list test the widget first.
std::vector<CMFCToolBar*> g_allToolBars;

// Cells are painted on light grey, which the bar shows as transparent.
QImage WithTransparentBackground(const QImage& bitmap)
{
    // The conversion gives 32 bits per pixel whatever the depth of the bitmap, which is what lets
    // a row be read as QRgb below.
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = qRgb(192, 192, 192);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Alpha is masked off, so 0xFFC0C0C0 matches as 0xC0C0C0. The match is exact: a pixel of
        // 0xC1C0C0 keeps its colour.
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0x00FFFFFF) == (background & 0x00FFFFFF))
                row[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

QRect GlobalRect(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Decides both whether "Reset to Default" is offered and whether IsChanged reports a bar. A button
// showing text alone is not the default look, even when its command has no image.
bool IsDefaultLook(const ToolBarLayoutButton& entry)
{
    return entry.iUserImage < 0 && entry.strText.empty() && entry.bImage && !entry.bText;
}

void UpdateSelected()
{
    if (g_selectedBar)
        if (QWidget* widget = g_selectedBar->GetButtonWidget(g_selectedIndex))
            widget->update();
}

void Select(CMFCToolBar* bar, int index)
{
    // Called before and after the change: the first call repaints the button losing the frame, the
    // second the one gaining it. Painting happens later, when the paint filter already sees the
    // new selection.
    UpdateSelected();
    g_selectedBar = bar;
    g_selectedIndex = bar ? index : -1;
    UpdateSelected();
}

// The insertion bar shown while a button or a command is dragged over a
// toolbar: a thin strip in the look's text colour, above the buttons.
class InsertionMarker : public QWidget {
public:
    explicit InsertionMarker(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("InsertionMarker"));
        // The strip lies above the buttons and must not take pointer events meant for them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), parentWidget()->palette().color(QPalette::WindowText));
    }
};

// The marker is a child of the toolbar it was last shown on and is deleted with it; the QPointer
// then reads null and Mark makes a new one.
QPointer<QWidget> g_marker;

void Unmark()
{
    if (QWidget* marker = g_marker.data())
        marker->hide();
}

// Shows the insertion bar before the entry at index of bar: along the
// leading edge of the first button shown from there on, or after the last.
void Mark(CMFCToolBar* bar, int index)
{
    QToolBar* toolBar = bar ? bar->GetToolBar() : nullptr;
    if (!toolBar) {
        Unmark();
        return;
    }
    QWidget* marker = g_marker.data();
    // A widget belongs to one parent, so a drag that moves on to another bar gets a fresh marker
    // there.
    if (!marker || marker->parentWidget() != toolBar) {
        delete marker;
        marker = new InsertionMarker(toolBar);
        g_marker = marker;
    }
    const bool vertical = toolBar->orientation() == Qt::Vertical;
    QRect near;
    bool after = false;
    // Buttons that are not shown are passed over. With three shown buttons and index 3 this loop
    // finds nothing, and the next one takes button 2 and marks its far side.
    for (int i = std::max(index, 0); i < bar->GetCount() && near.isNull(); ++i)
        if (QWidget* button = bar->GetButtonWidget(i); button && button->isVisible())
            near = button->geometry();
    for (int i = bar->GetCount() - 1; i >= 0 && near.isNull(); --i)
        if (QWidget* button = bar->GetButtonWidget(i); button && button->isVisible()) {
            near = button->geometry();
            after = true;
        }
    // No button is shown at all, so the strip goes near the start of the empty bar.
    if (near.isNull())
        near = QRect(2, 2, toolBar->width() - 4, toolBar->height() - 4);
    if (vertical) {
        const int y = after ? near.bottom() + 1 : near.top();
        marker->setGeometry(near.left(), y - 1, near.width(), 2);
    } else {
        // QRect::right() is the last pixel inside: a button at 10 that is 20 wide ends at 29, so x
        // is 30 and the 2 pixel strip covers 29 and 30, astride the edge.
        const int x = after ? near.right() + 1 : near.left();
        marker->setGeometry(x - 1, near.top(), 2, near.height());
    }
    marker->raise();
    marker->show();
}

} // namespace

namespace mfc {

// The window-system side of one bar: the actions it owns (separators,
// buttons that show a user image or repeat a command already on the bar,
// the customise button's), the customise menu, and the events behind
// Alt-drag and dropped commands.
class ToolBarEvents : public QObject {
public:
    explicit ToolBarEvents(CMFCToolBar& owner) : m_owner(owner) {}
    ~ToolBarEvents() override
    {
        for (QAction* action : m_ownedActions)
            delete action;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // One filter serves the bar and its buttons. Returning true keeps the event from the
        // watched widget, false lets it be handled as usual.
        if (watched == m_owner.m_pToolBar)
            return BarEvent(event);
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return ButtonEvent(widget, event);
        return false;
    }

    // The index before which something dropped at global point `at` goes.
    int InsertIndexAt(QPoint at) const
    {
        // Takes the first shown button whose centre lies beyond the point. With centres at 20, 50
        // and 80, x = 40 gives index 1 and x = 90 gives the count, which means at the end. Both
        // sides are in global coordinates, so callers map their positions first.
        const bool vertical = m_owner.m_pToolBar->orientation() == Qt::Vertical;
        for (size_t i = 0; i < m_owner.m_buttonWidgets.size(); ++i) {
            QWidget* widget = m_owner.m_buttonWidgets[i];
            if (!widget || !widget->isVisible())
                continue;
            const QPoint centre = GlobalRect(widget).center();
            if (vertical ? at.y() < centre.y() : at.x() < centre.x())
                return static_cast<int>(i);
        }
        return m_owner.GetCount();
    }

    // Only actions made by Rebuild go in here. The host's shared actions must not, because the
    // next Rebuild deletes whatever this list holds.
    std::vector<QAction*> m_ownedActions;
    // Null, like the quick menu, until EnableCustomizeButton first enables the button on a created
    // bar.
    QWidgetAction* m_customizeAction = nullptr;
    QMenu* m_quickMenu = nullptr;

private:
    bool BarEvent(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!drag->mimeData()->hasFormat(kToolBarCommandMimeType))
                return false;
            drag->acceptProposedAction();
            Mark(&m_owner, InsertIndexAt(m_owner.m_pToolBar->mapToGlobal(drag->position().toPoint())));
            return true;
        }
        case QEvent::DragLeave:
            Unmark();
            return false;
        case QEvent::Drop: {
            Unmark();
            auto* drop = static_cast<QDropEvent*>(event);
            bool ok = false;
            // The id travels as decimal digits. Text that is not a number, or the number 0, is
            // turned down before the drop is accepted.
            const UINT nID = QString::fromLatin1(drop->mimeData()->data(kToolBarCommandMimeType)).toUInt(&ok);
            if (!ok || nID == 0)
                return false;
            const QPoint at = m_owner.m_pToolBar->mapToGlobal(drop->position().toPoint());
            drop->acceptProposedAction();
            // The bar is rebuilt outside the drop's own handling.
            QPointer<QToolBar> bar = m_owner.m_pToolBar;
            CMFCToolBar* owner = &m_owner;
            // Worked out now, while the buttons are still where the user saw them.
            const int index = InsertIndexAt(at);
            // With the bar as the timer's context, the insertion is dropped if the widget is
            // destroyed first.
            QTimer::singleShot(0, bar, [owner, nID, index] { owner->InsertButton(nID, index); });
            return true;
        }
        default:
            return false;
        }
    }

    bool ButtonEvent(QWidget* widget, QEvent* event)
    {
        // Rebuild stores one widget for each entry, so a position here is also an index into
        // m_buttons and m_entries. A widget that is no longer listed gives -1 and is left alone
        // below.
        const auto found = std::find(m_owner.m_buttonWidgets.begin(), m_owner.m_buttonWidgets.end(), widget);
        const int index = found == m_owner.m_buttonWidgets.end()
                              ? -1
                              : static_cast<int>(found - m_owner.m_buttonWidgets.begin());
        switch (event->type()) {
        case QEvent::Paint:
            // Calling event() directly does not pass through this filter again, so there is no
            // recursion. The cast to QObject is needed because QWidget's own override is
            // protected. Returning true afterwards stops a second paint that would cover the
            // frame.
            if (!g_bCustomizeMode || index < 0 || g_selectedBar != &m_owner || g_selectedIndex != index)
                return false;
            // The button draws itself first; the selection frame goes on top.
            static_cast<QObject*>(widget)->event(event);
            {
                QPainter painter(widget);
                painter.setPen(QPen(widget->palette().color(QPalette::WindowText), 2));
                // The pen is 2 pixels wide and centred on the line, so the rectangle is moved in
                // by 1 to stay inside the button.
                painter.drawRect(widget->rect().adjusted(1, 1, -1, -1));
            }
            return true;
        case QEvent::ContextMenu:
            // In customise mode the button's own menu opened on the press.
            return g_bCustomizeMode && index >= 0;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (index < 0)
                return false;
            if (g_bCustomizeMode && mouse->button() == Qt::RightButton) {
                Select(&m_owner, index);
                m_owner.ShowButtonMenu(index, mouse->globalPosition().toPoint());
                return true;
            }
            // Outside customise mode a drag needs both the quick customisation option and the Alt
            // key; other left presses go on to the button and run its command.
            const bool quick = g_bQuickCustomization && (mouse->modifiers() & Qt::AltModifier);
            if (mouse->button() != Qt::LeftButton || !(quick || g_bCustomizeMode))
                return false;
            if (g_bCustomizeMode)
                Select(&m_owner, index);
            // Consuming the press keeps the command from running. Qt sends the following moves and
            // the release to the same widget, so they come back through this filter even when the
            // pointer is over another bar.
            m_dragFrom = index;
            return true;
        }
        case QEvent::MouseMove:
            if (m_dragFrom < 0)
                return false;
            MarkAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonRelease: {
            if (m_dragFrom < 0)
                return false;
            Unmark();
            const int from = m_dragFrom;
            // Cleared before Drop, so moves without a pressed button are no longer taken for a
            // drag.
            m_dragFrom = -1;
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            Drop(from, at);
            return true;
        }
        default:
            return false;
        }
    }

    // The bar of the frame under global point at; null for none.
    CMFCToolBar* BarAt(QPoint at) const
    {
        // Looks only at bars of the owner's frame. Those returned have a widget, so m_pToolBar
        // needs no test here; when bars overlap, the last one listed wins.
        CMFCToolBar* target = nullptr;
        for (CMFCToolBar* bar : CMFCToolBar::GetAllToolBars(m_owner.GetFrame()))
            if (bar->m_pToolBar->isVisible() && GlobalRect(bar->m_pToolBar).contains(at))
                target = bar;
        return target;
    }

    // Marks where a button dragged to global point at would land.
    void MarkAt(QPoint at) const
    {
        CMFCToolBar* target = BarAt(at);
        if (target)
            Mark(target, target->m_pEvents->InsertIndexAt(at));
        else
            Unmark();
    }

    // Moves the entry at `from` to the bar under `at` or, in customise
    // mode, into the menu there; removes it when neither is there. The bars
    // are rebuilt after the release event is done with the button that was
    // pressed.
    void Drop(int from, QPoint at)
    {
        CMFCToolBar* target = BarAt(at);
        // Target and position are fixed at the release, against the layout on screen, although the
        // move itself runs later.
        int to = target ? target->m_pEvents->InsertIndexAt(at) : -1;
        CMFCToolBar* source = &m_owner;
        QPointer<QToolBar> sourceBar = m_owner.m_pToolBar;
        // The timer's context covers the source bar only. The target's widget may go in the
        // meantime, so it is watched separately.
        QPointer<QToolBar> targetBar = target ? target->m_pToolBar : nullptr;
        QTimer::singleShot(0, sourceBar, [source, target, targetBar, from, to, at]() mutable {
            if (from >= source->GetCount())
                return;
            // Copied before the entry is removed, so its text and appearance travel with it.
            ToolBarLayoutButton button = source->GetButton(from);
            // In customise mode a button dropped into a menu becomes its
            // item there; one the menu cannot take stays on its bar.
            bool taken = false;
            // Menus are asked only when no toolbar is under the point. A true result ends the drop
            // here, and the button leaves its bar only if the menu took it.
            if (!target && DropCommandOnMenu(button.nID, at, taken)) {
                if (taken)
                    source->RemoveButton(from);
                return;
            }
            if (target == source) {
                // Landing just before or just after itself leaves the order unchanged.
                if (to == from || to == from + 1)
                    return;
                // Taking the button out shifts later entries down by one. Moving B in A B C D from
                // 1 to 3 leaves A C D, where D is at 2, so inserting at 2 gives A C B D.
                if (to > from)
                    --to;
            }
            source->RemoveButton(from);
            if (target && targetBar) {
                // A user image is kept only on a user-defined bar; on other bars the button
                // returns to its command's image. This holds for a move within one bar as well.
                if (!target->IsUserDefined())
                    button.iUserImage = -1;
                const int landed = target->InsertButton(button, to);
                if (g_bCustomizeMode)
                    Select(target, landed);
            }
        });
    }

    CMFCToolBar& m_owner;
    // Index of the entry being dragged, or -1 while no drag is under way.
    int m_dragFrom = -1;
};

} // namespace mfc

CMFCToolBar::CMFCToolBar()
{
    g_allToolBars.push_back(this);
}

CMFCToolBar::~CMFCToolBar()
{
    // The bar's widgets may be gone already: nothing to repaint.
    if (g_selectedBar == this) {
        g_selectedBar = nullptr;
        g_selectedIndex = -1;
    }
    std::erase(g_allToolBars, this);
    delete m_pEvents;
}

BOOL CMFCToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    mfc::FrameHost* host = frame ? frame->GetHost() : nullptr;
    // Refuses a parent that is no frame or has no host, and a second creation of the same bar.
    if (!host || GetWidget())
        return FALSE;
    m_pToolBar = new QToolBar(host->MainWindow());
    // QMainWindow saves and restores toolbar positions by object name, so bars of one frame need
    // different ids.
    m_pToolBar->setObjectName(QStringLiteral("ToolBar%1").arg(nID));
    m_pToolBar->setContentsMargins(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    m_pToolBar->setIconSize(QSize(16, 15));
    m_pToolBar->setAcceptDrops(true);
    m_pToolBar->setToolButtonStyle(g_bShowTextLabels ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    host->MainWindow()->addToolBar(Qt::TopToolBarArea, m_pToolBar);
    m_pToolBar->setVisible((dwStyle & WS_VISIBLE) != 0);
    m_pEvents = new mfc::ToolBarEvents(*this);
    // This covers only the bar itself; the buttons get the filter one by one in Rebuild.
    m_pToolBar->installEventFilter(m_pEvents);
    Attach(frame, m_pToolBar, dwStyle, nID);
    return TRUE;
}

BOOL CMFCToolBar::LoadToolBar(UINT uiResID, UINT, UINT, BOOL, UINT, UINT, UINT)
{
    mfc::FrameHost* host = GetFrame() ? GetFrame()->GetHost() : nullptr;
    if (!m_pToolBar || !host)
        return FALSE;
    CToolBarData data;
    if (!LoadToolBarData(uiResID, data))
        return FALSE;
    const QImage bitmap(QString::fromStdString(FindBitmap(uiResID)));
    // The bitmap must hold one cell for each button: 5 buttons of 16 pixels need a width of at
    // least 80. All checks come before the lists are cleared, so a failed load leaves the bar as
    // it was.
    if (bitmap.isNull() || bitmap.height() < data.wHeight || bitmap.width() < data.ButtonCount() * data.wWidth)
        return FALSE;
    const QImage cells = WithTransparentBackground(bitmap);

    m_buttons.clear();
    m_entries.clear();
    m_pToolBar->setIconSize(QSize(data.wWidth, data.wHeight));
    // Counts images, not items, since separators have no cell. For A, separator, B with cells 16
    // wide, B is cell 1 and is cut out at x = 16.
    int cell = 0;
    for (WORD nID : data.items) {
        m_buttons.push_back(nID);
        m_entries.push_back({nID});
        if (nID == ID_SEPARATOR)
            continue;
        QAction* action = host->Action(nID);
        const QImage image = cells.copy(cell * data.wWidth, 0, data.wWidth, data.wHeight);
        ++cell;
        // The action is shared by every place that shows the command, so an icon it already has is
        // not replaced.
        if (action->icon().isNull())
            action->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    m_uiResID = uiResID;
    // The loaded state is recorded for IsChanged to compare with and for the customise menu to
    // offer buttons that were taken off.
    m_resourceButtons = m_buttons;
    Rebuild();
    host->UpdateCommands();
    return TRUE;
}

void CMFCToolBar::Rebuild()
{
    // Expects m_buttons and m_entries to be of equal length, and leaves m_buttonWidgets with one
    // element for each entry at the same index. Without a bar or host the lists keep their changes
    // but nothing is shown.
    mfc::FrameHost* host = GetFrame() ? GetFrame()->GetHost() : nullptr;
    if (!m_pToolBar || !host)
        return;
    // The customise button stays put: taken off and put back, its widget
    // would stay hidden.
    QAction* customize = m_pEvents->m_customizeAction;
    for (QAction* action : m_pToolBar->actions())
        if (action != customize)
            m_pToolBar->removeAction(action);
    const bool showCustomize = m_bCustomizeButton && customize;
    if (customize && !showCustomize)
        m_pToolBar->removeAction(customize);
    if (showCustomize && !m_pToolBar->actions().contains(customize))
        m_pToolBar->addAction(customize);
    // New actions are inserted before the customise button, which keeps it last. With null,
    // insertAction appends.
    QAction* before = showCustomize ? customize : nullptr;
    // Deletion waits for the event loop, so an action whose own signal led to this Rebuild is not
    // destroyed while it is still emitting.
    for (QAction* action : m_pEvents->m_ownedActions)
        action->deleteLater();
    m_pEvents->m_ownedActions.clear();
    m_buttonWidgets.clear();

    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const UINT nID = m_buttons[i];
        QAction* action = nullptr;
        if (nID == ID_SEPARATOR) {
            action = new QAction(m_pToolBar);
            action->setSeparator(true);
            m_pEvents->m_ownedActions.push_back(action);
        } else {
            QAction* shared = host->Action(nID);
            const ToolBarLayoutButton& entry = m_entries[i];
            QImage userImage;
            CMFCToolBarImages* userImages = GetUserImages();
            // A number for which GetImage yields no picture counts as having none, and the button
            // falls back to the command's icon.
            const bool ownImage = entry.iUserImage >= 0 && userImages &&
                                  userImages->GetImage(entry.iUserImage, userImage);
            const QString ownText = QString::fromStdString(entry.strText);
            // A widget shows an action once: a second button of the same
            // command, or one with its own image or text, is a copy that
            // follows the command's state and sends it.
            if (!ownImage && ownText.isEmpty() && !m_pToolBar->actions().contains(shared)) {
                // The bar's old actions are gone by now, so the contains test sees only those
                // added in this pass: of two buttons with the same command, the first gets the
                // shared action and the second a copy.
                action = shared;
            } else {
                action = new QAction(m_pToolBar);
                action->setText(shared->text());
                action->setIconText(ownText.isEmpty() ? shared->iconText() : ownText);
                action->setToolTip(ownText.isEmpty() ? shared->toolTip() : ownText);
                action->setStatusTip(shared->statusTip());
                action->setIcon(ownImage ? QIcon(QPixmap::fromImage(userImage)) : shared->icon());
                // Only the enabled, checkable and checked states are followed. Text, tips and icon
                // are copied once and stay as they are until the next Rebuild.
                auto follow = [action, shared] {
                    action->setEnabled(shared->isEnabled());
                    action->setCheckable(shared->isCheckable());
                    action->setChecked(shared->isChecked());
                };
                follow();
                // The copy is the connection's context, so the link to the longer-lived shared
                // action ends when the copy is deleted.
                QObject::connect(shared, &QAction::changed, action, follow);
                CFrameWnd* frame = GetFrame();
                QObject::connect(action, &QAction::triggered, action, [frame, nID] { frame->ExecuteCommand(nID); });
                m_pEvents->m_ownedActions.push_back(action);
            }
        }
        m_pToolBar->insertAction(before, action);
        QWidget* widget = m_pToolBar->widgetForAction(action);
        if (widget)
            widget->installEventFilter(m_pEvents);
        // Stored even when null, so that positions keep matching m_buttons.
        m_buttonWidgets.push_back(widget);
    }
    // Has to follow the loop, because new buttons start with the bar's general style.
    ApplyButtonStyles();
    // Only an index past the end is cleared. A smaller one stays and may now stand for a different
    // entry, so code that shifts entries has to call Select itself.
    if (g_selectedBar == this && g_selectedIndex >= GetCount())
        Select(nullptr, -1);
    UpdateSelected();
}

void CMFCToolBar::ApplyButtonStyles()
{
    for (size_t i = 0; i < m_buttonWidgets.size() && i < m_entries.size(); ++i) {
        // Null entries and widgets that are no tool buttons are skipped here.
        auto* button = qobject_cast<QToolButton*>(m_buttonWidgets[i]);
        if (!button || m_buttons[i] == ID_SEPARATOR)
            continue;
        const ToolBarLayoutButton& entry = m_entries[i];
        // The labels option puts text under every image; a button of text
        // alone stays text alone.
        Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly;
        // The order sets the precedence. An entry with image and text shows its text under the
        // image while labels are on, and beside it when they are off.
        if (!entry.bImage)
            style = Qt::ToolButtonTextOnly;
        else if (g_bShowTextLabels)
            style = Qt::ToolButtonTextUnderIcon;
        else if (entry.bText)
            style = Qt::ToolButtonTextBesideIcon;
        button->setToolButtonStyle(style);
    }
}

QImage CMFCToolBar::ButtonImage(int iIndex) const
{
    if (iIndex < 0 || iIndex >= GetCount() || m_buttons[static_cast<size_t>(iIndex)] == ID_SEPARATOR)
        return {};
    QImage image;
    const int userImage = m_entries[static_cast<size_t>(iIndex)].iUserImage;
    // The button's own image comes first, then the command's icon. A null image means there is
    // nothing to show, and the menu and dialog use that to disable their image choices.
    if (userImage >= 0 && GetUserImages() && GetUserImages()->GetImage(userImage, image))
        return image;
    mfc::FrameHost* host = GetFrame() ? GetFrame()->GetHost() : nullptr;
    if (!host)
        return {};
    const QIcon icon = host->Action(m_buttons[static_cast<size_t>(iIndex)])->icon();
    if (icon.isNull())
        return {};
    return icon.pixmap(m_pToolBar->iconSize()).toImage();
}

void CMFCToolBar::ShowButtonMenu(int iIndex, const QPoint& at)
{
    if (iIndex < 0 || iIndex >= GetCount())
        return;
    auto* menu = new QMenu(m_pToolBar);
    menu->setObjectName(QStringLiteral("ButtonMenu"));
    // popup() returns at once, so the menu lives on the heap and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const UINT nID = m_buttons[static_cast<size_t>(iIndex)];
    const bool separator = nID == ID_SEPARATOR;
    const ToolBarLayoutButton entry = GetButton(iIndex);
    const bool hasImage = !ButtonImage(iIndex).isNull();
    // Each choice acts once the menu is gone, and only on the entry it was
    // opened for: the bar may have changed in between.
    auto act = [this, iIndex, nID](auto work) {
        // The outer function is the menu item's slot and only queues the work; the inner one runs
        // later and compares the id. If index 2 held command 100 when the menu opened and holds
        // another now, nothing happens.
        return [this, iIndex, nID, work] {
            QTimer::singleShot(0, m_pToolBar, [this, iIndex, nID, work] {
                if (iIndex < GetCount() && m_buttons[static_cast<size_t>(iIndex)] == nID)
                    work();
            });
        };
    };
    auto add = [menu](const QString& text, bool enabled, auto slot) {
        QAction* action = menu->addAction(text);
        action->setEnabled(enabled);
        // The menu is the context here, while the queued work hangs on the toolbar and so still
        // runs after the menu has deleted itself.
        QObject::connect(action, &QAction::triggered, menu, slot);
        return action;
    };
    add(QStringLiteral("&Reset to Default"), !separator && !IsDefaultLook(entry),
        act([this, iIndex] { ResetButton(iIndex); }));
    add(QStringLiteral("&Copy Button Image"), hasImage, act([this, iIndex] {
            QGuiApplication::clipboard()->setImage(ButtonImage(iIndex));
        }));
    menu->addSeparator();
    // Offered for separators too. The selection is cleared because the index would now point at
    // the entry that followed.
    add(QStringLiteral("&Delete"), true, act([this, iIndex] {
            RemoveButton(iIndex);
            Select(nullptr, -1);
        }));
    add(QStringLiteral("Button &Appearance..."), !separator, act([this, iIndex] { EditButtonAppearance(iIndex); }));
    menu->addSeparator();
    struct Choice {
        const char* text;
        BOOL bImage;
        BOOL bText;
    };
    // The two choices with an image are disabled when the button has none to show. The tick needs
    // both flags to match, so at most one choice is ticked.
    for (const Choice& choice : {Choice{"&Image", TRUE, FALSE}, Choice{"&Text", FALSE, TRUE},
                                 Choice{"Image a&nd Text", TRUE, TRUE}}) {
        QAction* item = add(QString::fromLatin1(choice.text), !separator && (hasImage || !choice.bImage),
                            act([this, iIndex, choice] { SetButtonAppearance(iIndex, choice.bImage, choice.bText); }));
        item->setCheckable(true);
        item->setChecked(!separator && entry.bImage == choice.bImage && entry.bText == choice.bText);
    }
    menu->addSeparator();
    // A group starts at a button that has a separator directly before it, so the first entry can
    // never start one.
    const bool grouped = iIndex > 0 && m_buttons[static_cast<size_t>(iIndex) - 1] == ID_SEPARATOR;
    QAction* group = add(QStringLiteral("Start &Group"), iIndex > 0 && !separator, act([this, iIndex, grouped] {
                             // Selection follows the button. With the button at 3, removing the
                             // separator at 2 moves it to 2, while inserting one at 3 pushes it to
                             // 4.
                             if (grouped) {
                                 RemoveButton(iIndex - 1);
                                 Select(this, iIndex - 1);
                             } else {
                                 InsertButton(ID_SEPARATOR, iIndex);
                                 Select(this, iIndex + 1);
                             }
                         }));
    group->setCheckable(true);
    group->setChecked(grouped);
    menu->popup(at);
}

void CMFCToolBar::EditButtonAppearance(int iIndex)
{
    mfc::FrameHost* host = GetFrame() ? GetFrame()->GetHost() : nullptr;
    if (!host || iIndex < 0 || iIndex >= GetCount() || m_buttons[static_cast<size_t>(iIndex)] == ID_SEPARATOR)
        return;
    // The id is remembered to recognise the entry again after the dialog closes.
    const UINT nID = m_buttons[static_cast<size_t>(iIndex)];
    const ToolBarLayoutButton entry = GetButton(iIndex);
    const QString label = host->Action(nID)->iconText();
    const bool hasImage = !ButtonImage(iIndex).isNull();

    QDialog dialog(m_pToolBar->window());
    dialog.setObjectName(QStringLiteral("ButtonAppearance"));
    dialog.setWindowTitle(QStringLiteral("Button Appearance"));
    auto* imageOnly = new QRadioButton(QStringLiteral("&Image only"), &dialog);
    imageOnly->setObjectName(QStringLiteral("ImageOnly"));
    auto* textOnly = new QRadioButton(QStringLiteral("&Text only"), &dialog);
    textOnly->setObjectName(QStringLiteral("TextOnly"));
    auto* both = new QRadioButton(QStringLiteral("Image &and text"), &dialog);
    both->setObjectName(QStringLiteral("ImageAndText"));
    imageOnly->setEnabled(hasImage);
    both->setEnabled(hasImage);
    (entry.bImage && entry.bText ? both : entry.bImage ? imageOnly : textOnly)->setChecked(true);
    // Starts with the button's own text or, without one, the command's label, so accepting it
    // untouched stores no own text.
    auto* text = new QLineEdit(entry.strText.empty() ? label : QString::fromStdString(entry.strText), &dialog);
    text->setObjectName(QStringLiteral("ButtonText"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(imageOnly);
    layout->addRow(textOnly);
    layout->addRow(both);
    layout->addRow(QStringLiteral("Button &text:"), text);
    layout->addRow(buttons);
    // exec() runs an event loop of its own in which the bar may change or go, so the widget, the
    // index and the id are all checked again before anything is written.
    QPointer<QToolBar> bar = m_pToolBar;
    if (dialog.exec() != QDialog::Accepted || !bar || iIndex >= GetCount() ||
        m_buttons[static_cast<size_t>(iIndex)] != nID)
        return;
    // The command's own label typed back, or nothing, is no text of its own.
    const QString typed = text->text().trimmed();
    SetButtonText(iIndex, CString(typed == label ? std::string() : typed.toStdString()));
    // "Text only" gives no image with text, "Image only" an image without text, and the third
    // choice both. They never give neither, which SetButtonAppearance would refuse.
    SetButtonAppearance(iIndex, !textOnly->isChecked(), !imageOnly->isChecked());
}

void CMFCToolBar::EnableCustomizeButton(BOOL bEnable, int iCustomizeCmd, const CString& strCustomizeText,
                                        BOOL bQuickCustomize)
{
    // The settings are kept even without a window, but the button itself is made only by a call
    // that comes after CreateEx.
    m_bCustomizeButton = bEnable;
    m_iCustomizeCmd = iCustomizeCmd;
    m_strCustomizeText = strCustomizeText;
    m_bQuickCustomize = bQuickCustomize;
    if (!m_pToolBar)
        return;
    // Made once and then kept. Disabling merely takes its action off the bar in Rebuild, and
    // enabling again puts the same button back.
    if (bEnable && !m_pCustomizeButton) {
        m_pCustomizeButton = new QToolButton(m_pToolBar);
        m_pCustomizeButton->setObjectName(QStringLiteral("CustomizeButton"));
        m_pCustomizeButton->setArrowType(Qt::DownArrow);
        m_pCustomizeButton->setAutoRaise(true);
        m_pCustomizeButton->setPopupMode(QToolButton::InstantPopup);
        // Like the bar's other buttons it never takes the keyboard focus,
        // which stays with the view.
        m_pCustomizeButton->setFocusPolicy(Qt::NoFocus);
        auto* menu = new QMenu(m_pCustomizeButton);
        m_pCustomizeButton->setMenu(menu);
        // Filled anew at each opening, so the ticks reflect the buttons then on the bar.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { FillCustomizeMenu(); });
        // While its menu is open the button hears nothing of the pointer, so
        // it would stay highlighted after a choice made away from it, through
        // the customisation dialog and beyond. Once the menu is gone, a
        // button the pointer is not over is left as the pointer left it.
        QToolButton* button = m_pCustomizeButton;
        QObject::connect(menu, &QMenu::aboutToHide, button, [button] {
            QTimer::singleShot(0, button, [button] {
                // underMouse() reports Qt's remembered state, which may be out of date, so it is
                // compared with the real cursor position.
                if (!button->underMouse() || button->rect().contains(button->mapFromGlobal(QCursor::pos())))
                    return;
                // Clearing the attribute and sending a Leave event stand in for the leave the
                // button did not get while the menu was open.
                button->setAttribute(Qt::WA_UnderMouse, false);
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(button, &leave);
                button->update();
            });
        });
        m_pEvents->m_quickMenu = new QMenu(QStringLiteral("&Add or Remove Buttons"), menu);
        m_pEvents->m_customizeAction = new QWidgetAction(m_pToolBar);
        m_pEvents->m_customizeAction->setDefaultWidget(m_pCustomizeButton);
    }
    if (m_pCustomizeButton) {
        m_pCustomizeButton->setToolTip(QString::fromStdString(strCustomizeText.Str()));
        // The button shows only an arrow: a screen reader names it by the
        // command its menu ends in.
        m_pCustomizeButton->setAccessibleName(mfc::CommandLabel(static_cast<UINT>(iCustomizeCmd),
                                                                QString::fromStdString(strCustomizeText.Str())));
    }
    // Puts the customise action on the bar or takes it off, according to the flag stored above.
    Rebuild();
}

void CMFCToolBar::FillCustomizeMenu()
{
    QMenu* menu = m_pCustomizeButton ? m_pCustomizeButton->menu() : nullptr;
    mfc::FrameHost* host = GetFrame() ? GetFrame()->GetHost() : nullptr;
    if (!menu || !host)
        return;
    // The quick submenu survives this: its action belongs to the submenu, not to this menu, so
    // clear() only takes it out and it can be added again below.
    menu->clear();
    if (m_bQuickCustomize) {
        QMenu* quick = m_pEvents->m_quickMenu;
        quick->clear();
        // The bar's own commands, then any added to it, each once.
        std::vector<UINT> offered;
        // The resource's list goes first so that removed buttons can be brought back. With 1, 2
        // from the resource and 2, 9 on the bar, the menu offers 1, 2, 9 with 1 unticked.
        for (const std::vector<UINT>* list : {&m_resourceButtons, &m_buttons})
            for (UINT nID : *list)
                if (nID != ID_SEPARATOR && std::find(offered.begin(), offered.end(), nID) == offered.end())
                    offered.push_back(nID);
        for (UINT nID : offered) {
            QAction* shared = host->Action(nID);
            // A command without a menu item of its own goes by its label.
            const QString text = shared->text().isEmpty() ? shared->iconText() : shared->text();
            QAction* item = quick->addAction(shared->icon(), text);
            item->setData(nID);
            item->setCheckable(true);
            // Set before toggled is connected, so that ticking the item while filling the menu
            // does not insert a button.
            item->setChecked(std::find(m_buttons.begin(), m_buttons.end(), nID) != m_buttons.end());
            QObject::connect(item, &QAction::toggled, m_pToolBar, [this, nID](bool on) {
                if (on) {
                    InsertButton(nID);
                    return;
                }
                // Runs backwards because each removal shifts the later entries down: going up
                // through 5, 7, 7, the second 7 would slip into index 1 and be passed over. Every
                // copy of the command is removed.
                for (int i = GetCount() - 1; i >= 0; --i)
                    if (m_buttons[static_cast<size_t>(i)] == nID)
                        RemoveButton(i);
            });
        }
        quick->addSeparator();
        QAction* reset = quick->addAction(QStringLiteral("&Reset Toolbar"));
        QObject::connect(reset, &QAction::triggered, m_pToolBar, [this] { RestoreOriginalState(); });
        menu->addMenu(quick);
        menu->addSeparator();
    }
    QAction* customize = menu->addAction(QString::fromStdString(m_strCustomizeText.Str()));
    customize->setData(m_iCustomizeCmd);
    CFrameWnd* frame = GetFrame();
    const UINT nCmd = static_cast<UINT>(m_iCustomizeCmd);
    // The toolbar is the context, so the command no longer runs from here once the bar's widget is
    // gone.
    QObject::connect(customize, &QAction::triggered, m_pToolBar, [frame, nCmd] { frame->ExecuteCommand(nCmd); });
}

int CMFCToolBar::InsertButton(UINT nID, int iInsertAt, int iUserImage)
{
    if (!m_pToolBar)
        return -1;
    // Any position outside 0 to the count means the end; the position actually used is returned.
    if (iInsertAt < 0 || iInsertAt > GetCount())
        iInsertAt = GetCount();
    ToolBarLayoutButton entry{nID};
    entry.iUserImage = nID == ID_SEPARATOR ? -1 : iUserImage;
    // Both lists take the new entry at the same place before Rebuild reads them side by side.
    m_buttons.insert(m_buttons.begin() + iInsertAt, nID);
    m_entries.insert(m_entries.begin() + iInsertAt, entry);
    Rebuild();
    return iInsertAt;
}

int CMFCToolBar::InsertButton(const ToolBarLayoutButton& button, int iInsertAt)
{
    if (!m_pToolBar)
        return -1;
    if (iInsertAt < 0 || iInsertAt > GetCount())
        iInsertAt = GetCount();
    // The entry is copied and put in order before it is stored, so a look carried over from
    // elsewhere cannot leave a button blank or with an unknown image.
    ToolBarLayoutButton entry = button;
    if (entry.nID == ID_SEPARATOR)
        entry = ToolBarLayoutButton();
    // With 4 user images the valid numbers are 0 to 3; a 4 becomes -1 and the command's own image
    // is used.
    if (entry.iUserImage >= 0 && (!GetUserImages() || entry.iUserImage >= GetUserImages()->GetCount()))
        entry.iUserImage = -1;
    if (!entry.bImage && !entry.bText)
        entry.bImage = TRUE;
    m_buttons.insert(m_buttons.begin() + iInsertAt, entry.nID);
    m_entries.insert(m_entries.begin() + iInsertAt, entry);
    Rebuild();
    return iInsertAt;
}

ToolBarLayoutButton CMFCToolBar::GetButton(int iIndex) const
{
    // An index out of range gives a default entry rather than an error, so callers that must tell
    // the difference check the index first.
    if (iIndex < 0 || iIndex >= GetCount())
        return {};
    return m_entries[static_cast<size_t>(iIndex)];
}

CString CMFCToolBar::GetButtonText(int iIndex) const
{
    return CString(GetButton(iIndex).strText);
}

BOOL CMFCToolBar::SetButtonText(int iIndex, const CString& strText)
{
    if (iIndex < 0 || iIndex >= GetCount() || m_buttons[static_cast<size_t>(iIndex)] == ID_SEPARATOR)
        return FALSE;
    // Empty text gives the button back its command's label. The change needs a full Rebuild, as
    // the button may switch between the shared action and a copy.
    m_entries[static_cast<size_t>(iIndex)].strText = strText.Str();
    Rebuild();
    return TRUE;
}

BOOL CMFCToolBar::SetButtonAppearance(int iIndex, BOOL bImage, BOOL bText)
{
    // Refuses to hide both image and text, which would leave nothing to see.
    if (iIndex < 0 || iIndex >= GetCount() || m_buttons[static_cast<size_t>(iIndex)] == ID_SEPARATOR ||
        (!bImage && !bText))
        return FALSE;
    ToolBarLayoutButton& entry = m_entries[static_cast<size_t>(iIndex)];
    entry.bImage = bImage ? TRUE : FALSE;
    entry.bText = bText ? TRUE : FALSE;
    // The actions stay the same, so restyling is enough and the existing button widgets are kept.
    ApplyButtonStyles();
    return TRUE;
}

BOOL CMFCToolBar::ResetButton(int iIndex)
{
    if (iIndex < 0 || iIndex >= GetCount() || m_buttons[static_cast<size_t>(iIndex)] == ID_SEPARATOR)
        return FALSE;
    // Only the id is carried over; own text, user image and appearance return to their defaults.
    m_entries[static_cast<size_t>(iIndex)] = ToolBarLayoutButton{m_buttons[static_cast<size_t>(iIndex)]};
    Rebuild();
    return TRUE;
}

BOOL CMFCToolBar::RemoveButton(int iIndex)
{
    // Unlike the calls that change a button's look, this one accepts separators.
    if (iIndex < 0 || iIndex >= GetCount())
        return FALSE;
    m_buttons.erase(m_buttons.begin() + iIndex);
    m_entries.erase(m_entries.begin() + iIndex);
    Rebuild();
    return TRUE;
}

BOOL CMFCToolBar::SetButtonUserImage(int iIndex, int iUserImage)
{
    if (iIndex < 0 || iIndex >= GetCount() || m_buttons[static_cast<size_t>(iIndex)] == ID_SEPARATOR)
        return FALSE;
    // An unknown image number is refused here and the button left alone, whereas inserting a ready
    // entry replaces it with -1. Negative numbers pass and take the user image off.
    if (iUserImage >= 0 && (!GetUserImages() || iUserImage >= GetUserImages()->GetCount()))
        return FALSE;
    m_entries[static_cast<size_t>(iIndex)].iUserImage = iUserImage < 0 ? -1 : iUserImage;
    Rebuild();
    return TRUE;
}

int CMFCToolBar::GetButtonUserImage(int iIndex) const
{
    if (iIndex < 0 || iIndex >= GetCount())
        return -1;
    return m_entries[static_cast<size_t>(iIndex)].iUserImage;
}

void CMFCToolBar::RestoreOriginalState()
{
    // A successful load replaces both lists and rebuilds. A bar that came from no resource, or
    // whose resource fails to load, is emptied instead.
    if (m_uiResID != 0 && LoadToolBar(m_uiResID))
        return;
    m_buttons.clear();
    m_entries.clear();
    Rebuild();
}

BOOL CMFCToolBar::IsChanged() const
{
    // The ids are compared in order, so moving a button counts as a change. On a bar that has
    // loaded no resource, any button does.
    return m_buttons != m_resourceButtons ||
           std::any_of(m_entries.begin(), m_entries.end(), [](const auto& entry) { return !IsDefaultLook(entry); });
}

QWidget* CMFCToolBar::GetButtonWidget(int iIndex) const
{
    // Checked against the widget list itself, which lags behind m_buttons until Rebuild has run.
    // The result can also be null for a valid index.
    if (iIndex < 0 || iIndex >= static_cast<int>(m_buttonWidgets.size()))
        return nullptr;
    return m_buttonWidgets[static_cast<size_t>(iIndex)];
}

BOOL CMFCToolBar::SetUserImages(CMFCToolBarImages* pUserImages)
{
    // Null is refused, so a registered set can be replaced but not withdrawn this way. Only the
    // pointer is stored, so the object must stay alive while bars use it.
    if (!pUserImages)
        return FALSE;
    CMFCToolBarImages::RegisteredUserImages() = pUserImages;
    return TRUE;
}

CMFCToolBarImages* CMFCToolBar::GetUserImages()
{
    return CMFCToolBarImages::RegisteredUserImages();
}

void CMFCToolBar::EnableQuickCustomization(BOOL bEnable)
{
    g_bQuickCustomization = bEnable;
}

BOOL CMFCToolBar::IsQuickCustomization()
{
    return g_bQuickCustomization;
}

void CMFCToolBar::SetCustomizeMode(BOOL bSet)
{
    g_bCustomizeMode = bSet;
    // Turning the mode off also drops the selection, hides the insertion strip and closes the
    // customisation windows; turning it on changes only the flag.
    if (!bSet) {
        Select(nullptr, -1);
        Unmark();
        mfc::CloseCustomizationWindows();
    }
}

BOOL CMFCToolBar::IsCustomizeMode()
{
    return g_bCustomizeMode;
}

CMFCToolBar* CMFCToolBar::GetSelected(int& iIndex)
{
    // With nothing selected the index comes back as -1 beside a null bar.
    iIndex = g_selectedIndex;
    return g_selectedBar;
}

namespace {

// The shown toolbar under global point at, the one made last when bars
// overlap; null for none.
CMFCToolBar* ToolBarUnder(const QPoint& at)
{
    // Searches the bars of every frame, whereas a button drag looks only within its own frame.
    CMFCToolBar* found = nullptr;
    for (CMFCToolBar* bar : g_allToolBars)
        if (QToolBar* widget = bar->GetToolBar(); widget && widget->isVisible() && GlobalRect(widget).contains(at))
            found = bar;
    return found;
}

} // namespace

BOOL CMFCToolBar::IsToolBarAt(const QPoint& at)
{
    return ToolBarUnder(at) ? TRUE : FALSE;
}

BOOL CMFCToolBar::DropCommand(UINT nID, const QPoint& at)
{
    // Outside customise mode no bar is looked up and the drop is refused.
    CMFCToolBar* bar = g_bCustomizeMode ? ToolBarUnder(at) : nullptr;
    mfc::FrameHost* host = bar && bar->GetFrame() ? bar->GetFrame()->GetHost() : nullptr;
    if (!host)
        return FALSE;
    ToolBarLayoutButton button{nID};
    if (nID != ID_SEPARATOR) {
        QAction* action = host->Action(nID);
        if (!action)
            return FALSE;
        // A command without an icon would make a blank button, so it is shown by its text.
        if (action->icon().isNull()) {
            button.bImage = FALSE;
            button.bText = TRUE;
        }
    }
    // The position is taken from the layout before insertion, and the index returned is the one
    // selected. The bar is rebuilt at once, with no timer in between.
    const int landed = bar->InsertButton(button, bar->m_pEvents->InsertIndexAt(at));
    Select(bar, landed);
    return TRUE;
}

void CMFCToolBar::SetBasicCommands(CList<UINT, UINT>& lstCommands)
{
    g_basicCommands.assign(lstCommands.begin(), lstCommands.end());
}

const std::vector<UINT>& CMFCToolBar::GetBasicCommands()
{
    return g_basicCommands;
}

void CMFCToolBar::SetShowTextLabels(BOOL bShow)
{
    g_bShowTextLabels = bShow;
    for (CMFCToolBar* bar : g_allToolBars)
        if (bar->m_pToolBar) {
            // Changing the bar's style resets the style of its buttons, so the per-button styles
            // have to be applied after it; in the other order, text-only buttons would lose
            // theirs.
            bar->m_pToolBar->setToolButtonStyle(bShow ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
            bar->ApplyButtonStyles();
        }
}

BOOL CMFCToolBar::IsShowTextLabels()
{
    return g_bShowTextLabels;
}

std::vector<CMFCToolBar*> CMFCToolBar::GetAllToolBars(CFrameWnd* pFrame)
{
    std::vector<CMFCToolBar*> bars;
    // Bars without a widget are left out, which lets callers use m_pToolBar without testing it.
    for (CMFCToolBar* bar : g_allToolBars)
        if (bar->m_pToolBar && bar->GetFrame() == pFrame)
            bars.push_back(bar);
    return bars;
}
