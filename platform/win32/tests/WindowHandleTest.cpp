// Window handles: a handle names its window from creation until the window
// is destroyed and nothing afterwards, never another window, and every call
// on a handle that names nothing answers as Win32 does instead of following
// it.

#include "platform/win32/LayerWindow.h"
#include "platform/win32/MessageQueue.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_USER_TEST = 0x0400;

// Answers every message with 42 and remembers it.
class RecordingProcedure : public WindowProcedure {
public:
    virtual ~RecordingProcedure() = default;
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        messages.push_back(message);
        return 42;
    }
    std::vector<UINT> messages;
};

// Deletes the windows whose deletion Destroy deferred.
void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(WindowHandle, NamesItsWindowUntilItIsDestroyed)
{
    auto* window = new win32::LayerWindow;
    const HWND handle = window->Handle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(win32::LayerWindow::FromHandle(handle), window);
    EXPECT_EQ(win32::LayerWindow::FromHandle(nullptr), nullptr);

    // Destroyed, the handle names nothing at once, though the widget itself
    // goes later.
    window->Destroy();
    EXPECT_EQ(win32::LayerWindow::FromHandle(handle), nullptr);
    RunDeferredDeletes();
    EXPECT_EQ(win32::LayerWindow::FromHandle(handle), nullptr);

    // Deleting the widget directly ends its handle as well.
    auto* deleted = new win32::LayerWindow;
    const HWND deletedHandle = deleted->Handle();
    delete deleted;
    EXPECT_EQ(win32::LayerWindow::FromHandle(deletedHandle), nullptr);
}

TEST(WindowHandle, IsNeverGivenToALaterWindow)
{
    // Windows made and deleted one after another usually reuse the same
    // memory; their handles must still all differ, and every earlier handle
    // must keep naming nothing.
    std::set<HWND> handles;
    for (int i = 0; i < 200; ++i) {
        auto window = std::make_unique<win32::LayerWindow>();
        EXPECT_TRUE(handles.insert(window->Handle()).second) << "handle reused at window " << i;
        for (HWND earlier : handles) {
            if (earlier != window->Handle()) {
                ASSERT_EQ(win32::LayerWindow::FromHandle(earlier), nullptr) << "window " << i;
            }
        }
    }
    // A value no window was ever given names nothing either.
    EXPECT_EQ(win32::LayerWindow::FromHandle(reinterpret_cast<HWND>(~std::uintptr_t{0})), nullptr);
}

TEST(WindowHandle, CallsAnswerLikeWin32ForLiveAndStaleHandles)
{
    RecordingProcedure procedure;
    auto live = std::make_unique<win32::LayerWindow>();
    live->SetProcedure(&procedure);
    live->resize(64, 48);
    HWND stale = nullptr;
    {
        win32::LayerWindow gone;
        gone.SetProcedure(&procedure);
        stale = gone.Handle();
    }

    struct Case {
        const char* name;
        HWND hWnd;
        BOOL expected;
        std::vector<UINT> heard;  // what the procedure hears from the calls
    };
    const Case cases[] = {
        {"live", live->Handle(), TRUE, {WM_USER_TEST, WM_USER_TEST}},
        {"stale", stale, FALSE, {}},
        {"null", nullptr, FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        procedure.messages.clear();

        RECT rect{-1, -1, -1, -1};
        EXPECT_EQ(GetClientRect(c.hWnd, &rect), c.expected);
        if (c.expected) {
            EXPECT_EQ(rect.right, 64);
        } else {
            EXPECT_EQ(rect.right, -1) << "a failed call leaves the rectangle alone";
        }

        POINT point{5, 6};
        EXPECT_EQ(ClientToScreen(c.hWnd, &point), c.expected);
        if (!c.expected) {
            EXPECT_TRUE(point.x == 5 && point.y == 6) << "a failed call leaves the point alone";
        }

        EXPECT_EQ(RedrawWindow(c.hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW), c.expected);
        EXPECT_EQ(UpdateWindow(c.hWnd), c.expected);
        EXPECT_EQ(SendMessageW(c.hWnd, WM_USER_TEST, 0, 0), c.expected ? 42 : 0);

        if (c.hWnd) {
            EXPECT_EQ(PostMessageW(c.hWnd, WM_USER_TEST, 0, 0), c.expected);
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        EXPECT_EQ(procedure.messages, c.heard);
    }
}

TEST(WindowHandle, QueuedMessagesOfADestroyedWindowAreDropped)
{
    RecordingProcedure procedure;
    auto* window = new win32::LayerWindow;
    window->SetProcedure(&procedure);
    ASSERT_TRUE(PostMessageW(window->Handle(), WM_USER_TEST, 0, 0));
    window->Destroy();
    MSG msg;
    std::vector<UINT> left;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        left.push_back(msg.message);
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(procedure.messages.empty());
    RunDeferredDeletes();
}

} // namespace
