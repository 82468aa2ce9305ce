#include "platform/d3d11/DeviceContext.h"

#include "platform/d3d11/Entry.h"
#include "platform/d3d11/Formats.h"
#include "platform/d3d11/Rendering.h"
#include "platform/d3d11/vk/Error.h"

#include <algorithm>
#include <cstring>

namespace d3d11 {

namespace {

VkPrimitiveTopology VulkanTopology(D3D11_PRIMITIVE_TOPOLOGY topology)
{
    switch (topology) {
    case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    case D3D11_PRIMITIVE_TOPOLOGY_LINELIST: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    default: return VK_PRIMITIVE_TOPOLOGY_MAX_ENUM;
    }
}

// The primitives count vertices or indices make, at most, and the vertices
// transform feedback writes for each.
std::uint64_t Primitives(VkPrimitiveTopology topology, std::uint32_t count)
{
    switch (topology) {
    case VK_PRIMITIVE_TOPOLOGY_POINT_LIST: return count;
    case VK_PRIMITIVE_TOPOLOGY_LINE_LIST: return count / 2;
    case VK_PRIMITIVE_TOPOLOGY_LINE_STRIP: return count > 1 ? count - 1 : 0;
    case VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST: return count / 3;
    case VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP: return count > 2 ? count - 2 : 0;
    default: return 0;
    }
}

std::uint32_t VerticesPerPrimitive(VkPrimitiveTopology topology)
{
    switch (topology) {
    case VK_PRIMITIVE_TOPOLOGY_POINT_LIST: return 1;
    case VK_PRIMITIVE_TOPOLOGY_LINE_LIST:
    case VK_PRIMITIVE_TOPOLOGY_LINE_STRIP: return 2;
    default: return 3;
    }
}

// The layer's own object behind an interface pointer, or null for an object
// that did not come from this layer.
template <class T, class Interface>
T* Implementation(Interface* object)
{
    return dynamic_cast<T*>(object);
}

} // namespace

DeviceContext::DeviceContext(IUnknown& owner, std::shared_ptr<vk::Core> core)
    : m_owner(owner), m_core(std::move(core))
{
    m_core->SetRenderingOwner(this);
}

DeviceContext::~DeviceContext()
{
    EndRendering();
    m_core->SetRenderingOwner(nullptr);
    ClearBindings();
}

HRESULT DeviceContext::QueryInterface(REFIID, void** ppvObject)
{
    if (ppvObject)
        *ppvObject = nullptr;
    return E_NOINTERFACE;
}

void DeviceContext::ClearBindings()
{
    m_renderTarget.Reset();
    m_depthStencil.Reset();
    m_inputLayout.Reset();
    m_vertexShader.Reset();
    m_geometryShader.Reset();
    m_pixelShader.Reset();
    for (auto& constant : m_geometryConstants)
        constant.Reset();
    for (auto& binding : m_vertexBuffers)
        binding.buffer.Reset();
    m_indexBuffer.Reset();
}

void DeviceContext::EndRendering() noexcept
{
    if (!m_rendering)
        return;
    if (m_bounds)
        m_bounds->CloseRendering();
    else
        d3d11::EndRendering(m_rendering, m_renderTarget ? m_renderTarget->Texture() : nullptr, true);
    m_rendering = VK_NULL_HANDLE;
    m_bounds = nullptr;
}

void DeviceContext::OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                                       ID3D11DepthStencilView* pDepthStencilView)
{
    Entry(*m_core, [&] {
        auto* renderTarget =
            NumViews > 0 && ppRenderTargetViews ? Implementation<RenderTargetView>(ppRenderTargetViews[0]) : nullptr;
        auto* depthStencil = Implementation<DepthStencilView>(pDepthStencilView);
        if (renderTarget == m_renderTarget.Get() && depthStencil == m_depthStencil.Get())
            return;
        EndRendering();
        m_renderTarget.Reset(renderTarget);
        m_depthStencil.Reset(depthStencil);
    });
}

