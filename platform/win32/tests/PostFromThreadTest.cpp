// Messages posted from another thread: they reach their window through the
// queue of the window's thread, in the order they were posted, and those for
// a window destroyed before the queue took them are dropped.

#include "platform/win32/LayerWindow.h"
#include "platform/win32/MessageQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr UINT WM_USER_TEST = 0x0400;

class RecordingProcedure : public WindowProcedure {
public:
    virtual ~RecordingProcedure() = default;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_USER_TEST)
            heard.push_back(wParam);
        return 0;
    }
    std::vector<WPARAM> heard;
};

std::vector<MSG> Drain()
{
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(msg);
        DispatchMessageW(&msg);
    }
    return taken;
}

TEST(PostFromThread, ArrivesInOrderThroughTheWindowsQueue)
{
    RecordingProcedure procedure;
    auto* window = new win32::LayerWindow;
    window->SetProcedure(&procedure);
    const HWND hWnd = window->Handle();
    std::thread poster([hWnd] {
        for (WPARAM i = 0; i < 100; ++i)
            EXPECT_TRUE(PostMessageW(hWnd, WM_USER_TEST, i, 0));
    });
    poster.join();
    EXPECT_TRUE(procedure.heard.empty()) << "a message from another thread ran before the queue took it";
    Drain();
    std::vector<WPARAM> expected;
    for (WPARAM i = 0; i < 100; ++i)
        expected.push_back(i);
    EXPECT_EQ(procedure.heard, expected);
    window->Destroy();
}

TEST(PostFromThread, MessagesForAWindowGoneMeanwhileAreDropped)
{
    RecordingProcedure procedure;
    auto* window = new win32::LayerWindow;
    window->SetProcedure(&procedure);
    const HWND hWnd = window->Handle();
    std::thread([hWnd] { PostMessageW(hWnd, WM_USER_TEST, 1, 0); }).join();
    window->Destroy();
    EXPECT_TRUE(Drain().empty());
    EXPECT_TRUE(procedure.heard.empty());
}

} // namespace
