#pragma once
// The keyboard's lock states (Caps, Num, Scroll). On X11 they are the
// keyboard's indicator lamps, read once and then followed through the X
// server's indicator events, so nothing is asked of the server afterwards;
// where the window system does not tell, they follow the lock keys pressed
// while the program runs. Platform-internal.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace mfc {

class KeyboardLocks : public QObject, public QAbstractNativeEventFilter {
public:
    enum Lock { Caps, Num, Scroll };

    // The program-wide tracker; needs a running QGuiApplication.
    static KeyboardLocks& Instance();

    bool IsOn(Lock lock) const { return m_on[lock]; }

    // Calls changed whenever a lock changes, for as long as receiver lives.
    void Watch(QObject* receiver, std::function<void()> changed);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Watcher {
        QPointer<QObject> receiver;
        std::function<void()> changed;
    };

    KeyboardLocks();
    // Reads the lamps and asks the X server for their events; false where
    // there is no X server to ask.
    bool FollowIndicators();
    void Set(Lock lock, bool on);

    bool m_on[3] = {false, false, false};
    bool m_fromIndicators = false;     // the lamps decide, not the keys
    int m_indicatorIndex[3] = {-1, -1, -1};
    int m_xkbEvent = -1;               // the XKB extension's event code
    std::vector<Watcher> m_watchers;
};

} // namespace mfc