void DeviceContext::RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports)
{
    Entry(*m_core, [&] {
        m_hasViewport = NumViewports > 0 && pViewports;
        if (m_hasViewport)
            m_viewport = pViewports[0];
        m_recorded.viewport = false;
    });
}

void DeviceContext::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology)
{
    Entry(*m_core, [&] {
        m_topology = VulkanTopology(Topology);
    });
}

void DeviceContext::IASetInputLayout(ID3D11InputLayout* pInputLayout)
{
    Entry(*m_core, [&] {
        m_inputLayout.Reset(Implementation<InputLayout>(pInputLayout));
    });
}

void DeviceContext::VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const*, UINT)
{
    Entry(*m_core, [&] {
        m_vertexShader.Reset(Implementation<VertexShader>(pVertexShader));
    });
}

void DeviceContext::GSSetShader(ID3D11GeometryShader* pShader, ID3D11ClassInstance* const*, UINT)
{
    Entry(*m_core, [&] {
        m_geometryShader.Reset(Implementation<GeometryShader>(pShader));
    });
}

void DeviceContext::PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const*, UINT)
{
    Entry(*m_core, [&] {
        m_pixelShader.Reset(Implementation<PixelShader>(pPixelShader));
    });
}

void DeviceContext::GSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers)
{
    Entry(*m_core, [&] {
        for (UINT i = 0; i < NumBuffers && StartSlot + i < m_geometryConstants.size(); ++i) {
            auto* buffer = ppConstantBuffers ? Implementation<Buffer>(ppConstantBuffers[i]) : nullptr;
            if (buffer && !(buffer->Desc().BindFlags & D3D11_BIND_CONSTANT_BUFFER))
                buffer = nullptr;
            m_geometryConstants[StartSlot + i].Reset(buffer);
        }
    });
}

void DeviceContext::IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                                       const UINT* pStrides, const UINT* pOffsets)
{
    Entry(*m_core, [&] {
        for (UINT i = 0; i < NumBuffers && StartSlot + i < kVertexSlots; ++i) {
            VertexBinding& binding = m_vertexBuffers[StartSlot + i];
            auto* buffer = ppVertexBuffers ? Implementation<Buffer>(ppVertexBuffers[i]) : nullptr;
            if (buffer && !(buffer->Desc().BindFlags & D3D11_BIND_VERTEX_BUFFER))
                buffer = nullptr;
            binding.buffer.Reset(buffer);
            binding.stride = pStrides ? pStrides[i] : 0;
            binding.offset = pOffsets ? pOffsets[i] : 0;
        }
    });
}

void DeviceContext::IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset)
{
    Entry(*m_core, [&] {
        auto* buffer = Implementation<Buffer>(pIndexBuffer);
        if (buffer && !(buffer->Desc().BindFlags & D3D11_BIND_INDEX_BUFFER))
            buffer = nullptr;
        m_indexBuffer.Reset(buffer);
        m_indexType = Format == DXGI_FORMAT_R16_UINT ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_MAX_ENUM;
        m_indexOffset = Offset;
    });
}

void DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4])
{
    Entry(*m_core, [&] {
        auto* view = Implementation<RenderTargetView>(pRenderTargetView);
        if (!view || !ColorRGBA)
            return;
        VkClearValue value{};
        std::memcpy(value.color.float32, ColorRGBA, sizeof value.color.float32);
        Clear(*view->Texture(), m_renderTarget ? m_renderTarget->Texture() : nullptr, VK_IMAGE_ASPECT_COLOR_BIT, value);
    });
}

void DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                                          UINT8 Stencil)
{
    Entry(*m_core, [&] {
        auto* view = Implementation<DepthStencilView>(pDepthStencilView);
        if (!view || !(ClearFlags & (D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL)))
            return;
        // No state of this layer ever reads the stencil, so a depth clear clears
        // it too: the picture is the same, and clearing both aspects together
        // costs lavapipe far less than keeping one.
        VkClearValue value{};
        value.depthStencil = {Depth, Stencil};
        Clear(*view->Texture(), m_depthStencil ? m_depthStencil->Texture() : nullptr,
              VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT, value);
    });
}

void DeviceContext::Clear(Texture2D& texture, const Texture2D* bound, VkImageAspectFlags aspects,
                          const VkClearValue& value)
{
    // Another view of the texture being rendered counts as the same target:
    // a clear must land between the draws around it, and there it is not
    // where the frame's damage looks.
    if (m_rendering && &texture == bound) {
        const VkClearAttachment attachment{.aspectMask = aspects, .colorAttachment = 0, .clearValue = value};
        const VkClearRect rect{.rect = m_renderArea, .baseArrayLayer = 0, .layerCount = 1};
        vkCmdClearAttachments(m_rendering, 1, &attachment, 1, &rect);
        if (m_bounds)
            m_bounds->Lose(WholeFrameReason::ClearInFrame);
    } else {
        // Cheapest as the load of the texture's next rendering.
        texture.SetPendingClear(value);
    }
}

void DeviceContext::UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
                                      const void* pSrcData, UINT, UINT)
{
    Entry(*m_core, [&] {
        auto* buffer = Implementation<Buffer>(pDstResource);
        if (!buffer || DstSubresource != 0 || !pSrcData || buffer->Desc().Usage != D3D11_USAGE_DEFAULT)
            return;
        const UINT size = buffer->Desc().ByteWidth;
        if (pDstBox && (pDstBox->left >= pDstBox->right || pDstBox->right > size))
            return;
        const std::byte* previous = buffer->Current().data;
        std::byte* fresh = buffer->Rename().data;
        if (pDstBox) {
            // The part outside the box keeps its contents.
            std::memcpy(fresh, previous, size);
            std::memcpy(fresh + pDstBox->left, pSrcData, pDstBox->right - pDstBox->left);
        } else {
            std::memcpy(fresh, pSrcData, size);
        }
    });
}

HRESULT DeviceContext::Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT,
                           D3D11_MAPPED_SUBRESOURCE* pMappedResource)
{
    return Entry([&]() -> HRESULT {
        if (pMappedResource)
            *pMappedResource = D3D11_MAPPED_SUBRESOURCE{};
        auto* buffer = Implementation<Buffer>(pResource);
        if (!buffer || Subresource != 0 || !pMappedResource || buffer->Desc().Usage != D3D11_USAGE_DYNAMIC)
            return E_INVALIDARG;
        if (MapType != D3D11_MAP_WRITE_DISCARD)
            return E_INVALIDARG;
        pMappedResource->pData = buffer->Rename().data;
        pMappedResource->RowPitch = buffer->Desc().ByteWidth;
        pMappedResource->DepthPitch = buffer->Desc().ByteWidth;
        return S_OK;
    });
}

void DeviceContext::Unmap(ID3D11Resource*, UINT)
{
    // The storage is coherent and was current from Map on: nothing to do.
}

void DeviceContext::Track(Recorded& recorded, VkCommandBuffer commands) const
{
    const std::uint64_t submission = m_core->Frames().Recording();
    if (recorded.commands != commands || recorded.submission != submission) {
        recorded = Recorded{};
        recorded.commands = commands;
        recorded.submission = submission;
    }
}

