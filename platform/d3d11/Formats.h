#pragma once
// The DXGI formats the layer supports and their Vulkan counterparts.

#include "platform/d3d11/dxgi.h"

#include <vulkan/vulkan.h>

namespace d3d11 {

// VK_FORMAT_UNDEFINED for a format the layer does not support.
constexpr VkFormat VulkanFormat(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R32G32B32_FLOAT: return VK_FORMAT_R32G32B32_SFLOAT;
    case DXGI_FORMAT_R8G8B8A8_UNORM: return VK_FORMAT_R8G8B8A8_UNORM;
    case DXGI_FORMAT_D24_UNORM_S8_UINT: return VK_FORMAT_D24_UNORM_S8_UINT;
    case DXGI_FORMAT_R16_UINT: return VK_FORMAT_R16_UINT;
    default: return VK_FORMAT_UNDEFINED;
    }
}

// Bytes of one element of the format, 0 when unsupported.
constexpr UINT FormatBytes(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R32G32B32_FLOAT: return 12;
    case DXGI_FORMAT_R8G8B8A8_UNORM: return 4;
    case DXGI_FORMAT_D24_UNORM_S8_UINT: return 4;
    case DXGI_FORMAT_R16_UINT: return 2;
    default: return 0;
    }
}

} // namespace d3d11
