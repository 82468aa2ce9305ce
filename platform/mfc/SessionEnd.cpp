#include "platform/mfc/SessionEnd.h"

#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/MessageQueue.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The signal handler's way into the event loop: it may do nothing but
// write a byte, which the loop reads as an ordinary event.
int g_signalSockets[2] = {-1, -1};

void OnTerminationSignal(int signal)
{
    if (!win32::MessageLoopStarted()) {
        // Start-up may be stuck, and there is nothing to save yet: the
        // signal ends the program as if it had no handler. SA_RESETHAND
        // restored that action; the signal, held while the handler runs, is
        // delivered as it returns.
        ::raise(signal);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[1], &byte, 1);
}

void CloseMainWindow()
{
    // The real-time loop that carries posted messages runs only while no
    // modal loop does: dialogs and menus end first, as if cancelled.
    for (int open = 0; open < 16; ++open) {
        QWidget* modal = QApplication::activePopupWidget();
        if (!modal)
            modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd)
        app->m_pMainWnd->PostMessage(WM_CLOSE);
    else
        PostQuitMessage(0);
}

}  // namespace

namespace mfc {

void CloseOnTerminationSignal()
{
    if (g_signalSockets[0] >= 0 || !qApp)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalSockets) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalSockets[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        while (::read(g_signalSockets[0], bytes, sizeof bytes) > 0) {
        }
        CloseMainWindow();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // The handler is reset as it runs: a second signal ends the program at
    // once, should closing hang.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace mfc
