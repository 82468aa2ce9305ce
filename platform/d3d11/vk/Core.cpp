#include "platform/d3d11/vk/Core.h"

#include "platform/d3d11/Validation.h"
#include "platform/d3d11/vk/Error.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace d3d11::vk {

namespace {

std::atomic<UINT> g_validationMessages{0};

VKAPI_ATTR VkBool32 VKAPI_CALL OnValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                   VkDebugUtilsMessageTypeFlagsEXT,
                                                   const VkDebugUtilsMessengerCallbackDataEXT* data, void*)
{
    g_validationMessages.fetch_add(1, std::memory_order_relaxed);
    const char* level = (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) ? "error" : "warning";
    std::fprintf(stderr, "Vulkan validation %s: %s\n", level, data && data->pMessage ? data->pMessage : "");
    return VK_FALSE;
}

bool HasLayer(const char* name)
{
    std::uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const auto& layer : layers)
        if (std::strcmp(layer.layerName, name) == 0)
            return true;
    return false;
}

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

// Thrown when no physical device of the asked type can do what the layer needs.
struct NoAdapter {};

} // namespace

HRESULT ResultOfException() noexcept
{
    try {
        throw;
    } catch (const VulkanError& error) {
        if (error.Result() == VK_ERROR_OUT_OF_HOST_MEMORY || error.Result() == VK_ERROR_OUT_OF_DEVICE_MEMORY)
            return E_OUTOFMEMORY;
        if (error.Result() == VK_ERROR_DEVICE_LOST)
            return DXGI_ERROR_DEVICE_REMOVED;
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT Core::Create(Adapter adapter, bool validation, std::shared_ptr<Core>& core)
{
    std::shared_ptr<Core> created(new (std::nothrow) Core);
    if (!created)
        return E_OUTOFMEMORY;
    try {
        created->Initialise(adapter, validation);
    } catch (const NoAdapter&) {
        return DXGI_ERROR_UNSUPPORTED;
    } catch (...) {
        return ResultOfException();
    }
    core = std::move(created);
    return S_OK;
}

void Core::Initialise(Adapter adapter, bool validation)
{
    // The instance lives in this object as soon as it exists, so that a
    // failure further down is cleaned up by the destructor.
    const VkApplicationInfo application{
        .sType = VK_STRUCTURE_TYPE_APPLICATION_INFO,
        .pApplicationName = "Kinetrope",
        .applicationVersion = 1,
        .pEngineName = "Kinetrope Direct3D 11 layer",
        .engineVersion = 1,
        .apiVersion = VK_API_VERSION_1_3,
    };
    const char* layer = "VK_LAYER_KHRONOS_validation";
    const char* debugExtension = VK_EXT_DEBUG_UTILS_EXTENSION_NAME;
    if (validation && !HasLayer(layer)) {
        std::fprintf(stderr, "Vulkan validation asked for, but %s is not installed\n", layer);
        validation = false;
    }
    const VkDebugUtilsMessengerCreateInfoEXT messengerInfo{
        .sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT,
        .messageSeverity =
            VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT,
        .messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                       VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT,
        .pfnUserCallback = OnValidationMessage,
    };
    const VkInstanceCreateInfo instanceInfo{
        .sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,
        // Chained so that instance creation and destruction are checked too.
        .pNext = validation ? &messengerInfo : nullptr,
        .pApplicationInfo = &application,
        .enabledLayerCount = validation ? 1u : 0u,
        .ppEnabledLayerNames = validation ? &layer : nullptr,
        .enabledExtensionCount = validation ? 1u : 0u,
        .ppEnabledExtensionNames = validation ? &debugExtension : nullptr,
    };
    Check(vkCreateInstance(&instanceInfo, nullptr, &m_instance), "vkCreateInstance");
    if (validation) {
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(m_instance, "vkCreateDebugUtilsMessengerEXT"));
        if (create)
            Check(create(m_instance, &messengerInfo, nullptr, &m_messenger), "vkCreateDebugUtilsMessengerEXT");
    }

    std::uint32_t count = 0;
    Check(vkEnumeratePhysicalDevices(m_instance, &count, nullptr), "vkEnumeratePhysicalDevices");
    std::vector<VkPhysicalDevice> devices(count);
    Check(vkEnumeratePhysicalDevices(m_instance, &count, devices.data()), "vkEnumeratePhysicalDevices");
    for (VkPhysicalDevice candidate : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(candidate, &properties);
        const bool wanted = adapter == Adapter::Cpu
                                ? properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU
                                : (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU ||
                                   properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU);
        if (!wanted || properties.apiVersion < VK_API_VERSION_1_3 ||
            !HasDeviceExtension(candidate, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME))
            continue;
        VkPhysicalDeviceFeatures features;
        vkGetPhysicalDeviceFeatures(candidate, &features);
        if (!features.geometryShader)
            continue;
        std::uint32_t families = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &families, nullptr);
        std::vector<VkQueueFamilyProperties> familyProperties(families);
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &families, familyProperties.data());
        for (std::uint32_t i = 0; i < families && !m_physical; ++i) {
            if (familyProperties[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) {
                m_physical = candidate;
                m_queueFamily = i;
                m_uniformAlignment = properties.limits.minUniformBufferOffsetAlignment;
                m_sampleCounts = properties.limits.framebufferColorSampleCounts &
                                 properties.limits.framebufferDepthSampleCounts &
                                 properties.limits.framebufferStencilSampleCounts;
            }
        }
        if (m_physical)
            break;
    }
    if (!m_physical)
        throw NoAdapter{};
    vkGetPhysicalDeviceMemoryProperties(m_physical, &m_memory);

    const float priority = 1.0f;
    const VkDeviceQueueCreateInfo queueInfo{
        .sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
        .queueFamilyIndex = m_queueFamily,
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
    VkPhysicalDeviceFeatures supported;
    vkGetPhysicalDeviceFeatures(m_physical, &supported);
    const VkPhysicalDeviceFeatures2 features{
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2,
        .pNext = &features13,
        .features = {.robustBufferAccess = supported.robustBufferAccess, .geometryShader = VK_TRUE},
    };
    const char* deviceExtension = VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME;
    const VkDeviceCreateInfo deviceInfo{
        .sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
        .pNext = &features,
        .queueCreateInfoCount = 1,
        .pQueueCreateInfos = &queueInfo,
        .enabledExtensionCount = 1,
        .ppEnabledExtensionNames = &deviceExtension,
    };
    Check(vkCreateDevice(m_physical, &deviceInfo, nullptr, &m_device), "vkCreateDevice");
    vkGetDeviceQueue(m_device, m_queueFamily, 0, &m_queue);
    m_pushDescriptors =
        reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(vkGetDeviceProcAddr(m_device, "vkCmdPushDescriptorSetKHR"));
    if (!m_pushDescriptors)
        throw VulkanError(VK_ERROR_EXTENSION_NOT_PRESENT, "vkCmdPushDescriptorSetKHR");

    std::array<VkDescriptorSetLayoutBinding, kSlotsPerStage * kStageCount> bindings{};
    const VkShaderStageFlags stageFlags[kStageCount] = {VK_SHADER_STAGE_VERTEX_BIT, VK_SHADER_STAGE_GEOMETRY_BIT,
                                                        VK_SHADER_STAGE_FRAGMENT_BIT};
    for (std::uint32_t i = 0; i < bindings.size(); ++i)
        bindings[i] = VkDescriptorSetLayoutBinding{
            .binding = i,
            .descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
            .descriptorCount = 1,
            .stageFlags = stageFlags[i / kSlotsPerStage],
        };
    const VkDescriptorSetLayoutCreateInfo setInfo{
        .sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO,
        .flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR,
        .bindingCount = static_cast<std::uint32_t>(bindings.size()),
        .pBindings = bindings.data(),
    };
    Check(vkCreateDescriptorSetLayout(m_device, &setInfo, nullptr, &m_setLayout), "vkCreateDescriptorSetLayout");
    const VkPipelineLayoutCreateInfo layoutInfo{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO,
        .setLayoutCount = 1,
        .pSetLayouts = &m_setLayout,
    };
    Check(vkCreatePipelineLayout(m_device, &layoutInfo, nullptr, &m_pipelineLayout), "vkCreatePipelineLayout");

    for (Frame& frame : m_frames) {
        const VkCommandPoolCreateInfo poolInfo{
            .sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
            .flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT,
            .queueFamilyIndex = m_queueFamily,
        };
        Check(vkCreateCommandPool(m_device, &poolInfo, nullptr, &frame.pool), "vkCreateCommandPool");
        const VkCommandBufferAllocateInfo bufferInfo{
            .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
            .commandPool = frame.pool,
            .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
            .commandBufferCount = 1,
        };
        Check(vkAllocateCommandBuffers(m_device, &bufferInfo, &frame.commands), "vkAllocateCommandBuffers");
        const VkFenceCreateInfo fenceInfo{.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        Check(vkCreateFence(m_device, &fenceInfo, nullptr, &frame.fence), "vkCreateFence");
        frame.garbage.reserve(64);
    }
}

Core::~Core()
{
    if (m_device) {
        vkDeviceWaitIdle(m_device);
        for (Frame& frame : m_frames) {
            for (const Garbage& garbage : frame.garbage)
                DestroyNow(garbage);
            frame.uploads.Destroy(m_device);
            vkDestroyFence(m_device, frame.fence, nullptr);
            vkDestroyCommandPool(m_device, frame.pool, nullptr);
        }
        m_pipelines.Destroy(m_device);
        vkDestroyPipelineLayout(m_device, m_pipelineLayout, nullptr);
        vkDestroyDescriptorSetLayout(m_device, m_setLayout, nullptr);
        vkDestroyDevice(m_device, nullptr);
    }
    if (m_messenger) {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(m_instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy)
            destroy(m_instance, m_messenger, nullptr);
    }
    if (m_instance)
        vkDestroyInstance(m_instance, nullptr);
}

VkCommandBuffer Core::Commands()
{
    Frame& frame = m_frames[m_frame];
    if (!frame.recording) {
        const VkCommandBufferBeginInfo begin{
            .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
            .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT,
        };
        Check(vkBeginCommandBuffer(frame.commands, &begin), "vkBeginCommandBuffer");
        frame.recording = true;
    }
    return frame.commands;
}

void Core::Submit()
{
    EndRendering();
    Frame& frame = m_frames[m_frame];
    if (frame.recording) {
        frame.recording = false;
        Check(vkEndCommandBuffer(frame.commands), "vkEndCommandBuffer");
        const VkCommandBufferSubmitInfo commandInfo{
            .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO,
            .commandBuffer = frame.commands,
        };
        const VkSubmitInfo2 submit{
            .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO_2,
            .commandBufferInfoCount = 1,
            .pCommandBufferInfos = &commandInfo,
        };
        Check(vkQueueSubmit2(m_queue, 1, &submit, frame.fence), "vkQueueSubmit2");
        frame.submitted = true;
    } else {
        // Nothing recorded, but the frame's uploads and garbage may still be
        // in use by earlier work: an empty submission signals behind it.
        Check(vkQueueSubmit2(m_queue, 0, nullptr, frame.fence), "vkQueueSubmit2");
        frame.submitted = true;
    }
    ++m_generation;
    m_frame = (m_frame + 1) % kFrames;
    Recycle(m_frames[m_frame]);
}

void Core::WaitForSubmitted()
{
    for (Frame& frame : m_frames)
        if (frame.submitted)
            Check(vkWaitForFences(m_device, 1, &frame.fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
}

void Core::Recycle(Frame& frame)
{
    if (!frame.submitted)
        return;
    // The fence tells when the device has finished the frame's commands, and
    // with them every read of its uploads and of the objects released in it.
    Check(vkWaitForFences(m_device, 1, &frame.fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
    Check(vkResetFences(m_device, 1, &frame.fence), "vkResetFences");
    Check(vkResetCommandPool(m_device, frame.pool, 0), "vkResetCommandPool");
    frame.submitted = false;
    frame.uploads.Reset();
    for (const Garbage& garbage : frame.garbage)
        DestroyNow(garbage);
    frame.garbage.clear();
}

UploadSlice Core::Upload(VkDeviceSize size, VkDeviceSize alignment)
{
    return m_frames[m_frame].uploads.Allocate(*this, size, alignment);
}

void Core::Destroy(const Garbage& garbage) noexcept
{
    try {
        m_frames[m_frame].garbage.push_back(garbage);
    } catch (...) {
        // No room to defer: wait for the device instead.
        vkDeviceWaitIdle(m_device);
        DestroyNow(garbage);
    }
}

void Core::ForgetPipelines(std::uint64_t serial) noexcept
{
    try {
        std::vector<VkPipeline> removed;
        m_pipelines.Forget(serial, removed);
        for (VkPipeline pipeline : removed)
            Destroy(Garbage{.pipeline = pipeline});
    } catch (...) {
        // Kept in the cache: destroyed with the device.
    }
}

void Core::DestroyNow(const Garbage& garbage)
{
    if (garbage.pipeline)
        vkDestroyPipeline(m_device, garbage.pipeline, nullptr);
    if (garbage.module)
        vkDestroyShaderModule(m_device, garbage.module, nullptr);
    if (garbage.view)
        vkDestroyImageView(m_device, garbage.view, nullptr);
    if (garbage.image)
        vkDestroyImage(m_device, garbage.image, nullptr);
    if (garbage.buffer)
        vkDestroyBuffer(m_device, garbage.buffer, nullptr);
    if (garbage.memory)
        vkFreeMemory(m_device, garbage.memory, nullptr);
}

std::uint32_t Core::MemoryType(std::uint32_t allowed, VkMemoryPropertyFlags properties) const
{
    for (std::uint32_t i = 0; i < m_memory.memoryTypeCount; ++i)
        if ((allowed & (1u << i)) && (m_memory.memoryTypes[i].propertyFlags & properties) == properties)
            return i;
    throw VulkanError(VK_ERROR_OUT_OF_DEVICE_MEMORY, "no suitable memory type");
}

void Core::CreateHostBuffer(VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer& buffer, VkDeviceMemory& memory,
                            void** mapped)
{
    const VkBufferCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
        .size = size,
        .usage = usage,
        .sharingMode = VK_SHARING_MODE_EXCLUSIVE,
    };
    Check(vkCreateBuffer(m_device, &info, nullptr, &buffer), "vkCreateBuffer");
    try {
        VkMemoryRequirements requirements;
        vkGetBufferMemoryRequirements(m_device, buffer, &requirements);
        const VkMemoryAllocateInfo allocation{
            .sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO,
            .allocationSize = requirements.size,
            .memoryTypeIndex = MemoryType(requirements.memoryTypeBits,
                                          VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT),
        };
        Check(vkAllocateMemory(m_device, &allocation, nullptr, &memory), "vkAllocateMemory");
        Check(vkBindBufferMemory(m_device, buffer, memory, 0), "vkBindBufferMemory");
        Check(vkMapMemory(m_device, memory, 0, VK_WHOLE_SIZE, 0, mapped), "vkMapMemory");
    } catch (...) {
        if (memory)
            vkFreeMemory(m_device, memory, nullptr);
        vkDestroyBuffer(m_device, buffer, nullptr);
        buffer = VK_NULL_HANDLE;
        memory = VK_NULL_HANDLE;
        throw;
    }
}

void Core::CreateImage(const VkImageCreateInfo& info, VkImageAspectFlags aspects, VkImage& image,
                       VkDeviceMemory& memory, VkImageView& view)
{
    Check(vkCreateImage(m_device, &info, nullptr, &image), "vkCreateImage");
    try {
        VkMemoryRequirements requirements;
        vkGetImageMemoryRequirements(m_device, image, &requirements);
        const VkMemoryAllocateInfo allocation{
            .sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO,
            .allocationSize = requirements.size,
            .memoryTypeIndex = MemoryType(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT),
        };
        Check(vkAllocateMemory(m_device, &allocation, nullptr, &memory), "vkAllocateMemory");
        Check(vkBindImageMemory(m_device, image, memory, 0), "vkBindImageMemory");
        const VkImageViewCreateInfo viewInfo{
            .sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
            .image = image,
            .viewType = VK_IMAGE_VIEW_TYPE_2D,
            .format = info.format,
            .subresourceRange = {.aspectMask = aspects, .levelCount = 1, .layerCount = 1},
        };
        Check(vkCreateImageView(m_device, &viewInfo, nullptr, &view), "vkCreateImageView");
    } catch (...) {
        if (memory)
            vkFreeMemory(m_device, memory, nullptr);
        vkDestroyImage(m_device, image, nullptr);
        image = VK_NULL_HANDLE;
        memory = VK_NULL_HANDLE;
        throw;
    }
}

} // namespace d3d11::vk

UINT D3D11ValidationMessageCount()
{
    return d3d11::vk::g_validationMessages.load(std::memory_order_relaxed);
}

UINT D3D11LiveObjectCount()
{
    return d3d11::LiveObject::Count();
}
