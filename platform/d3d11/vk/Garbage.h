#pragma once
// Vulkan objects that their Direct3D owner let go of while the device may
// still be using them: the frames keep each one until the work recorded
// before it was let go has completed, and destroying it then is its only use.

#include "platform/d3d11/vk/Memory.h"

#include <variant>

namespace d3d11::vk {

using Retired = std::variant<HostBuffer, Image, UniqueShaderModule, UniquePipeline, UniqueCommandPool>;

} // namespace d3d11::vk
