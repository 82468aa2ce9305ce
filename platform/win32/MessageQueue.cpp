#include "platform/win32/MessageQueue.h"

#include "platform/win32/LayerWindow.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

namespace {

// Set once and never cleared; read by signal handlers.
volatile std::sig_atomic_t g_messageLoopStarted = 0;

std::deque<MSG>& PostedMessages()
{
    static std::deque<MSG> queue;
    return queue;
}

// Messages posted from other threads (the platform's workers): they join the
// queue on its own thread, where their windows can be looked up.
struct ForeignMessages {
    std::mutex mutex;
    std::vector<MSG> messages;
    std::atomic<bool> any{false}; // read on every pass of the loop, without the lock
};

ForeignMessages& Foreign()
{
    static ForeignMessages foreign;
    return foreign;
}

bool OnQueueThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

void TakeForeign()
{
    ForeignMessages& foreign = Foreign();
    if (!foreign.any.load(std::memory_order_acquire))
        return;
    std::vector<MSG> arrived;
    {
        const std::lock_guard lock(foreign.mutex);
        arrived.swap(foreign.messages);
        foreign.any.store(false, std::memory_order_relaxed);
    }
    for (const MSG& msg : arrived)
        PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

bool Matches(const MSG& msg, HWND hWnd, UINT filterMin, UINT filterMax)
{
    // WM_QUIT belongs to the thread: it matches every window filter.
    if (hWnd && msg.hwnd != hWnd && msg.message != WM_QUIT)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return filterMin <= msg.message && msg.message <= filterMax;
}

BOOL TakePosted(MSG* msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    TakeForeign();
    auto& queue = PostedMessages();
    const auto it = std::find_if(queue.begin(), queue.end(), [&](const MSG& queued) {
        return Matches(queued, hWnd, filterMin, filterMax);
    });
    if (it == queue.end())
        return FALSE;
    if (msg)
        *msg = *it;
    if (removeMsg & PM_REMOVE)
        queue.erase(it);
    return TRUE;
}

void DeliverWindowSystemEvents(QEventLoop::ProcessEventsFlags flags)
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::processEvents(flags);
    // Outside a running event loop Qt keeps deferred deletions pending;
    // windows closed by a dispatched message go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

namespace win32 {

bool MessageLoopStarted()
{
    return g_messageLoopStarted != 0;
}

void ForgetWindowMessages(HWND hWnd)
{
    auto& queue = PostedMessages();
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [hWnd](const MSG& msg) { return msg.hwnd == hWnd; }),
                queue.end());
}

} // namespace win32

BOOL PeekMessageW(MSG* msg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    g_messageLoopStarted = 1;
    if (TakePosted(msg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg))
        return TRUE;
    DeliverWindowSystemEvents(QEventLoop::AllEvents);
    return TakePosted(msg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg);
}

BOOL GetMessageW(MSG* msg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    g_messageLoopStarted = 1;
    while (!TakePosted(msg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
        if (!QCoreApplication::instance())
            return FALSE;
        DeliverWindowSystemEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    if (!OnQueueThread()) {
        // Windows are looked up on their own thread; a message for one that
        // is gone by then is dropped there.
        ForeignMessages& foreign = Foreign();
        {
            const std::lock_guard lock(foreign.mutex);
            foreign.messages.push_back(msg);
            foreign.any.store(true, std::memory_order_release);
        }
        if (auto* dispatcher = QCoreApplication::eventDispatcher())
            dispatcher->wakeUp();
        return TRUE;
    }
    if (hWnd && !win32::LayerWindow::FromHandle(hWnd))
        return FALSE;
    PostedMessages().push_back(msg);
    // A loop waiting in GetMessageW wakes up for it.
    if (auto* dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
    return TRUE;
}

void PostQuitMessage(int nExitCode)
{
    PostMessageW(nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0);
}

LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* window = win32::LayerWindow::FromHandle(hWnd);
    return window ? window->Send(message, wParam, lParam) : 0;
}
