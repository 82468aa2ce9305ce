#pragma once
// The presenter of a layer window, for the swap chain made on it.

#include "platform/d3d11/Presenter.h"

#include <memory>

namespace win32 {

// The presenter of the layer window hWnd names; null when it names none.
// The presenter outlives its window safely: it then shows nothing.
std::unique_ptr<d3d11::Presenter> CreateLayerPresenter(HWND hWnd);

} // namespace win32
