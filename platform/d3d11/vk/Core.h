#pragma once
// The Vulkan side of one Direct3D device: instance, device, queue, the
// frames whose command buffers the immediate context records, the upload
// ring, deferred destruction and the pipeline cache. Every object of the
// device holds a reference to its Core; the last one tears Vulkan down.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/vk/PipelineCache.h"
#include "platform/d3d11/vk/UploadRing.h"

#include <vulkan/vulkan.h>

#include <array>
#include <memory>
#include <vector>

namespace d3d11::vk {

// Constant-buffer slots per shader stage: register(bN) of stage s is
// binding s * kSlotsPerStage + N of the one push-descriptor set.
inline constexpr std::uint32_t kSlotsPerStage = 8;
enum class Stage : std::uint32_t { Vertex = 0, Geometry = 1, Pixel = 2 };
inline constexpr std::uint32_t kStageCount = 3;

// Vulkan handles whose destruction waits for the device to finish using them.
struct Garbage {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkImage image = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkShaderModule module = VK_NULL_HANDLE;
};

// Whoever has a rendering open in the command buffer (the immediate
// context) closes it when someone else needs to record outside it.
class RenderingOwner {
public:
    virtual void EndRendering() = 0;

protected:
    ~RenderingOwner() = default;
};

class Core {
public:
    enum class Adapter { Cpu, Gpu };

    // A device of the adapter type; DXGI_ERROR_UNSUPPORTED when there is none.
    static HRESULT Create(Adapter adapter, bool validation, std::shared_ptr<Core>& core);

    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    ~Core();

    VkDevice Device() const { return m_device; }
    VkPipelineLayout PipelineLayout() const { return m_pipelineLayout; }
    PipelineCache& Pipelines() { return m_pipelines; }
    PFN_vkCmdPushDescriptorSetKHR PushDescriptors() const { return m_pushDescriptors; }
    VkDeviceSize UniformAlignment() const { return m_uniformAlignment; }

    // The current frame's command buffer, begun.
    VkCommandBuffer Commands();

    // Submits the current frame's commands and moves to the next frame,
    // whose storage is recycled once its fence has signalled.
    void Submit();
    // Counts the submissions: state bound in a command buffer is gone once
    // this changes.
    std::uint64_t Generation() const { return m_generation; }
    // Waits until everything submitted so far has completed.
    void WaitForSubmitted();

    void SetRenderingOwner(RenderingOwner* owner) { m_renderingOwner = owner; }
    void EndRendering()
    {
        if (m_renderingOwner)
            m_renderingOwner->EndRendering();
    }

    // Upload storage valid until the current frame has completed.
    UploadSlice Upload(VkDeviceSize size, VkDeviceSize alignment);

    // Destroys the handles once the device can no longer be using them.
    void Destroy(const Garbage& garbage) noexcept;
    // Takes the pipelines built with a shader or layout out of the cache.
    void ForgetPipelines(std::uint64_t serial) noexcept;

    // A buffer with its own host-visible, coherent memory, mapped.
    void CreateHostBuffer(VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer& buffer, VkDeviceMemory& memory,
                          void** mapped);
    // A 2D image with its own memory and a view of all of it.
    void CreateImage(const VkImageCreateInfo& info, VkImageAspectFlags aspects, VkImage& image,
                     VkDeviceMemory& memory, VkImageView& view);

    // Sample counts the device supports for colour and depth attachments.
    VkSampleCountFlags SampleCounts() const { return m_sampleCounts; }

    // Whether this device reports to the validation layer.
    bool Validating() const { return m_messenger != VK_NULL_HANDLE; }

private:
    struct Frame {
        VkCommandPool pool = VK_NULL_HANDLE;
        VkCommandBuffer commands = VK_NULL_HANDLE;
        VkFence fence = VK_NULL_HANDLE;
        bool recording = false;
        bool submitted = false;
        UploadRing uploads;
        std::vector<Garbage> garbage;
    };
    static constexpr std::size_t kFrames = 2;

    Core() = default;
    void Initialise(Adapter adapter, bool validation);
    void Recycle(Frame& frame);
    void DestroyNow(const Garbage& garbage);
    std::uint32_t MemoryType(std::uint32_t allowed, VkMemoryPropertyFlags properties) const;

    VkInstance m_instance = VK_NULL_HANDLE;                // the Vulkan instance of this device
    VkDebugUtilsMessengerEXT m_messenger = VK_NULL_HANDLE; // validation reports, when enabled
    VkPhysicalDevice m_physical = VK_NULL_HANDLE;          // the adapter the driver type chose
    VkPhysicalDeviceMemoryProperties m_memory{};           // its memory types
    VkDevice m_device = VK_NULL_HANDLE;                    // the logical device
    VkQueue m_queue = VK_NULL_HANDLE;                      // graphics queue all work goes to
    std::uint32_t m_queueFamily = 0;
    VkDescriptorSetLayout m_setLayout = VK_NULL_HANDLE;    // constant buffers of all stages
    VkPipelineLayout m_pipelineLayout = VK_NULL_HANDLE;    // shared by every pipeline
    PFN_vkCmdPushDescriptorSetKHR m_pushDescriptors = nullptr;
    VkDeviceSize m_uniformAlignment = 256;
    VkSampleCountFlags m_sampleCounts = VK_SAMPLE_COUNT_1_BIT;
    std::array<Frame, kFrames> m_frames;
    std::size_t m_frame = 0;
    std::uint64_t m_generation = 0;
    PipelineCache m_pipelines;
    RenderingOwner* m_renderingOwner = nullptr;
    LiveObject m_live;
};

} // namespace d3d11::vk
