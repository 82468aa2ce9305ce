#pragma once
// Watching the shader files a view compiles, so that an edited file can be
// compiled again while the program runs. The platform watches and compiles
// on a thread of its own; the caller only hears a posted window message.

#include "platform/d3dx11/D3DX11.h"

using HANDLE = void*;

// One compile the watch repeats: the arguments the caller passes to
// D3DX11CompileFromFileW for it (no macros, no include handler, flags 0).
struct D3DX11_SHADER_FILE {
    LPCWSTR pSrcFile;
    LPCSTR pFunctionName;
    LPCSTR pProfile;
};

// Watches the folders the files are read from (the working folder, and the
// installed data folder for a file not found there). When a change leaves
// any of the compiles with another outcome (a file saved in place, renamed
// over, deleted or re-created, or appearing in the working folder), all of
// them are compiled again off this thread, a burst of changes once, and
// Msg is posted to hWnd with wParam and lParam 0. D3DX11CompileFromFileW
// then answers those compiles from the results ready, without reading or
// compiling, while the files stay as they were compiled. A change that
// leaves every outcome as it was posts nothing. The stages are checked
// together: when the vertex, geometry and pixel shaders all compile but a
// stage reads a semantic the stage before it does not write, the later
// stage's compile fails with a message that says so.
//
// Returns the watch, or null when watching is switched off
// (KINETROPE_WATCH_SHADERS=0 in the environment), the arguments are
// invalid, or no application object exists. Call from the thread of the
// window; close with D3DX11CloseShaderWatch before the window goes.
HANDLE D3DX11WatchShaderFilesW(HWND hWnd, UINT Msg, const D3DX11_SHADER_FILE* pFiles, UINT NumFiles);

// Stops the watch, waiting for a compile under way to end, and withdraws
// its results. FALSE for null.
BOOL D3DX11CloseShaderWatch(HANDLE hWatch);
