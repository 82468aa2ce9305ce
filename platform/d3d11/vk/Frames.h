#pragma once
// The frames in flight. Each has a command pool with one command buffer, a
// fence, and the objects retired while it was recorded. Submissions are
// numbered from 1, in the order the device runs them.

#include "platform/d3d11/vk/Garbage.h"
#include "platform/d3d11/vk/LogicalDevice.h"

#include <array>
#include <cstdint>
#include <vector>

namespace d3d11::vk {

class Frames {
public:
    // Throws VulkanError.
    Frames(const LogicalDevice& device, std::uint32_t queueFamily);

    // The command buffer of the submission being recorded, begun.
    VkCommandBuffer Commands();

    // Submits what was recorded (an empty submission when nothing was) and
    // moves to the next frame, whose objects are recycled once its fence has
    // signalled.
    void Submit();
    // Waits until every submission so far has completed.
    void WaitForSubmitted();
    // Submits commands, ended, ahead of the submission being recorded and
    // waits until they have run (the pre-pass whose results Present needs).
    void RunNow(VkCommandBuffer commands);

    // The number the submission being recorded will have.
    std::uint64_t Recording() const { return m_recording; }
    // Every submission up to this number has completed.
    std::uint64_t Completed() const { return m_completed; }

    // Destroys object once the work recorded so far has completed.
    void Retire(Retired&& object) noexcept;

private:
    struct Frame {
        UniqueCommandPool pool;
        VkCommandBuffer commands = VK_NULL_HANDLE; // freed with the pool
        UniqueFence fence;
        std::uint64_t submission = 0;              // the number last submitted with the fence, 0 for none
        bool recording = false;
        std::vector<Retired> garbage;
    };
    static constexpr std::size_t kFrames = 2;

    void Wait(Frame& frame);
    // The one way commands reach the queue: none when commands is null.
    void SubmitToQueue(VkCommandBuffer commands, VkFence fence) const;

    const LogicalDevice& m_device;
    std::array<Frame, kFrames> m_frames;
    UniqueFence m_runNow; // signals when RunNow's commands have run
    std::size_t m_current = 0;
    std::uint64_t m_recording = 1;
    std::uint64_t m_completed = 0;
};

} // namespace d3d11::vk
