#pragma once
// The Vulkan device on an adapter, with its one graphics queue.

#include "platform/d3d11/vk/Adapter.h"

#include <memory>

namespace d3d11::vk {

// The transform-feedback commands, where the device has them.
struct TransformFeedback {
    PFN_vkCmdBindTransformFeedbackBuffersEXT bindBuffers = nullptr;
    PFN_vkCmdBeginTransformFeedbackEXT begin = nullptr;
    PFN_vkCmdEndTransformFeedbackEXT end = nullptr;
};

class LogicalDevice {
public:
    // allocator, when given, receives every host allocation the driver makes
    // for the device and its objects. Throws VulkanError.
    LogicalDevice(const Adapter& adapter, const VkAllocationCallbacks* allocator);

    VkDevice Get() const { return m_device.get(); }
    VkQueue Queue() const { return m_queue; }
    PFN_vkCmdPushDescriptorSetKHR PushDescriptors() const { return m_pushDescriptors; }
    // Null when the adapter has no transform feedback.
    const vk::TransformFeedback* TransformFeedback() const
    {
        return m_transformFeedback.begin ? &m_transformFeedback : nullptr;
    }

    // Waits until the device has finished all its work, as a destructor must
    // before the objects that work uses go.
    void WaitIdle() const noexcept { vkDeviceWaitIdle(m_device.get()); }

private:
    struct Destroy {
        const VkAllocationCallbacks* allocator = nullptr;
        void operator()(VkDevice device) const { vkDestroyDevice(device, allocator); }
    };

    std::unique_ptr<VkDevice_T, Destroy> m_device;
    VkQueue m_queue = VK_NULL_HANDLE;
    PFN_vkCmdPushDescriptorSetKHR m_pushDescriptors = nullptr;
    vk::TransformFeedback m_transformFeedback;
};

} // namespace d3d11::vk
