#pragma once
// Diagnostics of the Direct3D layer for tests and benchmarks.

#include "platform/win32/WinTypes.h"

// Errors and warnings the Vulkan validation layer reported since the start
// of the process. Validation is on for devices created with
// D3D11_CREATE_DEVICE_DEBUG or with KINETROPE_VALIDATION=1 in the environment.
UINT D3D11ValidationMessageCount();

// Objects of the layer alive now (devices, contexts, swap chains, resources,
// views, shaders, layouts, blobs); 0 once everything has been released.
UINT D3D11LiveObjectCount();
