#pragma once
// Where a swap chain's frame can differ from the one before, so that only
// that part of the back buffer is cleared, rendered, resolved, read back and
// shown.
//
// The frame's rendering on the back buffer is recorded into a command
// buffer of its own, to be opened in the frame's commands at Present, and
// each of its draws also into a pre-pass that runs the stages up to
// rasterisation, captures the clip positions of every primitive they make
// and rasterises nothing. At Present the pre-pass runs first; the pixels its
// positions can cover, with those the previous frame covered, are the
// frame's damage, and the rendering is opened on that area alone, its
// clears applied to it and its resolve limited to it. Outside it the targets
// still hold the same clears from earlier frames, which is what Direct3D's
// whole clears would have left there.
//
// The frame takes the whole target whenever that cannot be known: new
// targets, a frame that does not begin with clears of both targets, a draw
// the pre-pass cannot follow, another clear colour, a clear or a rendering
// outside the frame's pattern, no transform feedback, or the whole-frame
// switch (KINETROPE_FULL_FRAMES=1 in the environment). The pre-pass checks
// itself: each draw's capture has room for one primitive more than the draw
// can make, and a draw that wrote into it takes the whole frame. Every whole
// frame is counted with its reason.

#include "platform/d3d11/Validation.h"
#include "platform/d3d11/vk/Core.h"
#include "platform/d3d11/vk/PositionCapture.h"
#include "platform/d3d11/vk/Target.h"

#include <memory>
#include <optional>
#include <vector>

namespace d3d11::vk {

class FrameBounds {
public:
    // Throws VulkanError.
    explicit FrameBounds(std::shared_ptr<Core> core);
    // Closes the context's deferred rendering first when it is still open.
    FrameBounds(const FrameBounds&) = delete;
    FrameBounds& operator=(const FrameBounds&) = delete;
    ~FrameBounds();

    // Whether frames can be bounded at all on this device and in this run.
    bool Enabled() const { return m_enabled; }

    // A rendering opens on color (the back buffer) and depth. Returns the
    // command buffer to record it into when it is deferred to Present (the
    // frame's clears of both targets go with it), else VK_NULL_HANDLE.
    VkCommandBuffer OpenRendering(Target& color, Target* depth);
    // The deferred rendering ends. Before Present it is opened at once, on
    // the whole target.
    void CloseRendering();

    // Where one draw's capture goes: the pre-pass command buffer, with a
    // rendering open, and the transform-feedback ranges.
    struct Capture {
        VkCommandBuffer commands = VK_NULL_HANDLE;
        bool fresh = false; // the command buffer was begun for this draw: nothing is bound
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceSize offset = 0;
        VkDeviceSize size = 0; // the draw's most vertices, and room for one primitive beyond
        VkBuffer counter = VK_NULL_HANDLE;
        VkDeviceSize counterOffset = 0;
    };
    // Room for a draw that writes at most vertices captured vertices through
    // viewport. False when the frame is not bounded (any more).
    bool BeginCapture(std::uint64_t vertices, const ScreenViewport& viewport, Capture& capture);

    // Something changed the back buffer in a way the pre-pass cannot follow.
    void Lose(WholeFrameReason reason);

    // At Present: ends the frame's rendering, runs the pre-pass, and records
    // into commands the deferred rendering opened on the frame's damage,
    // which it returns; the whole target when nothing was deferred.
    VkRect2D Present(VkCommandBuffer commands);

    // The targets are replaced: the next frames start from nothing known.
    void Forget();

    const FrameBoundsStatistics& Statistics() const { return m_statistics; }

private:
    enum class State {
        Idle,     // nothing deferred this frame
        Open,     // the deferred rendering is being recorded
        Closed,   // it has ended and waits for Present
        Executed, // it was opened before Present, on the whole target
    };
    struct DrawCapture {
        VkDeviceSize offset = 0;
        VkDeviceSize most = 0; // bytes the draw can write
        ScreenViewport viewport;
    };

    void BeginPrePass();
    void RunPrePass();
    // The pixels this frame's draws can reach; none when not bounded.
    std::optional<PixelRect> Bounds();
    // Records the deferred rendering into commands, on area.
    void Execute(VkCommandBuffer commands, const VkRect2D& area);
    void Grow();
    // Counts the frame as whole for reason, unless a reason is kept already.
    void Refuse(WholeFrameReason reason);
    void CountFrame(bool bounded);

    std::shared_ptr<Core> m_core;
    bool m_enabled = false;
    UniqueCommandPool m_pool;
    VkCommandBuffer m_prePass = VK_NULL_HANDLE;   // capture draws, submitted and waited for at Present
    VkCommandBuffer m_rendering = VK_NULL_HANDLE; // the frame's draws, secondary to the frame's commands
    std::uint64_t m_poolSubmission = 0;           // the submission that last ran the pool's buffers
    HostBuffer m_positions;                   // captured clip positions
    HostBuffer m_counters;                    // bytes captured per draw
    VkDeviceSize m_capacity = 0;                  // bytes of m_positions
    VkDeviceSize m_needed = 0;                    // bytes a frame wanted beyond m_capacity
    VkDeviceSize m_unallocated = 0;               // room that could not be allocated, 0 for none
    FrameBoundsStatistics m_statistics;

    // The frame being drawn.
    State m_state = State::Idle;
    bool m_presenting = false;
    bool m_bounded = false;    // every draw so far was captured
    std::optional<WholeFrameReason> m_reason; // why the frame is whole, once known
    bool m_continuous = false; // outside the damage, the targets hold this frame's clears
    WholeFrameReason m_discontinuity = WholeFrameReason::NoPreviousFrame; // why not, when not
    bool m_prePassOpen = false;
    std::vector<DrawCapture> m_draws;
    VkDeviceSize m_used = 0;
    std::shared_ptr<Target> m_color;
    std::shared_ptr<Target> m_depth;
    VkClearValue m_colorClear{};
    VkClearValue m_depthClear{};

    // What the targets hold from earlier frames.
    std::optional<PixelRect> m_previous; // pixels the last frame covered, when known
    VkClearValue m_previousClear{};
    std::shared_ptr<Target> m_previousDepth;
    std::uint64_t m_colorRenderings = 0;     // renderings on each when the last frame ended
    std::uint64_t m_depthRenderings = 0;
};

} // namespace d3d11::vk
