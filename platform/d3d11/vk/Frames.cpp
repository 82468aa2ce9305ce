/*
 * Records and submits work through a small ring of frames, and keeps retired objects until the
 * device has finished with them. Commands begins the current frame's buffer on first use; Submit
 * ends it, sends it with the frame's fence and steps to the next frame, where it waits if that
 * frame is still in flight and then recycles it. m_recording numbers the work being recorded and
 * m_completed the highest submission known to be done. RunNow stands outside the ring, with a
 * fence of its own.
 */
#include "platform/d3d11/vk/Frames.h"

#include "platform/d3d11/vk/Error.h"

namespace d3d11::vk {

// Each pool and fence goes to its owner right after it is made, so when a later call throws, the
// members already built destroy what exists so far.
Frames::Frames(const LogicalDevice& device, std::uint32_t queueFamily) : m_device(device)
{
    const VkDevice vkDevice = device.Get();
    for (Frame& frame : m_frames) {
        const VkCommandPoolCreateInfo poolInfo{
            .sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
            .flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT,
            .queueFamilyIndex = queueFamily,
        };
        VkCommandPool pool = VK_NULL_HANDLE;
        Check(vkCreateCommandPool(vkDevice, &poolInfo, nullptr, &pool), "vkCreateCommandPool");
        frame.pool = UniqueCommandPool(vkDevice, pool);
        const VkCommandBufferAllocateInfo bufferInfo{
            .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
            .commandPool = pool,
            .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
            .commandBufferCount = 1,
        };
        Check(vkAllocateCommandBuffers(vkDevice, &bufferInfo, &frame.commands), "vkAllocateCommandBuffers");
        // Created unsignalled. A frame not yet submitted is known by submission 0, so its fence is
        // not waited on before it has been submitted.
        const VkFenceCreateInfo fenceInfo{.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        VkFence fence = VK_NULL_HANDLE;
        Check(vkCreateFence(vkDevice, &fenceInfo, nullptr, &fence), "vkCreateFence");
        frame.fence = UniqueFence(vkDevice, fence);
        // Room for what a frame usually retires, so that retiring allocates nothing.
        frame.garbage.reserve(64);
    }
    const VkFenceCreateInfo fenceInfo{.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    VkFence fence = VK_NULL_HANDLE;
    Check(vkCreateFence(vkDevice, &fenceInfo, nullptr, &fence), "vkCreateFence");
    m_runNow = UniqueFence(vkDevice, fence);
}

void Frames::SubmitToQueue(VkCommandBuffer commands, VkFence fence) const
{
    const VkCommandBufferSubmitInfo commandInfo{
        .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO,
        .commandBuffer = commands,
    };
    const VkSubmitInfo2 submit{
        .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO_2,
        .commandBufferInfoCount = commands ? 1u : 0u,
        .pCommandBufferInfos = commands ? &commandInfo : nullptr,
    };
    Check(vkQueueSubmit2(m_device.Queue(), 1, &submit, fence), "vkQueueSubmit2");
}

void Frames::RunNow(VkCommandBuffer commands)
{
    const VkFence fence = m_runNow.Get();
    SubmitToQueue(commands, fence);
    // The wait must come before the reset, since a fence in use may not be reset, and the next
    // submission with it needs it unsignalled.
    Check(vkWaitForFences(m_device.Get(), 1, &fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
    Check(vkResetFences(m_device.Get(), 1, &fence), "vkResetFences");
}

VkCommandBuffer Frames::Commands()
{
    Frame& frame = m_frames[m_current];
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

void Frames::Submit()
{
    Frame& frame = m_frames[m_current];
    const VkFence fence = frame.fence.Get();
    // With nothing recorded, the frame's retired objects may still be in
    // use by earlier work: an empty submission signals behind it.
    VkCommandBuffer commands = VK_NULL_HANDLE;
    if (frame.recording) {
        frame.recording = false;
        Check(vkEndCommandBuffer(frame.commands), "vkEndCommandBuffer");
        commands = frame.commands;
    }
    SubmitToQueue(commands, fence);
    // With two frames, submission 1 uses frame 0 and submission 2 uses frame 1. Submitting 2
    // returns to frame 0 and waits for 1, so 3 is recorded while at most 2 is still running.
    frame.submission = m_recording++;
    m_current = (m_current + 1) % kFrames;
    Frame& next = m_frames[m_current];
    if (next.submission == 0)
        return;
    // The fence tells when the device has finished the frame's commands, and
    // with them every use of the objects retired while it was recorded.
    Wait(next);
    const VkFence nextFence = next.fence.Get();
    Check(vkResetFences(m_device.Get(), 1, &nextFence), "vkResetFences");
    // Puts the command buffer back in its initial state, so that Commands can begin it again.
    Check(vkResetCommandPool(m_device.Get(), next.pool.Get(), 0), "vkResetCommandPool");
    // Zero makes WaitForSubmitted skip this frame. Its fence is now unsignalled with nothing
    // queued behind it, and a wait on it would not end.
    next.submission = 0;
    next.garbage.clear();
}

void Frames::WaitForSubmitted()
{
    for (Frame& frame : m_frames)
        if (frame.submission != 0)
            Wait(frame);
}

void Frames::Wait(Frame& frame)
{
    const VkFence fence = frame.fence.Get();
    Check(vkWaitForFences(m_device.Get(), 1, &fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
    // The queue runs submissions in order: the earlier ones are done too.
    if (frame.submission > m_completed)
        m_completed = frame.submission;
}

void Frames::Retire(Retired&& object) noexcept
{
    try {
        // The next Submit sends this frame's fence even if nothing was recorded, so the object is
        // released in either case.
        m_frames[m_current].garbage.push_back(std::move(object));
    } catch (...) {
        // No room to keep it: wait for the device, and object goes now.
        m_device.WaitIdle();
    }
}

} // namespace d3d11::vk
