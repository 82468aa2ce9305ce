#pragma once
// The thread's message queue. Window-system events are delivered to their
// windows as they are taken from the window system; messages posted to the
// queue (WM_QUIT above all) are handed out by PeekMessageW and sent to their
// window by DispatchMessageW.

#include "platform/win32/Window.h"

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// A queued message.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt = {0, 0};
};
using LPMSG = MSG*;

// Delivers every waiting window-system event to its window without waiting,
// then takes the first posted message whose window and number match the
// filter (null window and 0, 0 match all) into msg: TRUE when there was one.
// With PM_REMOVE the message leaves the queue.
BOOL PeekMessageW(MSG* msg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);

// Waits until a posted message arrives, delivering window-system events
// meanwhile, and removes it into msg. FALSE for WM_QUIT.
BOOL GetMessageW(MSG* msg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);

// Key messages are translated by the window system as they arrive; nothing
// is left to do here. FALSE: no character message was generated.
BOOL TranslateMessage(const MSG* msg);

// Sends the message to its window's procedure; 0 for a message without a
// window (WM_QUIT).
LRESULT DispatchMessageW(const MSG* msg);

// Queues a message for the window (null: for the thread). FALSE, and nothing
// queued, for a handle that names no live window. Any thread may post: a
// message from another thread joins the queue at the next PeekMessageW or
// GetMessageW, and is dropped then if its window is gone.
BOOL PostMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Queues WM_QUIT with the exit code.
void PostQuitMessage(int nExitCode);

// Sends the message to the window's procedure at once; 0 for a handle that
// names no live window.
LRESULT SendMessageW(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace win32 {

// Whether a message loop has taken messages from the queue: false until the
// first PeekMessageW or GetMessageW. Safe to call from a signal handler.
bool MessageLoopStarted();

} // namespace win32
