#pragma once
// The Vulkan instance of one Direct3D device and, when validation is asked
// for and installed, the messenger that counts and prints its reports.

#include <vulkan/vulkan.h>

#include <memory>

namespace d3d11::vk {

class Instance {
public:
    // Throws VulkanError.
    explicit Instance(bool validation);

    VkInstance Get() const { return m_instance.get(); }
    // Whether the validation layer reports to this instance.
    bool Validating() const { return m_messenger != nullptr; }

private:
    struct DestroyInstance {
        void operator()(VkInstance instance) const { vkDestroyInstance(instance, nullptr); }
    };
    class Messenger {
    public:
        Messenger(VkInstance instance, const VkDebugUtilsMessengerCreateInfoEXT& info);
        Messenger(const Messenger&) = delete;
        Messenger& operator=(const Messenger&) = delete;
        ~Messenger();

    private:
        VkInstance m_instance;
        VkDebugUtilsMessengerEXT m_messenger = VK_NULL_HANDLE;
    };

    std::unique_ptr<VkInstance_T, DestroyInstance> m_instance;
    std::unique_ptr<Messenger> m_messenger; // null without validation
};

} // namespace d3d11::vk
