#pragma once
// Keyboard access to a frame's menu bar as on the desktop the program was
// designed for: F10, or Alt pressed and released alone, puts the focus on
// the menu bar with its first menu highlighted; the arrow keys move along
// it, Enter, Space or Down opens the highlighted menu, and Escape (or F10 or
// a lone Alt again) gives the focus back. In customise mode F10 and a lone
// Alt do nothing. Platform-internal.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QMenuBar;
class QShortcut;
class QWidget;

namespace mfc {

class MenuBarKeyboard : public QObject {
public:
    // Serves menuBar for the keys pressed in window (the frame's window) or
    // in the menu bar's own window when it floats.
    MenuBarKeyboard(QMenuBar* menuBar, QWidget* window);
    ~MenuBarKeyboard() override;

    // Enters the menu bar's keyboard mode, or leaves it when it is in it.
    void Toggle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Leave();
    // Tells the menu bar that the pointer moved to point, in its coordinates.
    void HoverAt(QPoint point);
    bool Serves(QObject* receiver) const;

    QPointer<QMenuBar> m_menuBar;
    QPointer<QWidget> m_window;
    QPointer<QShortcut> m_f10;
    QPointer<QWidget> m_previousFocus;
    bool m_altAlone = false;
};

} // namespace mfc