bool DeviceContext::PrepareDraw(VkCommandBuffer& commands, bool indexed, vk::PipelineState& state)
{
    Texture2D* color = m_renderTarget ? m_renderTarget->Texture() : nullptr;
    Texture2D* depth = m_depthStencil ? m_depthStencil->Texture() : nullptr;
    if (!m_vertexShader || !m_inputLayout || (!color && !depth) || m_topology == VK_PRIMITIVE_TOPOLOGY_MAX_ENUM)
        return false;
    if (!m_hasViewport || !(m_viewport.Width > 0.0f) || !(m_viewport.Height > 0.0f))
        return false;
    if (color && depth && (color->Samples() != depth->Samples()))
        return false;
    if (indexed && (!m_indexBuffer || m_indexType == VK_INDEX_TYPE_MAX_ENUM))
        return false;

    state = vk::PipelineState{
        .vertex = m_vertexShader->Module(),
        .geometry = m_geometryShader ? m_geometryShader->Module() : vk::StageModule{},
        .pixel = m_pixelShader ? m_pixelShader->Module() : vk::StageModule{},
        .input = m_inputLayout->Input(),
        .topology = m_topology,
        .colorFormat = color ? color->Format() : VK_FORMAT_UNDEFINED,
        .depthFormat = depth ? depth->Format() : VK_FORMAT_UNDEFINED,
        .samples = color ? color->Samples() : depth->Samples(),
    };
    const VkPipeline pipeline = m_core->Pipelines().Get(m_core->PipelineLayout(), state);
    if (!pipeline)
        return false;
    if (!m_rendering) {
        // On a back buffer whose frames are bounded, the rendering is
        // recorded apart and opened at Present, on the frame's damage.
        FrameBounds* bounds = color ? color->Bounds() : nullptr;
        const VkCommandBuffer deferred = bounds ? bounds->OpenRendering(*color, depth) : VK_NULL_HANDLE;
        if (deferred) {
            // Begun afresh: nothing is bound in it yet.
            m_recorded = Recorded{};
            m_rendering = deferred;
            m_bounds = bounds;
            m_renderArea = VkRect2D{{0, 0}, color->Extent()};
        } else {
            m_rendering = m_core->Commands();
            m_renderArea = BeginRendering(m_rendering, color, depth);
        }
        m_recorded.viewport = false;
    }
    commands = m_rendering;
    BindDrawState(commands, m_recorded, pipeline, indexed);
    if (!m_recorded.viewport) {
        // Direct3D's clip space has y up: a viewport of negative height,
        // anchored at its bottom edge, flips it as Direct3D does.
        const VkViewport viewport{
            .x = m_viewport.TopLeftX,
            .y = m_viewport.TopLeftY + m_viewport.Height,
            .width = m_viewport.Width,
            .height = -m_viewport.Height,
            .minDepth = m_viewport.MinDepth,
            .maxDepth = m_viewport.MaxDepth,
        };
        vkCmdSetViewport(commands, 0, 1, &viewport);
        // Direct3D's default rasterizer state has no scissor test.
        vkCmdSetScissor(commands, 0, 1, &m_renderArea);
        m_recorded.viewport = true;
    }
    return true;
}

void DeviceContext::CaptureDraw(FrameBounds& bounds, vk::PipelineState state, const DrawCall& draw)
{
    state.capture = true;
    const VkPipeline pipeline = m_core->Pipelines().Get(m_core->PipelineLayout(), state);
    const std::uint32_t perPrimitive =
        m_geometryShader ? m_geometryShader->Module().info->capturedPerInput : VerticesPerPrimitive(m_topology);
    const vk::TransformFeedback* feedback = m_core->TransformFeedback();
    FrameBounds::Capture capture;
    if (!feedback || !pipeline || perPrimitive == 0) {
        bounds.Lose(WholeFrameReason::ShaderNotFollowed);
        return;
    }
    if (!bounds.BeginCapture(Primitives(m_topology, draw.count) * perPrimitive, m_viewport, capture))
        return;
    const VkCommandBuffer commands = capture.commands;
    if (capture.fresh)
        m_captured = Recorded{};
    BindDrawState(commands, m_captured, pipeline, draw.indexed);
    feedback->bindBuffers(commands, 0, 1, &capture.buffer, &capture.offset, &capture.size);
    feedback->begin(commands, 0, 0, nullptr, nullptr);
    if (draw.indexed)
        vkCmdDrawIndexed(commands, draw.count, 1, draw.first, draw.base, 0);
    else
        vkCmdDraw(commands, draw.count, 1, draw.first, 0);
    feedback->end(commands, 0, 1, &capture.counter, &capture.counterOffset);
}

