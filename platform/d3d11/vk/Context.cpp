/*
 * Keeps the current bindings as plain state and turns them into Vulkan commands only when a draw
 * needs them. Draw looks up the pipeline, opens a rendering if none is open, binds what changed
 * and records the call; when the rendering is deferred to a FrameBounds, it records the draw a
 * second time with transform feedback, so that the frame's damage can be found. m_recorded and
 * m_captured shadow what each of the two command streams has bound. PresentFrame ends the cycle:
 * it has the deferred work recorded, resolves and copies the damaged area, submits and waits.
 */
#include "platform/d3d11/vk/Context.h"

#include "platform/d3d11/vk/Core.h"
#include "platform/d3d11/vk/Error.h"
#include "platform/d3d11/vk/FrameBounds.h"
#include "platform/d3d11/vk/Rendering.h"
#include "platform/d3d11/vk/Target.h"

namespace d3d11::vk {

namespace {

// The primitives count vertices or indices make, at most, and the vertices
// transform feedback writes for each.
std::uint64_t Primitives(VkPrimitiveTopology topology, std::uint32_t count)
{
    // Vertices that complete no primitive are dropped: 7 vertices make 3 lines or 2 triangles as
    // lists. The strip cases test count first because it is unsigned, and 0 - 1 would wrap to a
    // huge number.
    switch (topology) {
    case VK_PRIMITIVE_TOPOLOGY_POINT_LIST: return count;
    case VK_PRIMITIVE_TOPOLOGY_LINE_LIST: return count / 2;
    case VK_PRIMITIVE_TOPOLOGY_LINE_STRIP: return count > 1 ? count - 1 : 0;
    case VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST: return count / 3;
    case VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP: return count > 2 ? count - 2 : 0;
    default: return 0;
    }
}

// Strips count in full here, since transform feedback writes every primitive's vertices
// separately: a triangle strip of 5 vertices is 3 triangles and captures 9 vertices.
std::uint32_t VerticesPerPrimitive(VkPrimitiveTopology topology)
{
    switch (topology) {
    case VK_PRIMITIVE_TOPOLOGY_POINT_LIST: return 1;
    case VK_PRIMITIVE_TOPOLOGY_LINE_LIST:
    case VK_PRIMITIVE_TOPOLOGY_LINE_STRIP: return 2;
    default: return 3;
    }
}

void RecordDrawCall(VkCommandBuffer commands, const DrawCall& draw)
{
    // For an indexed draw, first is an index position and base is added to each index read; a
    // plain draw has no use for base.
    if (draw.indexed)
        vkCmdDrawIndexed(commands, draw.count, 1, draw.first, draw.base, 0);
    else
        vkCmdDraw(commands, draw.count, 1, draw.first, 0);
}

} // namespace

void Context::SetTargets(Target* color, Target* depth)
{
    // Must come before the targets are replaced, because closing a rendering still needs the
    // colour target it was opened on.
    EndRendering();
    m_color = color;
    m_depth = depth;
    Prepare();
}

void Context::SetTopology(VkPrimitiveTopology topology)
{
    m_topology = topology;
    Prepare();
}

void Context::SetInput(const VertexInput& input)
{
    m_input = input;
    Prepare();
}

void Context::ShaderMade(Stage stage, const StageModule& module)
{
    m_made[static_cast<std::uint32_t>(stage)] = module;
    Prepare();
}

// Only the build-ahead candidates are dropped; a shader that is still bound stays in m_vertex,
// m_geometry or m_pixel until SetShader or Unbind replaces it.
void Context::ShaderGone(std::uint64_t serial) noexcept
{
    for (StageModule& made : m_made)
        if (made.serial == serial)
            made = StageModule{};
}

// Called after each change to state that selects a pipeline, so it often runs with bindings half
// set and then just returns. The viewport plays no part, as it is set dynamically in Draw.
void Context::Prepare() noexcept
{
    const Target* sampled = m_color ? m_color : m_depth;
    if (!sampled || !m_input.serial || m_topology == VK_PRIMITIVE_TOPOLOGY_MAX_ENUM)
        return;
    // Targets are bound one pair at a time but may disagree in sample count, and a single pipeline
    // has one count for both attachments.
    if (m_color && m_depth && m_color->Samples() != m_depth->Samples())
        return;
    // A bound shader wins; otherwise the last one made for that stage stands in. This is a guess
    // that only affects what is built early: Draw uses the bound modules alone.
    auto stage = [this](const StageModule& bound, Stage which) {
        return bound.module ? bound : m_made[static_cast<std::uint32_t>(which)];
    };
    PipelineState state{
        .vertex = stage(m_vertex, Stage::Vertex),
        .geometry = stage(m_geometry, Stage::Geometry),
        .pixel = stage(m_pixel, Stage::Pixel),
        .input = m_input,
        .topology = m_topology,
        .colorFormat = m_color ? m_color->Format() : VK_FORMAT_UNDEFINED,
        .depthFormat = m_depth ? m_depth->Format() : VK_FORMAT_UNDEFINED,
        .samples = sampled->Samples(),
    };
    if (!state.vertex.module)
        return;
    m_core.Pipelines().Prepare(m_core.PipelineLayout(), state);
    // A bounded frame's draws are also captured.
    if (m_color && m_color->Bounds() && m_core.TransformFeedback()) {
        // The capturing variant is a separate pipeline with otherwise equal state, matching the
        // second lookup in CaptureDraw.
        state.capture = true;
        m_core.Pipelines().Prepare(m_core.PipelineLayout(), state);
    }
}

void Context::SetViewport(const Viewport& viewport)
{
    m_viewport = viewport;
    // Only marks the viewport stale; the next Draw records it, so several changes between draws
    // cost one command.
    m_recorded.viewport = false;
}

void Context::SetShader(Stage stage, const StageModule& module)
{
    switch (stage) {
    case Stage::Vertex: m_vertex = module; break;
    case Stage::Geometry: m_geometry = module; break;
    case Stage::Pixel: m_pixel = module; break;
    }
    Prepare();
}

void Context::SetVertexBuffer(std::uint32_t slot, const BufferStorage* storage, std::uint32_t stride,
                              std::uint32_t offset)
{
    // Keeps the storage rather than its current slice, so that a later Rename is picked up at the
    // next draw without binding again. Slots out of range are ignored.
    if (slot < kVertexSlots)
        m_vertexBuffers[slot] = VertexBinding{storage, stride, offset};
}

void Context::SetIndexBuffer(const BufferStorage* storage, VkIndexType type, std::uint32_t offset)
{
    m_indexBuffer = storage;
    m_indexType = type;
    m_indexOffset = offset;
}

void Context::SetConstantBuffer(std::uint32_t slot, const BufferStorage* storage, VkDeviceSize size)
{
    if (slot < kSlotsPerStage)
        m_constants[slot] = ConstantBinding{storage, size};
}

void Context::Unbind() noexcept
{
    // Runs first, while m_color still names the target of the open rendering.
    EndRendering();
    m_color = nullptr;
    m_depth = nullptr;
    m_input = VertexInput{};
    m_vertex = StageModule{};
    m_geometry = StageModule{};
    m_pixel = StageModule{};
    m_vertexBuffers.fill(VertexBinding{});
    m_indexBuffer = nullptr;
    m_constants.fill(ConstantBinding{});
}

void Context::EndRendering() noexcept
{
    if (!m_rendering)
        return;
    // A deferred rendering is closed by the FrameBounds that opened it; an immediate one is ended
    // in the command buffer directly. The vk:: prefix is needed because the member function hides
    // the free one of the same name.
    if (m_bounds)
        m_bounds->CloseRendering();
    else
        vk::EndRendering(m_rendering, m_color, true);
    m_rendering = VK_NULL_HANDLE;
    m_bounds = nullptr;
}

void Context::Clear(Target& target, VkImageAspectFlags aspects, const VkClearValue& value)
{
    // Another view of the target being rendered counts as the same target:
    // a clear must land between the draws around it, and there it is not
    // where the frame's damage looks.
    const Target* bound = (aspects & VK_IMAGE_ASPECT_COLOR_BIT) ? m_color : m_depth;
    // Inside a rendering the clear has to be a command, so that it keeps its place among the
    // draws. It covers m_renderArea, the area the rendering was opened on.
    if (m_rendering && &target == bound) {
        const VkClearAttachment attachment{.aspectMask = aspects, .colorAttachment = 0, .clearValue = value};
        const VkClearRect rect{.rect = m_renderArea, .baseArrayLayer = 0, .layerCount = 1};
        vkCmdClearAttachments(m_rendering, 1, &attachment, 1, &rect);
        if (m_bounds)
            m_bounds->Lose(WholeFrameReason::ClearInFrame);
    } else {
        // Cheapest as the load of the target's next rendering.
        target.SetPendingClear(value);
    }
}

void Context::Track(Recorded& recorded, VkCommandBuffer commands) const
{
    const std::uint64_t submission = m_core.Frames().Recording();
    // The handle alone does not identify the contents, since a command buffer can be reset and
    // recorded again for a later submission with the same handle. Either change means nothing can
    // be assumed bound.
    if (recorded.commands != commands || recorded.submission != submission) {
        recorded = Recorded{};
        recorded.commands = commands;
        recorded.submission = submission;
    }
}

VkCommandBuffer Context::OpenRendering()
{
    // Consecutive draws share one rendering, which stays open until EndRendering clears
    // m_rendering.
    if (m_rendering)
        return m_rendering;
    // On a back buffer whose frames are bounded, the rendering is recorded
    // apart and opened at Present, on the frame's damage.
    FrameBounds* bounds = m_color ? m_color->Bounds() : nullptr;
    // A null result, like a target without bounds, falls back to recording into the frame's
    // ordinary command buffer.
    const VkCommandBuffer deferred = bounds ? bounds->OpenRendering(*m_color, m_depth) : VK_NULL_HANDLE;
    if (deferred) {
        // Begun afresh: nothing is bound in it yet.
        m_recorded = Recorded{};
        m_rendering = deferred;
        m_bounds = bounds;
        m_renderArea = VkRect2D{{0, 0}, m_color->Extent()};
    } else {
        m_rendering = m_core.Commands();
        m_renderArea = BeginRendering(m_rendering, m_color, m_depth);
    }
    // The scissor is recorded together with the viewport and follows m_renderArea, which may
    // differ from the last rendering's even in the same command buffer.
    m_recorded.viewport = false;
    return m_rendering;
}

void Context::Draw(const DrawCall& draw)
{
    const Target* sampled = m_color ? m_color : m_depth;
    if (!sampled)
        return;
    const PipelineState state{
        .vertex = m_vertex,
        .geometry = m_geometry,
        .pixel = m_pixel,
        .input = m_input,
        .topology = m_topology,
        .colorFormat = m_color ? m_color->Format() : VK_FORMAT_UNDEFINED,
        .depthFormat = m_depth ? m_depth->Format() : VK_FORMAT_UNDEFINED,
        .samples = sampled->Samples(),
    };
    // Looked up before a rendering is opened, so a draw without a usable pipeline records nothing
    // and leaves any pending clear waiting.
    const VkPipeline pipeline = m_core.Pipelines().Get(m_core.PipelineLayout(), state);
    if (!pipeline)
        return;
    const VkCommandBuffer commands = OpenRendering();
    BindDrawState(commands, m_recorded, pipeline, draw.indexed);
    // For example, y 0 and height 600 become y 600 and height -600: clip-space y = 1 then lands on
    // row 0, the top, and y = -1 on row 600.
    if (!m_recorded.viewport) {
        // Direct3D's clip space has y up: a viewport of negative height,
        // anchored at its bottom edge, flips it as Direct3D does.
        const VkViewport viewport{
            .x = m_viewport.x,
            .y = m_viewport.y + m_viewport.height,
            .width = m_viewport.width,
            .height = -m_viewport.height,
            .minDepth = m_viewport.minDepth,
            .maxDepth = m_viewport.maxDepth,
        };
        vkCmdSetViewport(commands, 0, 1, &viewport);
        // Direct3D's default rasterizer state has no scissor test.
        vkCmdSetScissor(commands, 0, 1, &m_renderArea);
        m_recorded.viewport = true;
    }
    RecordDrawCall(commands, draw);
    // m_bounds is set only while the open rendering is deferred, so ordinary renderings skip the
    // capture.
    if (m_bounds)
        CaptureDraw(*m_bounds, state, draw);
}

// Takes state by value because it switches on capture for its own lookup while Draw's copy stays
// as it was.
void Context::CaptureDraw(FrameBounds& bounds, PipelineState state, const DrawCall& draw)
{
    state.capture = true;
    const VkPipeline pipeline = m_core.Pipelines().Get(m_core.PipelineLayout(), state);
    // With a geometry shader, the output per input primitive comes from the shader's own info and
    // not from the topology. With a plain triangle list of 36 vertices the room asked for below is
    // 12 * 3 = 36 vertices.
    const std::uint32_t perPrimitive =
        m_geometry.module ? m_geometry.info->capturedPerInput : VerticesPerPrimitive(m_topology);
    const TransformFeedback* feedback = m_core.TransformFeedback();
    FrameBounds::Capture capture;
    if (!feedback || !pipeline || perPrimitive == 0) {
        // Without a capture nobody can tell where this draw reaches, so the frame gives up its
        // bounds; the draw itself is already recorded.
        bounds.Lose(WholeFrameReason::ShaderNotFollowed);
        return;
    }
    const ScreenViewport viewport{m_viewport.x, m_viewport.y, m_viewport.width, m_viewport.height};
    if (!bounds.BeginCapture(Primitives(m_topology, draw.count) * perPrimitive, viewport, capture))
        return;
    const VkCommandBuffer commands = capture.commands;
    // A fresh pre-pass command buffer has nothing bound, whatever m_captured remembers of the
    // previous one.
    if (capture.fresh)
        m_captured = Recorded{};
    BindDrawState(commands, m_captured, pipeline, draw.indexed);
    feedback->bindBuffers(commands, 0, 1, &capture.buffer, &capture.offset, &capture.size);
    // No counter buffer is passed in, so writing starts at the beginning of the bound range. The
    // end call stores in the counter how many bytes were written.
    feedback->begin(commands, 0, 0, nullptr, nullptr);
    RecordDrawCall(commands, draw);
    feedback->end(commands, 0, 1, &capture.counter, &capture.counterOffset);
}

void Context::BindDrawState(VkCommandBuffer commands, Recorded& recorded, VkPipeline pipeline, bool indexed)
{
    // Has to precede the comparisons below, which are only valid if recorded describes this very
    // command buffer.
    Track(recorded, commands);
    if (pipeline != recorded.pipeline) {
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        recorded.pipeline = pipeline;
    }
    BindVertexBuffers(commands, recorded);
    if (indexed)
        BindIndexBuffer(commands, recorded);
    PushConstantBuffers(commands, recorded);
}

void Context::BindIndexBuffer(VkCommandBuffer commands, Recorded& recorded)
{
    // Requires an index buffer to be bound: m_indexBuffer is used without a null test. The slice's
    // offset is part of the comparison, as renamed slices can share one VkBuffer.
    const Slice& current = m_indexBuffer->Current();
    const VkDeviceSize offset = current.offset + m_indexOffset;
    if (current.buffer != recorded.indexBuffer || offset != recorded.indexOffset ||
        m_indexType != recorded.indexType) {
        vkCmdBindIndexBuffer(commands, current.buffer, offset, m_indexType);
        recorded.indexBuffer = current.buffer;
        recorded.indexOffset = offset;
        recorded.indexType = m_indexType;
    }
}

void Context::BindVertexBuffers(VkCommandBuffer commands, Recorded& recorded)
{
    // Buffers are read where they are now: a Map or update since the last
    // draw renamed them.
    for (std::uint32_t slot = 0; slot < kVertexSlots; ++slot) {
        const VertexBinding& binding = m_vertexBuffers[slot];
        // An unbound slot is skipped, and what the command buffer already has there is left in
        // place.
        if (!binding.storage)
            continue;
        const Slice& current = binding.storage->Current();
        const VkDeviceSize offset = current.offset + binding.offset;
        if (current.buffer == recorded.vertexBuffers[slot] && offset == recorded.vertexOffsets[slot] &&
            binding.stride == recorded.vertexStrides[slot])
            continue;
        const VkDeviceSize stride = binding.stride;
        vkCmdBindVertexBuffers2(commands, slot, 1, &current.buffer, &offset, nullptr, &stride);
        recorded.vertexBuffers[slot] = current.buffer;
        recorded.vertexOffsets[slot] = offset;
        recorded.vertexStrides[slot] = stride;
    }
}

// Constant buffers go to the geometry stage only, so nothing is pushed without a geometry shader.
// Changed slots are packed at the front of the arrays: if only slots 0 and 3 changed, count ends
// at 2 and one push carries both. Bindings not named in a push keep their earlier descriptors.
void Context::PushConstantBuffers(VkCommandBuffer commands, Recorded& recorded)
{
    std::array<VkDescriptorBufferInfo, kSlotsPerStage> infos{};
    std::array<VkWriteDescriptorSet, kSlotsPerStage> writes{};
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < kSlotsPerStage; ++slot) {
        const ConstantBinding& binding = m_constants[slot];
        if (!binding.storage || !m_geometry.module)
            continue;
        const Slice& current = binding.storage->Current();
        if (current.buffer == recorded.constants[slot] && current.offset == recorded.constantOffsets[slot])
            continue;
        infos[count] = VkDescriptorBufferInfo{current.buffer, current.offset, binding.size};
        writes[count] = VkWriteDescriptorSet{
            .sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
            .dstBinding = GeometryBinding(slot),
            .descriptorCount = 1,
            .descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
            .pBufferInfo = &infos[count],
        };
        recorded.constants[slot] = current.buffer;
        recorded.constantOffsets[slot] = current.offset;
        ++count;
    }
    if (count)
        m_core.PushDescriptors()(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, m_core.PipelineLayout(), 0, count,
                                 writes.data());
}

