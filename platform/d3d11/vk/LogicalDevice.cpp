#include "platform/d3d11/vk/LogicalDevice.h"

#include "platform/d3d11/vk/Error.h"

namespace d3d11::vk {

LogicalDevice::LogicalDevice(const Adapter& adapter, const VkAllocationCallbacks* allocator)
    : m_device(nullptr, Destroy{allocator})
{
    const float priority = 1.0f;
    const VkDeviceQueueCreateInfo queueInfo{
        .sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
        .queueFamilyIndex = adapter.queueFamily,
        .queueCount = 1,
        .pQueuePriorities = &priority,
    };
    VkPhysicalDeviceVulkan13Features features13{
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES,
        .synchronization2 = VK_TRUE,
        .dynamicRendering = VK_TRUE,
    };
    // Direct3D defines reads beyond a buffer's end; robust access keeps
    // such a draw from reading foreign memory.
    const VkPhysicalDeviceFeatures2 features{
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2,
        .pNext = &features13,
        .features = {.robustBufferAccess = adapter.robustBufferAccess, .geometryShader = VK_TRUE},
    };
    const char* extension = VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME;
    const VkDeviceCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
        .pNext = &features,
        .queueCreateInfoCount = 1,
        .pQueueCreateInfos = &queueInfo,
        .enabledExtensionCount = 1,
        .ppEnabledExtensionNames = &extension,
    };
    VkDevice device = VK_NULL_HANDLE;
    Check(vkCreateDevice(adapter.physical, &info, allocator, &device), "vkCreateDevice");
    m_device.reset(device);
    vkGetDeviceQueue(device, adapter.queueFamily, 0, &m_queue);
    m_pushDescriptors =
        reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(vkGetDeviceProcAddr(device, "vkCmdPushDescriptorSetKHR"));
    if (!m_pushDescriptors)
        throw VulkanError(VK_ERROR_EXTENSION_NOT_PRESENT, "vkCmdPushDescriptorSetKHR");
}

} // namespace d3d11::vk
