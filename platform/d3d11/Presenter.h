#pragma once
// The window system's side of a swap chain: where its frames are shown. The
// swap chain knows nothing else of the window system; the presenter of the
// layer's own windows lives with them (platform/win32/LayerPresenter.h).

#include "platform/win32/WinTypes.h"

#include <cstddef>

namespace d3d11 {

class Presenter {
public:
    virtual ~Presenter() = default;

    // The window's client size in device pixels; false once the window is
    // gone.
    virtual bool ClientSize(UINT& width, UINT& height) const = 0;

    // Shows a frame of width x height pixels (blue, green, red and alpha
    // bytes, rows pitch bytes apart, top row first) of which only the pixels
    // inside damage differ from the frame shown before. False once the
    // window is gone.
    virtual bool Show(const void* pixels, UINT width, UINT height, std::size_t pitch, const RECT& damage) = 0;
};

} // namespace d3d11
