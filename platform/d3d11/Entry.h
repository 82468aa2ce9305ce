#pragma once
// The Direct3D edge: every method and function of the layer's Direct3D and
// DXGI interfaces runs its body through Entry, so that no exception crosses
// it. A failure becomes the HRESULT a Direct3D call returns for it; in a
// call that returns nothing, the device keeps it as its removal reason,
// which Present reports.

#include "platform/d3d11/vk/Core.h"
#include "platform/d3d11/vk/Error.h"

#include <type_traits>

namespace d3d11 {

// Runs body, which returns an HRESULT.
template <class Body>
HRESULT Entry(Body&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return vk::ResultOfException();
    }
}

// Runs body, which returns nothing, for the device of core.
template <class Body>
void Entry(vk::Core& core, Body&& body) noexcept
{
    try {
        body();
    } catch (...) {
        core.RecordFailure();
    }
}

} // namespace d3d11
