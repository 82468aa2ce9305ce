#pragma once
// The Vulkan side of one Direct3D device, built from owners with one job
// each: the instance, the adapter, the device, the shared pipeline layout,
// memory, the frames in flight, the pipeline cache and the context that
// records everything. Every object of the
// Direct3D device holds a reference to its Core; the last one tears Vulkan
// down. Core also keeps the first failure of a call that could not return
// it: from then on the device is removed, as Direct3D calls it.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/vk/Adapter.h"
#include "platform/d3d11/vk/Context.h"
#include "platform/d3d11/vk/Frames.h"
#include "platform/d3d11/vk/Instance.h"
#include "platform/d3d11/vk/LogicalDevice.h"
#include "platform/d3d11/vk/Memory.h"
#include "platform/d3d11/vk/PipelineCache.h"
#include "platform/d3d11/vk/PipelineLayout.h"

#include <memory>

namespace d3d11::vk {

class Core {
public:
    // A device of the adapter kind; DXGI_ERROR_UNSUPPORTED when there is
    // none. allocator, when given, gets every host allocation of the driver
    // for the device (tests use it to make the driver fail).
    static HRESULT Create(AdapterKind kind, bool validation, std::shared_ptr<Core>& core,
                          const VkAllocationCallbacks* allocator = nullptr);

    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;
    ~Core();

    VkDevice Device() const { return m_device.Get(); }
    VkPipelineLayout PipelineLayout() const { return m_layout.Get(); }
    PFN_vkCmdPushDescriptorSetKHR PushDescriptors() const { return m_device.PushDescriptors(); }
    // Null when the device cannot capture what its draws produce.
    const vk::TransformFeedback* TransformFeedback() const { return m_device.TransformFeedback(); }
    VkQueue Queue() const { return m_device.Queue(); }
    std::uint32_t QueueFamily() const { return m_adapter.queueFamily; }
    const vk::Memory& Memory() const { return m_memory; }
    vk::Frames& Frames() { return m_frames; }
    PipelineCache& Pipelines() { return m_pipelines; }
    vk::Context& Context() { return m_context; }
    VkDeviceSize UniformAlignment() const { return m_adapter.uniformAlignment; }
    // Sample counts the device supports for colour and depth attachments.
    VkSampleCountFlags SampleCounts() const { return m_adapter.sampleCounts; }
    // Whether this device reports to the validation layer.
    bool Validating() const { return m_instance.Validating(); }

    // The current submission's command buffer, begun. Throws once the device
    // is removed: nothing more is recorded.
    VkCommandBuffer Commands();
    // Closes the open rendering and submits the current frame.
    void Submit();

    // Closes the context's open rendering, for recording outside it.
    void EndRendering() { m_context.EndRendering(); }

    // Keeps the failure of the exception in flight, unless one is kept
    // already; call it from a catch block only. Out of memory is kept as
    // E_OUTOFMEMORY, anything else as DXGI_ERROR_DEVICE_REMOVED.
    void RecordFailure() noexcept;
    // The failure kept, or S_OK.
    HRESULT RemovedReason() const { return m_removedReason; }

private:
    Core(AdapterKind kind, bool validation, const VkAllocationCallbacks* allocator);

    Instance m_instance;
    Adapter m_adapter;
    LogicalDevice m_device;
    vk::PipelineLayout m_layout;
    vk::Memory m_memory;
    vk::Frames m_frames;
    PipelineCache m_pipelines;
    vk::Context m_context;
    HRESULT m_removedReason = S_OK;
    LiveObject m_live;
};

} // namespace d3d11::vk
