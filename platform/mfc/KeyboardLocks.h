#pragma once
// The keyboard's lock states (Caps, Num, Scroll). On X11 they are the
// keyboard's indicator lamps; where the window system does not tell, they
// follow the lock keys pressed while the program runs. Platform-internal.

#include <QObject>

namespace mfc {

class KeyboardLocks : public QObject {
public:
    enum Lock { Caps, Num, Scroll };

    // The program-wide tracker; needs a running QGuiApplication.
    static KeyboardLocks& Instance();

    bool IsOn(Lock lock) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardLocks();

    bool m_tracked[3] = {false, false, false};
};

} // namespace mfc
