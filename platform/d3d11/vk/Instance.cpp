/*
 * Creates the Vulkan instance and, with validation on, has the validation layer's reports printed
 * and its findings counted. The constructor first settles whether the layer is there, then uses
 * one messenger description twice: chained into instance creation, and for the Messenger that
 * lasts as long as the instance. The count is shared by the whole process, so
 * D3D11ValidationMessageCount adds up the findings of all instances.
 */
#include "platform/d3d11/vk/Instance.h"

#include "platform/d3d11/Validation.h"
#include "platform/d3d11/vk/Error.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace d3d11::vk {

namespace {

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

// Atomic because the callback runs on whichever thread made the Vulkan call. Relaxed order is
// enough, as no other data depends on the count.
std::atomic<UINT> g_validationMessages{0};

VKAPI_ATTR VkBool32 VKAPI_CALL OnValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                   VkDebugUtilsMessageTypeFlagsEXT type,
                                                   const VkDebugUtilsMessengerCallbackDataEXT* data, void*)
{
    // Drivers report their own failures as general messages; those come
    // back as results too, and only the validation layer's findings count.
    const bool finding =
        type & (VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT);
    if (finding)
        g_validationMessages.fetch_add(1, std::memory_order_relaxed);
    // The messenger subscribes to warnings and errors alone, so what is not an error is a warning.
    const char* level = (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) ? "error" : "warning";
    std::fprintf(stderr, "Vulkan %s %s: %s\n", finding ? "validation" : "driver", level,
                 data && data->pMessage ? data->pMessage : "");
    // False lets the Vulkan call that caused the message go on; true would ask the layer to abort
    // it.
    return VK_FALSE;
}

bool HasLayer(const char* name)
{
    // The usual pair of calls: the first asks for the number of layers, the second fills that
    // many. With none installed the loop does not run and the answer is false.
    std::uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const auto& layer : layers)
        if (std::strcmp(layer.layerName, name) == 0)
            return true;
    return false;
}

} // namespace

Instance::Instance(bool validation)
{
    if (validation && !HasLayer(kValidationLayer)) {
        std::fprintf(stderr, "Vulkan validation asked for, but %s is not installed\n", kValidationLayer);
        // Naming a missing layer would make vkCreateInstance fail. Carrying on without it gives a
        // working instance whose Validating returns false.
        validation = false;
    }
    const VkApplicationInfo application{
        .sType = VK_STRUCTURE_TYPE_APPLICATION_INFO,
        .pApplicationName = "Kinetrope",
        .applicationVersion = 1,
        .pEngineName = "Kinetrope Direct3D 11 layer",
        .engineVersion = 1,
        .apiVersion = VK_API_VERSION_1_3,
    };
    const VkDebugUtilsMessengerCreateInfoEXT messengerInfo{
        .sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT,
        .messageSeverity =
            VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT,
        .messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT,
        .pfnUserCallback = OnValidationMessage,
    };
    const char* debugExtension = VK_EXT_DEBUG_UTILS_EXTENSION_NAME;
    const VkInstanceCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,
        // Chained so that instance creation and destruction are checked too.
        .pNext = validation ? &messengerInfo : nullptr,
        .pApplicationInfo = &application,
        .enabledLayerCount = validation ? 1u : 0u,
        .ppEnabledLayerNames = validation ? &kValidationLayer : nullptr,
        .enabledExtensionCount = validation ? 1u : 0u,
        .ppEnabledExtensionNames = validation ? &debugExtension : nullptr,
    };
    VkInstance instance = VK_NULL_HANDLE;
    Check(vkCreateInstance(&info, nullptr, &instance), "vkCreateInstance");
    // Owned before the messenger is made, so that the instance is destroyed if Messenger throws.
    // m_messenger is declared after m_instance and therefore goes first, as Vulkan requires of an
    // instance's children.
    m_instance.reset(instance);
    if (validation)
        m_messenger = std::make_unique<Messenger>(instance, messengerInfo);
}

Instance::Messenger::Messenger(VkInstance instance, const VkDebugUtilsMessengerCreateInfoEXT& info)
    : m_instance(instance)
{
    // An extension function, which the loader need not export, so it is looked up through the
    // instance.
    auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"));
    // Thrown before a messenger exists; the destructor does not run for an object whose
    // constructor throws.
    if (!create)
        throw VulkanError(VK_ERROR_EXTENSION_NOT_PRESENT, "vkCreateDebugUtilsMessengerEXT");
    Check(create(instance, &info, nullptr, &m_messenger), "vkCreateDebugUtilsMessengerEXT");
}

Instance::Messenger::~Messenger()
{
    auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
        vkGetInstanceProcAddr(m_instance, "vkDestroyDebugUtilsMessengerEXT"));
    if (destroy)
        destroy(m_instance, m_messenger, nullptr);
}

} // namespace d3d11::vk

UINT D3D11ValidationMessageCount()
{
    return d3d11::vk::g_validationMessages.load(std::memory_order_relaxed);
}
