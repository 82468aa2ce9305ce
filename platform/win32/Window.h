#pragma once
// Windows, window messages and painting. An HWND names a layer window: a
// native widget of the window system that turns its events into the window
// messages below and hands them to its window procedure. Every call below
// answers FALSE for a handle that names no live window, as on Windows.

#include "platform/win32/WinTypes.h"

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;

inline constexpr UINT SIZE_RESTORED = 0;
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_FRAME = 0x0400;

struct HRGN__;
using HRGN = HRGN__*;

// Receives the messages of one layer window.
class WindowProcedure {
public:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~WindowProcedure() = default;
};

// The client rectangle in device pixels: left and top 0. FALSE for no window.
BOOL GetClientRect(HWND hWnd, RECT* rect);

// Converts a point from client to screen coordinates, in device pixels.
BOOL ClientToScreen(HWND hWnd, POINT* point);

// Invalidates the window (rectangle and region are ignored: always the whole
// client area); with RDW_UPDATENOW it is painted before the call returns.
BOOL RedrawWindow(HWND hWnd, const RECT* updateRect, HRGN updateRegion, UINT flags);

// Paints the window now if any part of it is invalid.
BOOL UpdateWindow(HWND hWnd);
