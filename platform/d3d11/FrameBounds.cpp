#include "platform/d3d11/FrameBounds.h"

#include "platform/d3d11/vk/Error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

namespace d3d11 {

namespace {

// Draws a frame can capture, and the room for their positions to begin
// with; a frame that needs more takes the whole target, and the next one
// has the room.
constexpr std::size_t kMaxDraws = 256;
constexpr VkDeviceSize kInitialCapacity = 64 * 1024;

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

FrameBounds::FrameBounds(std::shared_ptr<vk::Core> core) : m_core(std::move(core))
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
    vk::Check(vkCreateCommandPool(device, &poolInfo, nullptr, &pool), "vkCreateCommandPool");
    m_pool = vk::UniqueCommandPool(device, pool);
    VkCommandBuffer buffers[2] = {};
    const VkCommandBufferAllocateInfo bufferInfo{
        .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
        .commandPool = pool,
        .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
        .commandBufferCount = 2,
    };
    vk::Check(vkAllocateCommandBuffers(device, &bufferInfo, buffers), "vkAllocateCommandBuffers");
    m_prePass = buffers[0];
    m_clears = buffers[1];
    const VkFenceCreateInfo fenceInfo{.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    VkFence fence = VK_NULL_HANDLE;
    vk::Check(vkCreateFence(device, &fenceInfo, nullptr, &fence), "vkCreateFence");
    m_fence = vk::UniqueFence(device, fence);
    m_counters = m_core->Memory().CreateHostBuffer(kMaxDraws * sizeof(std::uint32_t),
                                                   VK_BUFFER_USAGE_TRANSFORM_FEEDBACK_COUNTER_BUFFER_BIT_EXT);
    m_needed = kInitialCapacity;
    Grow();
    m_draws.reserve(kMaxDraws);
}

FrameBounds::~FrameBounds()
{
    // The held-back clears may still be running; the pool goes with them.
    if (m_poolSubmission > m_core->Frames().Completed())
        vkDeviceWaitIdle(m_core->Device());
}

void FrameBounds::Grow()
{
    if (m_needed <= m_capacity)
        return;
    // Nothing reads the old positions once a frame has finished.
    m_positions = vk::HostBuffer{};
    m_capacity = std::max(m_needed, m_capacity * 2);
    m_positions = m_core->Memory().CreateHostBuffer(m_capacity, VK_BUFFER_USAGE_TRANSFORM_FEEDBACK_BUFFER_BIT_EXT);
    m_needed = 0;
}

bool FrameBounds::OpenRendering(Texture2D& color, Texture2D* depth)
{
    if (m_deferred) {
        // A later rendering of the same frame: a clear now lands inside the
        // frame, where the damage does not follow it.
        if (color.HasPendingClear() || (depth && depth->HasPendingClear()))
            m_bounded = false;
        return true;
    }
    // Only a frame that begins with clears of both targets, on targets left
    // as attachments by the frame before, can hold its clears back.
    if (!m_enabled || !color.HasPendingClear() || (depth && !depth->HasPendingClear()) ||
        color.Layout() != color.AttachmentLayout() || (depth && depth->Layout() != depth->AttachmentLayout()) ||
        !color.ResolveTarget())
        return false;

    // The pool's buffers were last used by the frame before; Present waited
    // for it, but a frame that failed half-way may not have.
    if (m_poolSubmission > m_core->Frames().Completed())
        m_core->Frames().WaitForSubmitted();
    vk::Check(vkResetCommandPool(m_core->Device(), m_pool.Get(), 0), "vkResetCommandPool");
    m_prePassOpen = false;

    // The pixels outside the damage keep what earlier frames left, so those
    // must be exactly the clears this frame makes: the same colour, and a
    // depth buffer nothing else has rendered to since.
    const bool continuous = m_previous && depth == m_previousDepth.Get() &&
                            (!depth || depth->Renderings() == m_depthRenderings);
    m_deferred = true;
    m_color.Reset(&color);
    m_depth.Reset(depth);
    color.TakePendingClear(m_colorClear);
    if (depth)
        depth->TakePendingClear(m_depthClear);
    m_continuous = continuous && SameColor(m_colorClear, m_previousClear);
    m_bounded = true;
    m_draws.clear();
    m_used = 0;
    return true;
}

void FrameBounds::BeginPrePass()
{
    const VkCommandBufferBeginInfo begin{
        .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
        .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT,
    };
    vk::Check(vkBeginCommandBuffer(m_prePass, &begin), "vkBeginCommandBuffer");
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

bool FrameBounds::BeginCapture(std::uint64_t vertices, const D3D11_VIEWPORT& viewport, Capture& capture)
{
    if (!m_deferred || !m_bounded)
        return false;
    const VkDeviceSize bytes = vertices * vk::kCapturedVertexBytes;
    if (m_draws.size() == kMaxDraws || bytes > m_capacity - m_used) {
        m_needed = std::max(m_needed, m_used + bytes);
        m_bounded = false;
        return false;
    }
    if (!m_prePassOpen)
        BeginPrePass();
    capture = Capture{
        .commands = m_prePass,
        .buffer = m_positions.buffer.Get(),
        .offset = m_used,
        // A range of no bytes is not one Vulkan takes.
        .size = std::max<VkDeviceSize>(bytes, vk::kCapturedVertexBytes),
        .counter = m_counters.buffer.Get(),
        .counterOffset = m_draws.size() * sizeof(std::uint32_t),
    };
    m_draws.push_back(DrawCapture{
        .offset = m_used,
        .viewport = {viewport.TopLeftX, viewport.TopLeftY, viewport.Width, viewport.Height},
    });
    m_used += capture.size;
    return true;
}

void FrameBounds::RunPrePass()
{
    vkCmdEndRendering(m_prePass);
    m_prePassOpen = false;
    const VkMemoryBarrier2 toHost{
        .sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER_2,
        .srcStageMask = VK_PIPELINE_STAGE_2_TRANSFORM_FEEDBACK_BIT_EXT,
        .srcAccessMask =
            VK_ACCESS_2_TRANSFORM_FEEDBACK_WRITE_BIT_EXT | VK_ACCESS_2_TRANSFORM_FEEDBACK_COUNTER_WRITE_BIT_EXT,
        .dstStageMask = VK_PIPELINE_STAGE_2_HOST_BIT,
        .dstAccessMask = VK_ACCESS_2_HOST_READ_BIT,
    };
    const VkDependencyInfo dependency{
        .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO,
        .memoryBarrierCount = 1,
        .pMemoryBarriers = &toHost,
    };
    vkCmdPipelineBarrier2(m_prePass, &dependency);
    vk::Check(vkEndCommandBuffer(m_prePass), "vkEndCommandBuffer");
    const VkCommandBufferSubmitInfo commandInfo{
        .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO,
        .commandBuffer = m_prePass,
    };
    const VkSubmitInfo2 submit{
        .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO_2,
        .commandBufferInfoCount = 1,
        .pCommandBufferInfos = &commandInfo,
    };
    const VkFence fence = m_fence.Get();
    vk::Check(vkQueueSubmit2(m_core->Queue(), 1, &submit, fence), "vkQueueSubmit2");
    vk::Check(vkWaitForFences(m_core->Device(), 1, &fence, VK_TRUE, UINT64_MAX), "vkWaitForFences");
    vk::Check(vkResetFences(m_core->Device(), 1, &fence), "vkResetFences");
}

std::optional<vk::PixelRect> FrameBounds::Bounds()
{
    if (!m_bounded)
        return std::nullopt;
    vk::PixelRect bounds;
    const auto* counters = reinterpret_cast<const std::uint32_t*>(m_counters.data);
    for (std::size_t i = 0; i < m_draws.size(); ++i) {
        const DrawCapture& draw = m_draws[i];
        const VkDeviceSize bytes = std::min<VkDeviceSize>(counters[i], m_capacity - draw.offset);
        const std::span<const float> positions(reinterpret_cast<const float*>(m_positions.data + draw.offset),
                                               bytes / sizeof(float));
        if (!vk::AddClipPositions(positions, draw.viewport, bounds))
            return std::nullopt;
    }
    return bounds;
}

VkRect2D FrameBounds::Finish(VkCommandBuffer& first)
{
    const VkExtent2D extent = m_color->Extent();
    const vk::PixelRect whole{0, 0, static_cast<std::int32_t>(extent.width), static_cast<std::int32_t>(extent.height)};
    if (m_prePassOpen)
        RunPrePass();
    const std::optional<vk::PixelRect> bounds = Bounds();
    vk::PixelRect damage = whole;
    if (bounds && m_continuous)
        damage = bounds->United(*m_previous).Intersected(whole);
    // Nothing drawn now nor before: a pixel still has to be named.
    if (damage.Empty())
        damage = vk::PixelRect{0, 0, 1, 1};
    const VkRect2D area{{damage.left, damage.top},
                        {static_cast<std::uint32_t>(damage.right - damage.left),
                         static_cast<std::uint32_t>(damage.bottom - damage.top)}};

    // The held-back clears, over the damage, ahead of the frame's draws.
    const VkCommandBufferBeginInfo begin{
        .sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
        .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT,
    };
    vk::Check(vkBeginCommandBuffer(m_clears, &begin), "vkBeginCommandBuffer");
    m_color->AttachmentBarrier(m_clears);
    if (m_depth)
        m_depth->AttachmentBarrier(m_clears);
    const VkRenderingAttachmentInfo colorAttachment{
        .sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
        .imageView = m_color->View(),
        .imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
        .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
        .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
        .clearValue = m_colorClear,
    };
    const VkRenderingAttachmentInfo depthAttachment{
        .sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO,
        .imageView = m_depth ? m_depth->View() : VK_NULL_HANDLE,
        .imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
        .loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR,
        .storeOp = VK_ATTACHMENT_STORE_OP_STORE,
        .clearValue = m_depthClear,
    };
    const VkRenderingInfo rendering{
        .sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
        .renderArea = area,
        .layerCount = 1,
        .colorAttachmentCount = 1,
        .pColorAttachments = &colorAttachment,
        .pDepthAttachment = m_depth ? &depthAttachment : nullptr,
        .pStencilAttachment = m_depth ? &depthAttachment : nullptr,
    };
    vkCmdBeginRendering(m_clears, &rendering);
    vkCmdEndRendering(m_clears);
    m_color->AttachmentBarrier(m_clears);
    if (m_depth)
        m_depth->AttachmentBarrier(m_clears);
    vk::Check(vkEndCommandBuffer(m_clears), "vkEndCommandBuffer");
    first = m_clears;
    m_poolSubmission = m_core->Frames().Recording();

    // What the next frame finds outside its damage: these clears, and the
    // pixels this frame's draws reached, when they are known.
    m_previous = bounds;
    m_previousClear = m_colorClear;
    m_previousDepth.Reset(m_depth.Get());
    m_depthRenderings = m_depth ? m_depth->Renderings() : 0;
    m_deferred = false;
    m_color.Reset();
    m_depth.Reset();
    Grow();
    return area;
}

void FrameBounds::FinishWhole()
{
    m_previous.reset();
    m_previousDepth.Reset();
}

void FrameBounds::Forget()
{
    m_previous.reset();
    m_previousDepth.Reset();
    m_deferred = false;
    m_prePassOpen = false;
    m_color.Reset();
    m_depth.Reset();
}

} // namespace d3d11
