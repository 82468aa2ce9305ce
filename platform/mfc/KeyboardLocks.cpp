/*
 * Keeps the on or off state of three lock keys and calls the registered watchers when one flips.
 * The constructor picks one of two sources: the X server's indicator events or, failing that, key
 * presses seen by an event filter on the application. Both end in Set, which stores the new state
 * and tells the watchers. The choice is made once, so a first call to Instance before the
 * application object exists leaves the tracker without a source.
 */
#include "platform/mfc/KeyboardLocks.h"

#include <QGuiApplication>
#include <QKeyEvent>

#if KINETROPE_HAVE_XCB_XKB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
// The keyboard extension's C header names a field "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>
#include <cstring>
#endif

namespace mfc {

KeyboardLocks& KeyboardLocks::Instance()
{
    static KeyboardLocks* instance = new KeyboardLocks;
    return *instance;
}

KeyboardLocks::KeyboardLocks()
{
    m_fromIndicators = FollowIndicators();
    if (qApp && !m_fromIndicators)
        qApp->installEventFilter(this);
}

void KeyboardLocks::Watch(QObject* receiver, std::function<void()> changed)
{
    m_watchers.push_back(Watcher{receiver, std::move(changed)});
}

void KeyboardLocks::Set(Lock lock, bool on)
{
    // Equal values stop here, so an indicator event that carries all three states tells watchers
    // only about a lock that changed.
    if (m_on[lock] == on)
        return;
    m_on[lock] = on;
    std::erase_if(m_watchers, [](const Watcher& watcher) { return watcher.receiver.isNull(); });
    // A watcher may add another while being told.
    const std::vector<Watcher> watchers = m_watchers;
    // The copy's QPointer turns null if an earlier callback deletes the receiver, so each is
    // tested again just before its call.
    for (const Watcher& watcher : watchers)
        if (watcher.receiver)
            watcher.changed();
}

bool KeyboardLocks::eventFilter(QObject* watched, QEvent* event)
{
    // The window system hands each key to a window once; the widgets below
    // it may then see the same key several times.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key repeats its press; without this test, holding Caps Lock would flip the state
        // over and over.
        if (!key->isAutoRepeat()) {
            switch (key->key()) {
            case Qt::Key_CapsLock:
                Set(Caps, !m_on[Caps]);
                break;
            case Qt::Key_NumLock:
                Set(Num, !m_on[Num]);
                break;
            case Qt::Key_ScrollLock:
                Set(Scroll, !m_on[Scroll]);
                break;
            default:
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

#if KINETROPE_HAVE_XCB_XKB

bool KeyboardLocks::FollowIndicators()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    // Qt has already enabled the keyboard extension on its connection.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!extension || !extension->present)
        return false;
    m_xkbEvent = extension->first_event;

    static const char* const names[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    xcb_intern_atom_cookie_t atoms[3];
    // All three requests go out before the first reply is awaited, which saves round trips. The 1
    // asks for existing atoms only, so an unknown name gives XCB_ATOM_NONE.
    for (int lock = 0; lock < 3; ++lock)
        atoms[lock] = xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(names[lock])), names[lock]);
    for (int lock = 0; lock < 3; ++lock) {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, atoms[lock], nullptr);
        if (!atom)
            continue;
        if (atom->atom != XCB_ATOM_NONE) {
            const xcb_xkb_get_named_indicator_cookie_t cookie = xcb_xkb_get_named_indicator(
                connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_LED_CLASS_DFLT_XI_CLASS, XCB_XKB_ID_DFLT_XI_ID,
                atom->atom);
            if (xcb_xkb_get_named_indicator_reply_t* indicator =
                    xcb_xkb_get_named_indicator_reply(connection, cookie, nullptr)) {
                // The index later shifts a 32-bit state, so 32 or more is refused. A lock without
                // a lamp keeps index -1 and is skipped when events arrive.
                if (indicator->found && indicator->ndx < 32) {
                    m_indicatorIndex[lock] = indicator->ndx;
                    m_on[lock] = indicator->on != 0;
                }
                std::free(indicator);
            }
        }
        std::free(atom);
    }

    // From now on the server says when a lamp changes.
    constexpr uint16_t events = XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY;
    // Both masks name this one event type, so other selections on the connection shared with Qt
    // stay as they are. The flush sends the request, which xcb would otherwise hold in its buffer.
    xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, 0, 0, nullptr);
    xcb_flush(connection);
    qApp->installNativeEventFilter(this);
    return true;
}

bool KeyboardLocks::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_xkbEvent < 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, so it is masked off before the comparison.
    if ((event->response_type & 0x7f) != m_xkbEvent)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xkb_indicator_state_notify_event_t*>(event);
    if (notify->xkbType != XCB_XKB_INDICATOR_STATE_NOTIFY)
        return false;
    // With index 1 for Num and state 2, (2 >> 1) & 1 is 1, so Num is on.
    for (int lock = 0; lock < 3; ++lock)
        if (m_indicatorIndex[lock] >= 0)
            Set(static_cast<Lock>(lock), (notify->state >> m_indicatorIndex[lock]) & 1u);
    // Qt has its own use for the keyboard extension's events: let it see them.
    return false;
}

#else

bool KeyboardLocks::FollowIndicators()
{
    return false;
}

bool KeyboardLocks::nativeEventFilter(const QByteArray&, void*, qintptr*)
{
    return false;
}

#endif

} // namespace mfc
