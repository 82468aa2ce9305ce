#include "platform/mfc/KeyboardLocks.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace mfc {

KeyboardLocks& KeyboardLocks::Instance()
{
    static KeyboardLocks* instance = new KeyboardLocks;
    return *instance;
}

KeyboardLocks::KeyboardLocks()
{
    if (qApp)
        qApp->installEventFilter(this);
}

bool KeyboardLocks::eventFilter(QObject* watched, QEvent* event)
{
    // The window system hands each key to a window once; the widgets below
    // it may then see the same key several times.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            switch (key->key()) {
            case Qt::Key_CapsLock:
                m_tracked[Caps] = !m_tracked[Caps];
                break;
            case Qt::Key_NumLock:
                m_tracked[Num] = !m_tracked[Num];
                break;
            case Qt::Key_ScrollLock:
                m_tracked[Scroll] = !m_tracked[Scroll];
                break;
            default:
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace mfc

// Xlib's macros clash with Qt's names: it comes last, for IsOn alone.
#if KINETROPE_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#endif

namespace mfc {

bool KeyboardLocks::IsOn(Lock lock) const
{
#if KINETROPE_HAVE_X11
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (Display* display = x11 ? x11->display() : nullptr) {
            static const char* const names[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
            const Atom atom = XInternAtom(display, names[lock], True);
            Bool on = False;
            if (atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
                return on != False;
            return false;
        }
    }
#endif
    return m_tracked[lock];
}

} // namespace mfc
