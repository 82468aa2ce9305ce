#pragma once
// The physical device a Direct3D driver type asks for, and what the layer
// needs to know of it.

#include <vulkan/vulkan.h>

#include <cstdint>

namespace d3d11::vk {

// WARP asks for the CPU device, HARDWARE for a GPU.
enum class AdapterKind { Cpu, Gpu };

// Thrown when no physical device of the kind can do what the layer needs.
struct NoAdapter {};

struct Adapter {
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    std::uint32_t queueFamily = 0;                 // a family with graphics
    VkDeviceSize uniformAlignment = 256;           // of constant-buffer offsets
    VkSampleCountFlags sampleCounts = 0;           // for colour, depth and stencil attachments
    VkBool32 robustBufferAccess = VK_FALSE;
    // Transform feedback, with which the layer learns where draws reach.
    bool transformFeedback = false;
};

// The first device of the kind with Vulkan 1.3, push descriptors, geometry
// shaders and a graphics queue. Throws NoAdapter, or VulkanError.
Adapter ChooseAdapter(VkInstance instance, AdapterKind kind);

} // namespace d3d11::vk
