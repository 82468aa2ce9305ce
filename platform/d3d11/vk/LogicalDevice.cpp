/*
 * Creates the logical device with one queue and fetches the extension functions that are called
 * through pointers. The adapter's findings decide what is asked for: transform feedback is enabled
 * and its functions looked up only where the adapter has it, while push descriptors are required
 * and their absence throws.
 */
#include "platform/d3d11/vk/LogicalDevice.h"

#include "platform/d3d11/vk/Error.h"

namespace d3d11::vk {

// The deleter keeps allocator, because Vulkan wants a device destroyed with callbacks compatible
// with those it was created with.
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
    // The feature structures form a chain, from features through features13 to this one. Without
    // transform feedback the chain ends at features13, as a structure of an extension that is not
    // enabled must not appear in it.
    VkPhysicalDeviceTransformFeedbackFeaturesEXT feedback{
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_TRANSFORM_FEEDBACK_FEATURES_EXT,
        .transformFeedback = VK_TRUE,
    };
    VkPhysicalDeviceVulkan13Features features13{
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES,
        .pNext = adapter.transformFeedback ? &feedback : nullptr,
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
    // The order matters: a count of 1 takes push descriptors and leaves transform feedback out.
    const char* extensions[] = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME, VK_EXT_TRANSFORM_FEEDBACK_EXTENSION_NAME};
    const VkDeviceCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
        .pNext = &features,
        .queueCreateInfoCount = 1,
        .pQueueCreateInfos = &queueInfo,
        .enabledExtensionCount = adapter.transformFeedback ? 2u : 1u,
        .ppEnabledExtensionNames = extensions,
    };
    VkDevice device = VK_NULL_HANDLE;
    Check(vkCreateDevice(adapter.physical, &info, allocator, &device), "vkCreateDevice");
    // Owned from here, so that the throw below destroys the device.
    m_device.reset(device);
    // The queue belongs to the device and needs no destroying of its own.
    vkGetDeviceQueue(device, adapter.queueFamily, 0, &m_queue);
    m_pushDescriptors =
        reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(vkGetDeviceProcAddr(device, "vkCmdPushDescriptorSetKHR"));
    if (!m_pushDescriptors)
        throw VulkanError(VK_ERROR_EXTENSION_NOT_PRESENT, "vkCmdPushDescriptorSetKHR");
    if (adapter.transformFeedback) {
        // Gathered in a local and stored whole or not at all. The accessor tests begin alone, so a
        // partial set would pass for a complete one.
        const vk::TransformFeedback feedbackCommands{
            .bindBuffers = reinterpret_cast<PFN_vkCmdBindTransformFeedbackBuffersEXT>(
                vkGetDeviceProcAddr(device, "vkCmdBindTransformFeedbackBuffersEXT")),
            .begin = reinterpret_cast<PFN_vkCmdBeginTransformFeedbackEXT>(
                vkGetDeviceProcAddr(device, "vkCmdBeginTransformFeedbackEXT")),
            .end = reinterpret_cast<PFN_vkCmdEndTransformFeedbackEXT>(
                vkGetDeviceProcAddr(device, "vkCmdEndTransformFeedbackEXT")),
        };
        // Without all three the layer simply does not learn where draws reach.
        if (feedbackCommands.bindBuffers && feedbackCommands.begin && feedbackCommands.end)
            m_transformFeedback = feedbackCommands;
    }
}

} // namespace d3d11::vk
