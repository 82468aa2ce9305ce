#pragma once
// The WARP device made ahead: as the program starts, a thread of the layer
// creates the Vulkan core a WARP device needs (instance, CPU adapter,
// device), with the validation the environment asks for, so that
// D3D11CreateDeviceAndSwapChain finds it ready instead of waiting for the
// driver to load. The first creation that asks for exactly that gets it, or
// the failure making it met (no CPU device, say), as it would have met it
// itself; anything else makes its own core as before.
// Platform-internal: only code under platform/ includes this header.

#include "platform/d3d11/vk/Core.h"

#include <memory>

namespace d3d11 {

// Whether KINETROPE_VALIDATION=1 asks for the validation layer.
bool EnvironmentAsksForValidation();

// Starts making the core on a thread of its own, unless begun and not yet
// ended; the program's start-up calls it (see win32::StartUpWork).
void BeginEarlyDevice();

// Waits for the core made ahead and hands it over, or the failure in
// result, when it was made for kind and validation and not handed over
// before. False, and nothing handed over, otherwise.
bool TakeEarlyDevice(vk::AdapterKind kind, bool validation, HRESULT& result, std::shared_ptr<vk::Core>& core);

// Waits for the thread and drops a core nobody took; a later begin starts
// afresh.
void EndEarlyDevice();

} // namespace d3d11
