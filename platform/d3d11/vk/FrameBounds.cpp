#include "platform/d3d11/vk/FrameBounds.h"

#include "platform/d3d11/vk/Error.h"
#include "platform/d3d11/vk/Rendering.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

namespace d3d11::vk {

namespace {

// Draws a frame can capture, and the room for their positions to begin
// with; a frame that needs more takes the whole target, and the next one
// has the room, up to the cap: a frame whose draws can make more positions
// than that is cheaper drawn whole than captured.
constexpr std::size_t kMaxDraws = 256;
constexpr VkDeviceSize kInitialCapacity = 64 * 1024;
constexpr VkDeviceSize kMaxCapacity = 16 * 1024 * 1024;
// Room after each draw's most for one primitive more: a pipeline that makes
// more than its draw can is caught writing there.
constexpr VkDeviceSize kOverflowRoom = 3 * kCapturedVertexBytes;

bool WholeFramesAsked()
{
    const char* value = std::getenv("KINETROPE_FULL_FRAMES");
    return value && std::strcmp(value, "1") == 0;
}

bool SameColor(const VkClearValue& a, const VkClearValue& b)
{
    return std::memcmp(a.color.float32, b.color.float32, sizeof a.color.float32) == 0;
}

} // namespace

FrameBounds::FrameBounds(std::shared_ptr<Core> core) : m_core(std::move(core))
{
    m_enabled = m_core->TransformFeedback() && !WholeFramesAsked();
    if (!m_enabled)
        return;
    const VkDevice device = m_core->Device();
    const VkCommandPoolCreateInfo poolInfo{
        .sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
        .flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT,
        .queueFamilyIndex = m_core->QueueFamily(),
    };
    VkCommandPool pool = VK_NULL_HANDLE;
    Check(vkCreateCommandPool(device, &poolInfo, nullptr, &pool), "vkCreateCommandPool");
    m_pool = UniqueCommandPool(device, pool);
    const auto allocate = [&](VkCommandBufferLevel level, VkCommandBuffer& commands) {
        const VkCommandBufferAllocateInfo info{
            .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
            .commandPool = pool,
            .level = level,
            .commandBufferCount = 1,
        };
        Check(vkAllocateCommandBuffers(device, &info, &commands), "vkAllocateCommandBuffers");
    };
    allocate(VK_COMMAND_BUFFER_LEVEL_PRIMARY, m_prePass);
    allocate(VK_COMMAND_BUFFER_LEVEL_SECONDARY, m_rendering);
    m_counters = m_core->Memory().CreateHostBuffer(kMaxDraws * sizeof(std::uint32_t),
                                                   VK_BUFFER_USAGE_TRANSFORM_FEEDBACK_COUNTER_BUFFER_BIT_EXT);
    m_needed = kInitialCapacity;
    Grow();
    m_draws.reserve(kMaxDraws);
}

FrameBounds::~FrameBounds()
{
    // Direct3D lets the swap chain go in the middle of a frame: the context
    // must stop recording into a command buffer that goes with the pool.
    if (m_state == State::Open)
        m_core->EndRendering();
    // The frame's commands may still run the deferred rendering.
    if (m_pool)
        m_core->Frames().Retire(std::move(m_pool));
}

void FrameBounds::Grow()
{
    if (m_needed <= m_capacity)
        return;
    const VkDeviceSize wanted = m_needed;
    const VkDeviceSize capacity = std::min(kMaxCapacity, std::max(wanted, m_capacity * 2));
    m_needed = 0;
    try {
        // The old positions stay until the new room exists; nothing reads
        // them once a frame has been presented.
        HostBuffer grown =
            m_core->Memory().CreateHostBuffer(capacity, VK_BUFFER_USAGE_TRANSFORM_FEEDBACK_BUFFER_BIT_EXT);
        m_positions = std::move(grown);
        m_capacity = capacity;
    } catch (...) {
        // Whole frames draw without it; a frame that wants this much again
        // does not try again.
        m_unallocated = wanted;
    }
}

void FrameBounds::Refuse(WholeFrameReason reason)
{
    if (!m_reason)
        m_reason = reason;
}

void FrameBounds::Lose(WholeFrameReason reason)
{
    m_bounded = false;
    Refuse(reason);
}

void FrameBounds::CountFrame(bool bounded)
{
    if (bounded)
        ++m_statistics.bounded;
    else
        ++m_statistics.whole[static_cast<UINT>(m_reason.value_or(WholeFrameReason::NoPreviousFrame))];
    m_reason.reset();
}

VkCommandBuffer FrameBounds::OpenRendering(Target& color, Target* depth)
{
    // One deferred rendering a frame, and only for a frame that begins with
    // clears of both targets.
    if (m_state != State::Idle) {
        Lose(WholeFrameReason::SecondRendering);
        return VK_NULL_HANDLE;
    }
    if (!m_enabled || FAILED(m_core->RemovedReason()))
        return VK_NULL_HANDLE;
    if (!color.ResolveTarget() || color.Samples() == VK_SAMPLE_COUNT_1_BIT) {
        Refuse(WholeFrameReason::SingleSample);
        return VK_NULL_HANDLE;
    }
    if (!color.HasPendingClear() || (depth && !depth->HasPendingClear())) {
        Refuse(WholeFrameReason::NotClearedFirst);
        return VK_NULL_HANDLE;
    }
    // A rendering closed before the targets were replaced is in the commands
    // being recorded: its command buffer stays as it is until they run.
    if (m_poolSubmission == m_core->Frames().Recording()) {
        Refuse(WholeFrameReason::SecondRendering);
        return VK_NULL_HANDLE;
    }

    // The pool's buffers last ran in the frame before; Present waited for
    // it, but a frame that failed half-way may not have.
    if (m_poolSubmission > m_core->Frames().Completed())
        m_core->Frames().WaitForSubmitted();
    Check(vkResetCommandPool(m_core->Device(), m_pool.Get(), 0), "vkResetCommandPool");
    m_prePassOpen = false;
    const VkFormat colorFormat = color.Format();
    const VkFormat depthFormat = depth ? depth->Format() : VK_FORMAT_UNDEFINED;
    const VkCommandBufferInheritanceRenderingInfo inheritRendering{
        .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_RENDERING_INFO,
        .colorAttachmentCount = 1,
        .pColorAttachmentFormats = &colorFormat,
        .depthAttachmentFormat = depthFormat,
        .stencilAttachmentFormat = depthFormat == VK_FORMAT_D24_UNORM_S8_UINT ? depthFormat : VK_FORMAT_UNDEFINED,
        .rasterizationSamples = color.Samples(),
    };
    const VkCommandBufferInheritanceInfo inherit{
        .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_INFO,
        .pNext = &inheritRendering,
    };
    const VkCommandBufferBeginInfo begin{
        .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
        .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT | VK_COMMAND_BUFFER_USAGE_RENDER_PASS_CONTINUE_BIT,
        .pInheritanceInfo = &inherit,
    };
    Check(vkBeginCommandBuffer(m_rendering, &begin), "vkBeginCommandBuffer");

    // Outside the damage the targets keep what earlier frames left, so that
    // must be exactly the clears this frame makes: the same colour, and
    // targets nothing else has rendered to since.
    m_color = color.shared_from_this();
    m_depth = depth ? depth->shared_from_this() : nullptr;
    color.TakePendingClear(m_colorClear);
    if (depth)
        depth->TakePendingClear(m_depthClear);
    m_continuous = false;
    if (!m_previous)
        m_discontinuity = WholeFrameReason::NoPreviousFrame;
    else if (!SameColor(m_colorClear, m_previousClear))
        m_discontinuity = WholeFrameReason::ClearColourChanged;
    else if (color.Renderings() != m_colorRenderings || depth != m_previousDepth.get() ||
             (depth && depth->Renderings() != m_depthRenderings))
        m_discontinuity = WholeFrameReason::TargetsUsedElsewhere;
    else
        m_continuous = true;
    m_bounded = true;
    m_draws.clear();
    m_used = 0;
    m_state = State::Open;
    return m_rendering;
}

void FrameBounds::CloseRendering()
{
    if (m_state != State::Open)
        return;
    try {
        Check(vkEndCommandBuffer(m_rendering), "vkEndCommandBuffer");
        m_state = State::Closed;
        // Something else is recorded after it in this frame: it takes its
        // place now, on the whole target.
        if (!m_presenting) {
            Lose(WholeFrameReason::SecondRendering);
            Execute(m_core->Commands(), VkRect2D{{0, 0}, m_color->Extent()});
            m_state = State::Executed;
            // Direct3D keeps no reference to the targets once they are unbound.
            m_color.reset();
            m_depth.reset();
        }
    } catch (...) {
        m_core->RecordFailure();
        m_state = State::Executed;
    }
}

void FrameBounds::BeginPrePass()
{
    const VkCommandBufferBeginInfo begin{
        .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
        .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT,
    };
    Check(vkBeginCommandBuffer(m_prePass, &begin), "vkBeginCommandBuffer");
    // The pre-pass draws inside a rendering with no attachments: nothing is
    // rasterised.
    const VkRenderingInfo rendering{
        .sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
        .renderArea = {{0, 0}, m_color->Extent()},
        .layerCount = 1,
    };
    vkCmdBeginRendering(m_prePass, &rendering);
    m_prePassOpen = true;
}

bool FrameBounds::BeginCapture(std::uint64_t vertices, const ScreenViewport& viewport, Capture& capture)
{
    if (m_state != State::Open || !m_bounded)
        return false;
    if (m_draws.size() == kMaxDraws) {
        Lose(WholeFrameReason::TooManyDraws);
        return false;
    }
    const VkDeviceSize most = vertices * kCapturedVertexBytes;
    const VkDeviceSize size = most + kOverflowRoom;
    if (vertices > kMaxCapacity || size > kMaxCapacity - m_used) {
        Lose(WholeFrameReason::CaptureTooLarge);
        return false;
    }
    if (size > m_capacity - m_used) {
        if (m_unallocated && m_used + size >= m_unallocated) {
            Lose(WholeFrameReason::CaptureUnallocated);
        } else {
            m_needed = std::max(m_needed, m_used + size);
            Lose(WholeFrameReason::CaptureGrowing);
        }
        return false;
    }
    const bool fresh = !m_prePassOpen;
    if (fresh)
        BeginPrePass();
    capture = Capture{
        .commands = m_prePass,
        .fresh = fresh,
        .buffer = m_positions.buffer.Get(),
        .offset = m_used,
        .size = size,
        .counter = m_counters.buffer.Get(),
        .counterOffset = m_draws.size() * sizeof(std::uint32_t),
    };
    m_draws.push_back(DrawCapture{
        .offset = m_used,
        .most = most,
        .viewport = viewport,
    });
    m_used += capture.size;
    return true;
}

void FrameBounds::RunPrePass()
{
    vkCmdEndRendering(m_prePass);
    m_prePassOpen = false;
    RecordHostReadBarrier(m_prePass, VK_PIPELINE_STAGE_2_TRANSFORM_FEEDBACK_BIT_EXT,
                          VK_ACCESS_2_TRANSFORM_FEEDBACK_WRITE_BIT_EXT |
                              VK_ACCESS_2_TRANSFORM_FEEDBACK_COUNTER_WRITE_BIT_EXT);
    Check(vkEndCommandBuffer(m_prePass), "vkEndCommandBuffer");
    m_core->Frames().RunNow(m_prePass);
}

std::optional<PixelRect> FrameBounds::Bounds()
{
    if (!m_bounded)
        return std::nullopt;
    PixelRect bounds;
    const auto* counters = reinterpret_cast<const std::uint32_t*>(m_counters.data);
    for (std::size_t i = 0; i < m_draws.size(); ++i) {
        const DrawCapture& draw = m_draws[i];
        // More than the draw can make: its worst case was wrong, and what
        // did not fit is unknown.
        if (counters[i] > draw.most) {
            Lose(WholeFrameReason::CaptureOverflow);
            return std::nullopt;
        }
        const std::span<const float> positions(reinterpret_cast<const float*>(m_positions.data + draw.offset),
                                               counters[i] / sizeof(float));
        if (!AddClipPositions(positions, draw.viewport, bounds)) {
            Lose(WholeFrameReason::PositionUnplaced);
            return std::nullopt;
        }
    }
    return bounds;
}

void FrameBounds::Execute(VkCommandBuffer commands, const VkRect2D& area)
{
    // The held-back clears are the rendering's, over its area.
    m_color->SetPendingClear(m_colorClear);
    if (m_depth)
        m_depth->SetPendingClear(m_depthClear);
    BeginRendering(commands, m_color.get(), m_depth.get(), RenderingOptions{.area = area, .secondary = true});
    vkCmdExecuteCommands(commands, 1, &m_rendering);
    EndRendering(commands, m_color.get(), true);
    m_poolSubmission = m_core->Frames().Recording();
}

VkRect2D FrameBounds::Present(VkCommandBuffer commands)
{
    m_presenting = true;
    m_core->EndRendering();
    m_presenting = false;
    if (m_state != State::Closed) {
        // Nothing was deferred, or it already took the whole target.
        Refuse(m_enabled ? WholeFrameReason::NothingDrawn : WholeFrameReason::Switched);
        CountFrame(false);
        m_state = State::Idle;
        m_previous.reset();
        m_previousDepth.reset();
        m_color.reset();
        m_depth.reset();
        return VkRect2D{};
    }
    // A clear made after the frame's draws covers more than they do.
    if (m_color->HasPendingClear())
        Lose(WholeFrameReason::ClearInFrame);

    const VkExtent2D extent = m_color->Extent();
    const PixelRect whole{0, 0, static_cast<std::int32_t>(extent.width), static_cast<std::int32_t>(extent.height)};
    if (m_prePassOpen)
        RunPrePass();
    const std::optional<PixelRect> bounds = Bounds();
    PixelRect damage = whole;
    if (bounds && m_continuous)
        damage = bounds->United(*m_previous).Intersected(whole);
    else if (bounds)
        Refuse(m_discontinuity);
    CountFrame(bounds && m_continuous);
    // Nothing drawn now nor before: a pixel still has to be named.
    if (damage.Empty())
        damage = PixelRect{0, 0, 1, 1};
    const VkRect2D area{{damage.left, damage.top},
                        {static_cast<std::uint32_t>(damage.right - damage.left),
                         static_cast<std::uint32_t>(damage.bottom - damage.top)}};
    Execute(commands, area);

    // What the next frame finds outside its damage: these clears, and the
    // pixels this frame's draws reached, when they are known.
    m_previous = bounds;
    m_previousClear = m_colorClear;
    m_previousDepth = m_depth;
    m_colorRenderings = m_color->Renderings();
    m_depthRenderings = m_depth ? m_depth->Renderings() : 0;
    m_state = State::Idle;
    m_color.reset();
    m_depth.reset();
    Grow();
    return area;
}

void FrameBounds::Forget()
{
    m_previous.reset();
    m_previousDepth.reset();
    m_state = State::Idle;
    m_prePassOpen = false;
    m_color.reset();
    m_depth.reset();
}

} // namespace d3d11::vk

