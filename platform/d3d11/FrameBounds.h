#pragma once
// Where a swap chain's frame can differ from the one before, so that only
// that part of the back buffer is cleared, resolved, read back and shown.
//
// While the program draws on the back buffer, each draw is also recorded
// into a pre-pass that runs the stages up to rasterisation, captures the
// clip positions of every primitive they produce and rasterises nothing.
// The frame's clears of the back buffer and of its depth buffer are held
// back. At Present the pre-pass runs first; the pixels its positions can
// cover, with those the previous frame covered, are the frame's damage. The
// held-back clears then cover the damage alone, ahead of the frame's draws:
// outside it both targets still hold the same clears from earlier frames,
// which is what Direct3D's whole clears would have left there.
//
// The frame takes the whole target whenever that cannot be known: the first
// frame of new targets, a frame that does not begin with clears of both
// targets, a draw the pre-pass cannot follow, another clear colour, a clear
// or a depth buffer outside the frame's pattern, no transform feedback, or
// the whole-frame switch (KINETROPE_FULL_FRAMES=1 in the environment).

#include "platform/d3d11/Texture2D.h"
#include "platform/d3d11/vk/PositionCapture.h"

#include <memory>
#include <optional>
#include <vector>

namespace d3d11 {

class FrameBounds {
public:
    // Throws VulkanError.
    explicit FrameBounds(std::shared_ptr<vk::Core> core);
    FrameBounds(const FrameBounds&) = delete;
    FrameBounds& operator=(const FrameBounds&) = delete;
    ~FrameBounds();

    // Whether frames can be bounded at all on this device and in this run.
    bool Enabled() const { return m_enabled; }

    // A rendering opens on color (the back buffer) and depth. True when it
    // is deferred: it loads both targets and leaves the resolve to Present;
    // the first deferred rendering of a frame takes the targets' clears.
    bool OpenRendering(Texture2D& color, Texture2D* depth);

    // Where one draw's capture goes: the pre-pass command buffer, with a
    // rendering open, and the transform-feedback ranges.
    struct Capture {
        VkCommandBuffer commands = VK_NULL_HANDLE;
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceSize offset = 0;
        VkDeviceSize size = 0;
        VkBuffer counter = VK_NULL_HANDLE;
        VkDeviceSize counterOffset = 0;
    };
    // Room for a draw that writes at most vertices captured vertices through
    // viewport. False when the frame is not bounded (any more).
    bool BeginCapture(std::uint64_t vertices, const D3D11_VIEWPORT& viewport, Capture& capture);

    // Something changed the back buffer in a way the pre-pass cannot follow.
    void Lose() { m_bounded = false; }

    // Whether the current frame's renderings on the back buffer are deferred.
    bool Deferred() const { return m_deferred; }

    // At Present of a deferred frame: runs the pre-pass, records the held
    // back clears over the damage into a command buffer for the frame's
    // submission to run first (first), and returns the damage.
    VkRect2D Finish(VkCommandBuffer& first);
    // At Present of a frame that was not deferred.
    void FinishWhole();

    // The targets are replaced: the next frames start from nothing known.
    void Forget();

private:
    struct DrawCapture {
        VkDeviceSize offset = 0;
        vk::ScreenViewport viewport;
    };

    void BeginPrePass();
    void RunPrePass();
    // The pixels this frame's draws can reach; none when not bounded.
    std::optional<vk::PixelRect> Bounds();
    void Grow();

    std::shared_ptr<vk::Core> m_core;
    bool m_enabled = false;
    vk::UniqueCommandPool m_pool;
    VkCommandBuffer m_prePass = VK_NULL_HANDLE; // capture draws, submitted and waited for at Present
    VkCommandBuffer m_clears = VK_NULL_HANDLE;  // the held-back clears, run ahead of the frame
    vk::UniqueFence m_fence;
    std::uint64_t m_poolSubmission = 0;         // the submission that last used the pool's buffers
    vk::HostBuffer m_positions;                 // captured clip positions
    vk::HostBuffer m_counters;                  // bytes captured per draw
    VkDeviceSize m_capacity = 0;                // bytes of m_positions
    VkDeviceSize m_needed = 0;                  // bytes a frame wanted beyond m_capacity

    // The frame being drawn.
    bool m_deferred = false;
    bool m_bounded = false;    // every draw so far was captured
    bool m_continuous = false; // outside the damage, the targets hold this frame's clears
    bool m_prePassOpen = false;
    std::vector<DrawCapture> m_draws;
    VkDeviceSize m_used = 0;
    Ref<Texture2D> m_color;
    Ref<Texture2D> m_depth;
    VkClearValue m_colorClear{};
    VkClearValue m_depthClear{};

    // What the targets hold from earlier frames.
    std::optional<vk::PixelRect> m_previous; // pixels the last frame covered, when known
    VkClearValue m_previousClear{};
    Ref<Texture2D> m_previousDepth;
    std::uint64_t m_depthRenderings = 0; // renderings on it when the last frame ended
};

} // namespace d3d11