Target* Context::RecordResolve(VkCommandBuffer commands, Target& backBuffer, const VkRect2D& area)
{
    // A back buffer with no resolve target is its own result, and then only a pending clear calls
    // for the empty rendering.
    Target* resolved = backBuffer.ResolveTarget() ? backBuffer.ResolveTarget() : &backBuffer;
    // A clear still waiting, or (multisampled) contents no rendering has
    // resolved yet: an empty rendering applies the clear and resolves.
    if (backBuffer.HasPendingClear() || (&backBuffer != resolved && !backBuffer.Resolved())) {
        BeginRendering(commands, &backBuffer, nullptr, RenderingOptions{.area = area});
        vk::EndRendering(commands, &backBuffer, true);
    }
    return resolved;
}

void Context::RecordReadback(VkCommandBuffer commands, Target& image, const HostBuffer& readback,
                             const VkRect2D& area)
{
    image.Transition(commands, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    // The storage mirrors the whole image, so the pixels outside the area
    // keep what earlier frames put there.
    const std::uint32_t width = image.Extent().width;
    // Rows are tightly packed at 4 bytes a pixel: with width 800 and an area at (10, 2), the copy
    // starts at (2 * 800 + 10) * 4 = 6440. The row is widened to VkDeviceSize first so that the
    // product is computed in 64 bits.
    const VkBufferImageCopy region{
        .bufferOffset = (VkDeviceSize{static_cast<std::uint32_t>(area.offset.y)} * width +
                         static_cast<std::uint32_t>(area.offset.x)) *
                        4,
        .bufferRowLength = width,
        .imageSubresource = {.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT, .layerCount = 1},
        .imageOffset = {area.offset.x, area.offset.y, 0},
        .imageExtent = {area.extent.width, area.extent.height, 1},
    };
    vkCmdCopyImageToBuffer(commands, image.Image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback.buffer.Get(), 1,
                           &region);
    // Makes the copied bytes visible to host reads; waiting for the submission alone does not do
    // that.
    RecordHostReadBarrier(commands, VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT);
}

VkRect2D Context::PresentFrame(FrameBounds& bounds, Target& backBuffer, const HostBuffer& readback)
{
    const VkCommandBuffer commands = m_core.Commands();
    // Goes first because it records the frame's deferred rendering, whose results the resolve and
    // the copy read.
    VkRect2D area = bounds.Present(commands);
    // Closing the frame's rendering can fail like any recording.
    if (FAILED(m_core.RemovedReason()))
        return VkRect2D{};
    // A zero-width area here stands for the whole back buffer, so an empty return value is left to
    // signal a removed device.
    if (!area.extent.width)
        area = VkRect2D{{0, 0}, backBuffer.Extent()};
    RecordReadback(commands, *RecordResolve(commands, backBuffer, area), readback, area);
    // The wait only covers work already submitted, so the submission has to come before it.
    m_core.Submit();
    // The window needs the pixels now; the display is never waited for.
    m_core.Frames().WaitForSubmitted();
    return area;
}

} // namespace d3d11::vk