void DeviceContext::BindDrawState(VkCommandBuffer commands, Recorded& recorded, VkPipeline pipeline, bool indexed)
{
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

void DeviceContext::BindIndexBuffer(VkCommandBuffer commands, Recorded& recorded)
{
    const vk::Slice& current = m_indexBuffer->Current();
    const VkDeviceSize offset = current.offset + m_indexOffset;
    if (current.buffer != recorded.indexBuffer || offset != recorded.indexOffset ||
        m_indexType != recorded.indexType) {
        vkCmdBindIndexBuffer(commands, current.buffer, offset, m_indexType);
        recorded.indexBuffer = current.buffer;
        recorded.indexOffset = offset;
        recorded.indexType = m_indexType;
    }
}

void DeviceContext::BindVertexBuffers(VkCommandBuffer commands, Recorded& recorded)
{
    // Buffers are read where they are now: a Map or update since the last
    // draw renamed them.
    for (UINT slot = 0; slot < kVertexSlots; ++slot) {
        const VertexBinding& binding = m_vertexBuffers[slot];
        if (!binding.buffer)
            continue;
        const vk::Slice& current = binding.buffer->Current();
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

void DeviceContext::PushConstantBuffers(VkCommandBuffer commands, Recorded& recorded)
{
    std::array<VkDescriptorBufferInfo, vk::kSlotsPerStage> infos{};
    std::array<VkWriteDescriptorSet, vk::kSlotsPerStage> writes{};
    std::uint32_t count = 0;
    for (std::uint32_t slot = 0; slot < vk::kSlotsPerStage; ++slot) {
        const Ref<Buffer>& buffer = m_geometryConstants[slot];
        if (!buffer || !m_geometryShader)
            continue;
        const vk::Slice& current = buffer->Current();
        if (current.buffer == recorded.constants[slot] && current.offset == recorded.constantOffsets[slot])
            continue;
        infos[count] = VkDescriptorBufferInfo{current.buffer, current.offset, buffer->Desc().ByteWidth};
        writes[count] = VkWriteDescriptorSet{
            .sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET,
            .dstBinding = vk::GeometryBinding(slot),
            .descriptorCount = 1,
            .descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
            .pBufferInfo = &infos[count],
        };
        recorded.constants[slot] = current.buffer;
        recorded.constantOffsets[slot] = current.offset;
        ++count;
    }
    if (count)
        m_core->PushDescriptors()(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, m_core->PipelineLayout(), 0, count,
                                  writes.data());
}

void DeviceContext::RecordDraw(const DrawCall& draw)
{
    VkCommandBuffer commands = VK_NULL_HANDLE;
    vk::PipelineState state;
    if (!draw.count || !PrepareDraw(commands, draw.indexed, state))
        return;
    if (draw.indexed)
        vkCmdDrawIndexed(commands, draw.count, 1, draw.first, draw.base, 0);
    else
        vkCmdDraw(commands, draw.count, 1, draw.first, 0);
    if (m_bounds)
        CaptureDraw(*m_bounds, state, draw);
}

void DeviceContext::DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation)
{
    Entry(*m_core, [&] {
        RecordDraw(DrawCall{IndexCount, StartIndexLocation, BaseVertexLocation, true});
    });
}

void DeviceContext::Draw(UINT VertexCount, UINT StartVertexLocation)
{
    Entry(*m_core, [&] {
        RecordDraw(DrawCall{VertexCount, StartVertexLocation, 0, false});
    });
}

} // namespace d3d11
