/*
 * Picks the physical device the layer runs on and gathers the limits and features it later
 * consults. ChooseAdapter walks the devices in the order the Vulkan loader lists them, drops those
 * that fail a requirement and returns the first that passes, so a later, possibly faster device is
 * not considered. Transform feedback and robust buffer access are optional: they are noted in the
 * Adapter but never rule a device out.
 */
#include "platform/d3d11/vk/Adapter.h"

#include "platform/d3d11/vk/Error.h"

#include <cstring>
#include <vector>

namespace d3d11::vk {

namespace {

// The first enumeration call only writes the count, which sizes the array the second one fills.
bool HasDeviceExtension(VkPhysicalDevice device, const char* name)
{
    std::uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
    for (const auto& extension : extensions)
        if (std::strcmp(extension.extensionName, name) == 0)
            return true;
    return false;
}

// Anything that is neither a CPU nor a discrete or integrated GPU, such as a virtual GPU, matches
// neither kind.
bool IsKind(const VkPhysicalDeviceProperties& properties, AdapterKind kind)
{
    if (kind == AdapterKind::Cpu)
        return properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU;
    return properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU ||
           properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
}

// Takes the lowest-numbered family with the graphics bit; family is left untouched when it returns
// false.
bool GraphicsFamily(VkPhysicalDevice device, std::uint32_t& family)
{
    std::uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(device, &count, nullptr);
    std::vector<VkQueueFamilyProperties> families(count);
    vkGetPhysicalDeviceQueueFamilyProperties(device, &count, families.data());
    for (std::uint32_t i = 0; i < count; ++i)
        if (families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) {
            family = i;
            return true;
        }
    return false;
}

} // namespace

Adapter ChooseAdapter(VkInstance instance, AdapterKind kind)
{
    std::uint32_t count = 0;
    Check(vkEnumeratePhysicalDevices(instance, &count, nullptr), "vkEnumeratePhysicalDevices");
    std::vector<VkPhysicalDevice> devices(count);
    Check(vkEnumeratePhysicalDevices(instance, &count, devices.data()), "vkEnumeratePhysicalDevices");
    for (VkPhysicalDevice candidate : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(candidate, &properties);
        VkPhysicalDeviceFeatures features;
        vkGetPhysicalDeviceFeatures(candidate, &features);
        Adapter adapter{.physical = candidate};
        // GraphicsFamily comes last because it writes adapter.queueFamily, which matters only once
        // the other tests have passed.
        if (!IsKind(properties, kind) || properties.apiVersion < VK_API_VERSION_1_3 ||
            !HasDeviceExtension(candidate, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME) || !features.geometryShader ||
            !GraphicsFamily(candidate, adapter.queueFamily))
            continue;
        const VkPhysicalDeviceLimits& limits = properties.limits;
        adapter.uniformAlignment = limits.minUniformBufferOffsetAlignment;
        // The masks are intersected since one count must serve all three attachments: colour
        // 1|2|4|8 with depth and stencil 1|4 leaves 1|4.
        adapter.sampleCounts = limits.framebufferColorSampleCounts & limits.framebufferDepthSampleCounts &
                               limits.framebufferStencilSampleCounts;
        adapter.robustBufferAccess = features.robustBufferAccess;
        // The feature structure belongs to the extension, so it is chained into the query only
        // when the device lists that extension. The extension alone is not enough: the feature bit
        // decides.
        if (HasDeviceExtension(candidate, VK_EXT_TRANSFORM_FEEDBACK_EXTENSION_NAME)) {
            VkPhysicalDeviceTransformFeedbackFeaturesEXT feedback{
                .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_TRANSFORM_FEEDBACK_FEATURES_EXT};
            VkPhysicalDeviceFeatures2 all{.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, .pNext = &feedback};
            vkGetPhysicalDeviceFeatures2(candidate, &all);
            adapter.transformFeedback = feedback.transformFeedback == VK_TRUE;
        }
        return adapter;
    }
    // Also reached when the instance lists no devices at all, as the loop then has nothing to
    // visit.
    throw NoAdapter{};
}

} // namespace d3d11::vk
