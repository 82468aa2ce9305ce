#pragma once
// Diagnostics of the Direct3D layer for tests and benchmarks.

#include "platform/win32/WinTypes.h"

#include <cstdint>

// Errors and warnings the Vulkan validation layer reported since the start
// of the process. Validation is on for devices created with
// D3D11_CREATE_DEVICE_DEBUG or with KINETROPE_VALIDATION=1 in the environment.
UINT D3D11ValidationMessageCount();

// Objects of the layer alive now (devices, contexts, swap chains, resources,
// views, shaders, layouts, blobs); 0 once everything has been released.
UINT D3D11LiveObjectCount();

struct IDXGISwapChain;

// Why a swap chain drew a frame on its whole back buffer instead of only
// where it could have changed.
enum class WholeFrameReason : UINT {
    Switched,            // KINETROPE_FULL_FRAMES=1, or a device without transform feedback
    SingleSample,        // the back buffer is not multisampled
    NothingDrawn,        // no draw on the back buffer in the frame
    NotClearedFirst,     // the frame did not begin with clears of both targets
    NoPreviousFrame,     // new targets, or the frame before was not bounded
    ClearColourChanged,  // the clear colour differs from the frame before
    TargetsUsedElsewhere, // a target was rendered to outside the frames since
    ClearInFrame,        // a clear between or after the frame's draws
    SecondRendering,     // the targets were unbound or rendered again in the frame
    TooManyDraws,        // more draws than the pre-pass follows
    CaptureTooLarge,     // the draws' positions exceed the capture's cap
    CaptureGrowing,      // the capture needed more room, which the next frame has
    CaptureUnallocated,  // the room the capture needed could not be allocated
    ShaderNotFollowed,   // a draw whose shaders the pre-pass cannot follow
    CaptureOverflow,     // the pre-pass wrote more than a draw could make
    PositionUnplaced,    // a captured position with no place on the screen
    Count
};

// A reason's name in English, for reports.
const char* WholeFrameReasonName(WholeFrameReason reason);

// Frames a swap chain presented since it was made: bounded to their damage,
// and whole, by reason.
struct FrameBoundsStatistics {
    std::uint64_t bounded = 0;
    std::uint64_t whole[static_cast<UINT>(WholeFrameReason::Count)] = {};
};

// Fills statistics for swapChain; E_INVALIDARG for a null pointer or a swap
// chain this layer did not make.
HRESULT D3D11GetFrameBoundsStatistics(IDXGISwapChain* swapChain, FrameBoundsStatistics* statistics);
