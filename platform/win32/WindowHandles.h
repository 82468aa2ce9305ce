#pragma once
// The table of live windows by handle. A handle is a number given out once in
// the life of the process, so a copy kept after its window was destroyed
// names nothing, where the window's address could be reused by a newer
// window. Platform-internal: only code under platform/ includes this header.

#include "platform/win32/WinTypes.h"

namespace win32 {

class LayerWindow;

// A new handle that names window until RemoveWindowHandle.
HWND AddWindowHandle(LayerWindow* window);

// From now on hWnd names no window.
void RemoveWindowHandle(HWND hWnd);

// The live window hWnd names; null for null and for a handle that names no
// window (any more).
LayerWindow* FindWindowHandle(HWND hWnd);

} // namespace win32
