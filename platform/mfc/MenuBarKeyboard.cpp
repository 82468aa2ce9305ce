#include "platform/mfc/MenuBarKeyboard.h"

#include "platform/mfc/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>

namespace mfc {

MenuBarKeyboard::MenuBarKeyboard(QMenuBar* menuBar, QWidget* window)
    : QObject(menuBar), m_menuBar(menuBar), m_window(window)
{
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, [this] { Toggle(); });
    m_f10 = f10;
    qApp->installEventFilter(this);
}

MenuBarKeyboard::~MenuBarKeyboard()
{
    delete m_f10;
}

void MenuBarKeyboard::Toggle()
{
    QMenuBar* bar = m_menuBar.data();
    if (!bar || !bar->isVisible())
        return;
    // In customise mode the menu bar's items are edited, not run: F10 and
    // a lone Alt do nothing then (its menus open for customisation by a
    // click or their mnemonics).
    if (CMFCToolBar::IsCustomizeMode() && !(bar->hasFocus() && bar->activeAction()))
        return;
    if (bar->hasFocus() && bar->activeAction()) {
        Leave();
        return;
    }
    QAction* first = nullptr;
    for (QAction* action : bar->actions())
        if (!first && action->isVisible() && action->isEnabled() && !bar->actionGeometry(action).isEmpty())
            first = action;
    if (!first)
        return;
    m_previousFocus = QApplication::focusWidget();
    bar->setFocus(Qt::MenuBarFocusReason);
    // The menu bar highlights the item under the pointer without opening
    // it, and from then on moves the highlight with the arrow keys and opens
    // the highlighted menu with Enter or Down (the looks' style lets it).
    // Qt offers no call that highlights an item without opening it, so the
    // bar hears the pointer pass over its first item.
    HoverAt(bar->actionGeometry(first).center());
}

void MenuBarKeyboard::Leave()
{
    QMenuBar* bar = m_menuBar.data();
    if (!bar)
        return;
    HoverAt(QPoint(-1, -1));
    QWidget* previous = m_previousFocus.data();
    m_previousFocus.clear();
    if (previous && previous != bar && previous->isVisible())
        previous->setFocus(Qt::MenuBarFocusReason);
    else
        bar->clearFocus();
}

void MenuBarKeyboard::HoverAt(QPoint point)
{
    QMenuBar* bar = m_menuBar.data();
    QMouseEvent move(QEvent::MouseMove, point, bar->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
}

bool MenuBarKeyboard::Serves(QObject* receiver) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    QMenuBar* bar = m_menuBar.data();
    if (!widget || !bar || QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    QWidget* window = widget->window();
    return window == m_window.data() || window == bar->window();
}

bool MenuBarKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Only the user's own keys, and each once: a key event reaches the
        // window system's window before the widgets.
        if (!event->spontaneous() || !qobject_cast<QWidget*>(watched))
            break;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && event->type() == QEvent::KeyPress && watched == m_menuBar.data()
            && m_menuBar->activeAction() && !QApplication::activePopupWidget()) {
            Leave();
            return true;
        }
        if (key->key() != Qt::Key_Alt) {
            if (event->type() == QEvent::KeyPress)
                m_altAlone = false;
            break;
        }
        if (!Serves(watched)) {
            m_altAlone = false;
            break;
        }
        // A key event travels up from the focus widget to the window, and
        // this filter sees it at each step: the state below is the same for
        // every step. Qt's menu bar must not see the real Alt key, or it
        // would take it as a toggle of its own.
        if (event->type() == QEvent::KeyPress) {
            const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier);
            if (!key->isAutoRepeat() && others == Qt::NoModifier)
                m_altAlone = true;
        } else if (event->type() == QEvent::KeyRelease && m_altAlone) {
            m_altAlone = false;
            Toggle();
        }
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
        m_altAlone = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace mfc
