#pragma once
// Buffers and images with memory of their own, from the memory types of the
// device's adapter.

#include "platform/d3d11/vk/Handle.h"

#include <cstddef>
#include <cstdint>

namespace d3d11::vk {

// A buffer in host-visible, coherent memory, mapped while it lives.
struct HostBuffer {
    UniqueMemory memory;
    UniqueBuffer buffer;
    std::byte* data = nullptr;
};

// A 2D image in device memory with a view of all of it.
struct Image {
    UniqueMemory memory;
    UniqueImage image;
    UniqueImageView view;
};

class Memory {
public:
    Memory(VkPhysicalDevice physical, VkDevice device);

    // Throw VulkanError; nothing is left behind when they do.
    HostBuffer CreateHostBuffer(VkDeviceSize size, VkBufferUsageFlags usage) const;
    Image CreateImage(const VkImageCreateInfo& info, VkImageAspectFlags aspects) const;

private:
    UniqueMemory Allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags properties) const;

    VkDevice m_device;
    VkPhysicalDeviceMemoryProperties m_types{};
};

} // namespace d3d11::vk
