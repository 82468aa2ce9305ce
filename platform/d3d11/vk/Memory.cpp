/*
 * Makes buffers and images, each with a memory allocation of its own. Both follow the order Vulkan
 * demands: create the object, ask what memory it needs, allocate, bind, and only then map it or
 * make a view. Every handle gets its owner as soon as it exists, so a throw at any step undoes the
 * earlier ones.
 */
#include "platform/d3d11/vk/Memory.h"

#include "platform/d3d11/vk/Error.h"

namespace d3d11::vk {

Memory::Memory(VkPhysicalDevice physical, VkDevice device) : m_device(device)
{
    vkGetPhysicalDeviceMemoryProperties(physical, &m_types);
}

UniqueMemory Memory::Allocate(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags properties) const
{
    for (std::uint32_t i = 0; i < m_types.memoryTypeCount; ++i) {
        // Bit i of memoryTypeBits says whether type i suits the resource. With bits 1010 in
        // binary, types 1 and 3 qualify; if type 1 lacks a wanted property, type 3 is taken.
        if (!(requirements.memoryTypeBits & (1u << i)) ||
            (m_types.memoryTypes[i].propertyFlags & properties) != properties)
            continue;
        const VkMemoryAllocateInfo info{
            .sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO,
            .allocationSize = requirements.size,
            .memoryTypeIndex = i,
        };
        VkDeviceMemory memory = VK_NULL_HANDLE;
        // The first match decides: if its allocation fails, this throws and no later type is
        // tried.
        Check(vkAllocateMemory(m_device, &info, nullptr, &memory), "vkAllocateMemory");
        return UniqueMemory(m_device, memory);
    }
    throw VulkanError(VK_ERROR_OUT_OF_DEVICE_MEMORY, "no suitable memory type");
}

HostBuffer Memory::CreateHostBuffer(VkDeviceSize size, VkBufferUsageFlags usage) const
{
    const VkBufferCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
        .size = size,
        .usage = usage,
        .sharingMode = VK_SHARING_MODE_EXCLUSIVE,
    };
    VkBuffer buffer = VK_NULL_HANDLE;
    Check(vkCreateBuffer(m_device, &info, nullptr, &buffer), "vkCreateBuffer");
    HostBuffer created{.buffer = UniqueBuffer(m_device, buffer)};
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(m_device, buffer, &requirements);
    created.memory =
        Allocate(requirements, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    Check(vkBindBufferMemory(m_device, buffer, created.memory.Get(), 0), "vkBindBufferMemory");
    void* mapped = nullptr;
    // Stays mapped until the memory is freed, which also unmaps it. Coherent memory needs no flush
    // after the host writes.
    Check(vkMapMemory(m_device, created.memory.Get(), 0, VK_WHOLE_SIZE, 0, &mapped), "vkMapMemory");
    created.data = static_cast<std::byte*>(mapped);
    return created;
}

Image Memory::CreateImage(const VkImageCreateInfo& info, VkImageAspectFlags aspects) const
{
    VkImage image = VK_NULL_HANDLE;
    Check(vkCreateImage(m_device, &info, nullptr, &image), "vkCreateImage");
    Image created{.image = UniqueImage(m_device, image)};
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(m_device, image, &requirements);
    created.memory = Allocate(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    Check(vkBindImageMemory(m_device, image, created.memory.Get(), 0), "vkBindImageMemory");
    // The view is 2D and covers mip level 0 of layer 0 whatever info says, so info must describe a
    // 2D image, and aspects must suit its format.
    const VkImageViewCreateInfo viewInfo{
        .sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
        .image = image,
        .viewType = VK_IMAGE_VIEW_TYPE_2D,
        .format = info.format,
        .subresourceRange = {.aspectMask = aspects, .levelCount = 1, .layerCount = 1},
    };
    VkImageView view = VK_NULL_HANDLE;
    Check(vkCreateImageView(m_device, &viewInfo, nullptr, &view), "vkCreateImageView");
    created.view = UniqueImageView(m_device, view);
    return created;
}

} // namespace d3d11::vk