const char* WholeFrameReasonName(WholeFrameReason reason)
{
    switch (reason) {
    case WholeFrameReason::Switched: return "whole frames asked for, or no transform feedback";
    case WholeFrameReason::SingleSample: return "single-sample back buffer";
    case WholeFrameReason::NothingDrawn: return "nothing drawn";
    case WholeFrameReason::NotClearedFirst: return "not cleared first";
    case WholeFrameReason::NoPreviousFrame: return "no bounded frame before";
    case WholeFrameReason::ClearColourChanged: return "clear colour changed";
    case WholeFrameReason::TargetsUsedElsewhere: return "targets rendered outside the frames";
    case WholeFrameReason::ClearInFrame: return "clear between or after draws";
    case WholeFrameReason::SecondRendering: return "second rendering in the frame";
    case WholeFrameReason::TooManyDraws: return "too many draws";
    case WholeFrameReason::CaptureTooLarge: return "capture over its cap";
    case WholeFrameReason::CaptureGrowing: return "capture growing";
    case WholeFrameReason::CaptureUnallocated: return "capture room not allocated";
    case WholeFrameReason::ShaderNotFollowed: return "shader not followed";
    case WholeFrameReason::CaptureOverflow: return "capture overflowed";
    case WholeFrameReason::PositionUnplaced: return "position off the screen's plane";
    case WholeFrameReason::Count: break;
    }
    return "";
}
