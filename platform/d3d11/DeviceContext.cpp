/*
 * Turns Direct3D context calls into calls on the Vulkan backend. Each set call casts the interface
 * pointer to the layer's own class, keeps a reference in a member and passes the Vulkan side of
 * the object to the backend. The members keep bound objects alive and let RecordDraw decide
 * whether a draw can produce anything before the backend sees it. Buffer updates take another
 * route: they rename the buffer's storage, so bindings need not be set again and earlier draws
 * keep their data.
 */
#include "platform/d3d11/DeviceContext.h"

#include "platform/d3d11/Entry.h"

#include <cstring>

namespace d3d11 {

namespace {

// Topologies outside these five, the undefined one included, become
// VK_PRIMITIVE_TOPOLOGY_MAX_ENUM, which serves as the mark for "cannot draw".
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

// The layer's own object behind an interface pointer, or null for an object
// that did not come from this layer.
template <class T, class Interface>
T* Implementation(Interface* object)
{
    // A null pointer also comes out as null, so callers treat unbinding and foreign objects alike.
    return dynamic_cast<T*>(object);
}

} // namespace

// The owner is kept as a plain reference without AddRef: the device owns the context, and a
// counted reference back would keep both alive for good.
DeviceContext::DeviceContext(IUnknown& owner, std::shared_ptr<vk::Core> core)
    : m_owner(owner), m_core(std::move(core))
{
}

DeviceContext::~DeviceContext()
{
    // The backend lets go of everything before the bindings go.
    Backend().Unbind();
    // Releasing a binding may destroy the object, which is why the backend must have dropped its
    // pointers by now.
    ClearBindings();
}

// Every request is refused, whatever interface it names.
HRESULT DeviceContext::QueryInterface(REFIID, void** ppvObject)
{
    if (ppvObject)
        *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// Touches only the references, not the backend, so the backend has to be unbound before this runs.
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
    for (auto& buffer : m_vertexBuffers)
        buffer.Reset();
    m_indexBuffer.Reset();
}

// Only the first render target counts; further views in the array are ignored. No views at all
// unbinds the colour target.
void DeviceContext::OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                                       ID3D11DepthStencilView* pDepthStencilView)
{
    Entry(*m_core, [&] {
        auto* renderTarget =
            NumViews > 0 && ppRenderTargetViews ? Implementation<RenderTargetView>(ppRenderTargetViews[0]) : nullptr;
        auto* depthStencil = Implementation<DepthStencilView>(pDepthStencilView);
        // Setting the same pair again is skipped, so it does not interrupt the rendering in
        // progress.
        if (renderTarget == m_renderTarget.Get() && depthStencil == m_depthStencil.Get())
            return;
        // The backend ends its rendering on the old targets while they are
        // still held, as Direct3D ends it on any change of views.
        Backend().SetTargets(renderTarget ? &renderTarget->Texture()->Target() : nullptr,
                             depthStencil ? &depthStencil->Texture()->Target() : nullptr);
        // From here the old views may be destroyed, as the backend has already moved to the new
        // ones.
        m_renderTarget.Reset(renderTarget);
        m_depthStencil.Reset(depthStencil);
    });
}

void DeviceContext::RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports)
{
    Entry(*m_core, [&] {
        // An empty viewport is remembered as none. Its values still go to the backend below, but
        // RecordDraw holds back draws until a viewport with positive width and height is set.
        m_hasViewport = NumViewports > 0 && pViewports && pViewports[0].Width > 0.0f && pViewports[0].Height > 0.0f;
        if (NumViewports > 0 && pViewports) {
            const D3D11_VIEWPORT& viewport = pViewports[0];
            Backend().SetViewport(vk::Viewport{viewport.TopLeftX, viewport.TopLeftY, viewport.Width, viewport.Height,
                                               viewport.MinDepth, viewport.MaxDepth});
        }
    });
}

void DeviceContext::IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology)
{
    Entry(*m_core, [&] {
        // An unsupported topology is stored too, so that it stops later draws instead of leaving
        // the previous one in force.
        m_topology = VulkanTopology(Topology);
        Backend().SetTopology(m_topology);
    });
}

void DeviceContext::IASetInputLayout(ID3D11InputLayout* pInputLayout)
{
    Entry(*m_core, [&] {
        m_inputLayout.Reset(Implementation<InputLayout>(pInputLayout));
        // With no layout the backend gets an empty vertex input, and RecordDraw drops draws until
        // one is bound.
        Backend().SetInput(m_inputLayout ? m_inputLayout->Input() : vk::VertexInput{});
    });
}

void DeviceContext::VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const*, UINT)
{
    Entry(*m_core, [&] {
        // The reference keeps the shader, and with it the module given to the backend, alive while
        // it is bound.
        m_vertexShader.Reset(Implementation<VertexShader>(pVertexShader));
        Backend().SetShader(vk::Stage::Vertex, m_vertexShader ? m_vertexShader->Module() : vk::StageModule{});
    });
}

void DeviceContext::GSSetShader(ID3D11GeometryShader* pShader, ID3D11ClassInstance* const*, UINT)
{
    Entry(*m_core, [&] {
        m_geometryShader.Reset(Implementation<GeometryShader>(pShader));
        // An empty module removes the geometry stage; draws go on without it.
        Backend().SetShader(vk::Stage::Geometry, m_geometryShader ? m_geometryShader->Module() : vk::StageModule{});
    });
}

void DeviceContext::PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const*, UINT)
{
    Entry(*m_core, [&] {
        m_pixelShader.Reset(Implementation<PixelShader>(pPixelShader));
        // Drawing without a pixel shader is allowed as well, for instance to fill only the depth
        // buffer.
        Backend().SetShader(vk::Stage::Pixel, m_pixelShader ? m_pixelShader->Module() : vk::StageModule{});
    });
}

void DeviceContext::GSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers)
{
    Entry(*m_core, [&] {
        // Slots past the end of the array are dropped silently, while those before it are still
        // set.
        for (UINT i = 0; i < NumBuffers && StartSlot + i < m_geometryConstants.size(); ++i) {
            auto* buffer = ppConstantBuffers ? Implementation<Buffer>(ppConstantBuffers[i]) : nullptr;
            // A buffer made without the constant bind flag was not given uniform alignment or the
            // 16-byte size check, so it is treated as null.
            if (buffer && !(buffer->Desc().BindFlags & D3D11_BIND_CONSTANT_BUFFER))
                buffer = nullptr;
            m_geometryConstants[StartSlot + i].Reset(buffer);
            // The backend gets the storage object, not the current slice. A later Map or
            // UpdateSubresource therefore needs no new binding.
            Backend().SetConstantBuffer(StartSlot + i, buffer ? buffer->Storage() : nullptr,
                                        buffer ? buffer->Desc().ByteWidth : 0);
        }
    });
}

void DeviceContext::IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                                       const UINT* pStrides, const UINT* pOffsets)
{
    Entry(*m_core, [&] {
        // Entry i of each array belongs to slot StartSlot + i: with StartSlot 1, the first buffer,
        // stride and offset go to slot 1.
        for (UINT i = 0; i < NumBuffers && StartSlot + i < kVertexSlots; ++i) {
            auto* buffer = ppVertexBuffers ? Implementation<Buffer>(ppVertexBuffers[i]) : nullptr;
            if (buffer && !(buffer->Desc().BindFlags & D3D11_BIND_VERTEX_BUFFER))
                buffer = nullptr;
            m_vertexBuffers[StartSlot + i].Reset(buffer);
            // Missing stride or offset arrays count as zeros.
            Backend().SetVertexBuffer(StartSlot + i, buffer ? buffer->Storage() : nullptr, pStrides ? pStrides[i] : 0,
                                      pOffsets ? pOffsets[i] : 0);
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
        // Only 16-bit indices are supported. Another format is stored as a mark that makes
        // RecordDraw skip indexed draws, while plain draws are unaffected.
        m_indexType = Format == DXGI_FORMAT_R16_UINT ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_MAX_ENUM;
        Backend().SetIndexBuffer(buffer ? buffer->Storage() : nullptr, m_indexType, Offset);
    });
}

void DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4])
{
    Entry(*m_core, [&] {
        auto* view = Implementation<RenderTargetView>(pRenderTargetView);
        // The view need not be bound: the clear goes to the texture behind the view that was
        // passed.
        if (!view || !ColorRGBA)
            return;
        VkClearValue value{};
        // Copies all four floats, 16 bytes, in the same red, green, blue, alpha order.
        std::memcpy(value.color.float32, ColorRGBA, sizeof value.color.float32);
        Backend().Clear(view->Texture()->Target(), VK_IMAGE_ASPECT_COLOR_BIT, value);
    });
}

void DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                                          UINT8 Stencil)
{
    Entry(*m_core, [&] {
        auto* view = Implementation<DepthStencilView>(pDepthStencilView);
        // A call with neither flag set clears nothing.
        if (!view || !(ClearFlags & (D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL)))
            return;
        // No state of this layer ever reads the stencil, so a depth clear clears
        // it too: the picture is the same, and clearing both aspects together
        // costs lavapipe far less than keeping one.
        VkClearValue value{};
        value.depthStencil = {Depth, Stencil};
        Backend().Clear(view->Texture()->Target(), VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT, value);
    });
}

// Only default-usage buffers are updated this way. The pitches are unnamed because a buffer has a
// single row.
void DeviceContext::UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
                                      const void* pSrcData, UINT, UINT)
{
    Entry(*m_core, [&] {
        auto* buffer = Implementation<Buffer>(pDstResource);
        if (!buffer || DstSubresource != 0 || !pSrcData || buffer->Desc().Usage != D3D11_USAGE_DEFAULT)
            return;
        const UINT size = buffer->Desc().ByteWidth;
        // An empty or reversed box, or one that ends past the buffer, leaves the contents as they
        // were and takes no new slice.
        if (pDstBox && (pDstBox->left >= pDstBox->right || pDstBox->right > size))
            return;
        // Must be read before Rename, after which Current() means the fresh slice. The old slice
        // stays readable for the copy below.
        const std::byte* previous = buffer->Current().data;
        std::byte* fresh = buffer->Rename().data;
        if (pDstBox) {
            // The part outside the box keeps its contents.
            std::memcpy(fresh, previous, size);
            // Source data starts at the box, not at the buffer: with 64 bytes and a box from 16 to
            // 32, all 64 are carried over, then the first 16 source bytes replace bytes 16 to 31.
            std::memcpy(fresh + pDstBox->left, pSrcData, pDstBox->right - pDstBox->left);
        } else {
            std::memcpy(fresh, pSrcData, size);
        }
    });
}

// Maps dynamic buffers for write-discard only. The result is cleared first, so a failed call
// leaves a null data pointer.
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
        // Each Map moves to another slice and does not copy the old contents, so the caller has to
        // write every byte that later draws read.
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

// Both draw calls end here. A draw that lacks something it needs is dropped without an error, and
// the backend sees only complete ones.
void DeviceContext::RecordDraw(const vk::DrawCall& draw)
{
    // What Direct3D would draw nothing with.
    const Texture2D* color = m_renderTarget ? m_renderTarget->Texture() : nullptr;
    const Texture2D* depth = m_depthStencil ? m_depthStencil->Texture() : nullptr;
    // One target is enough, colour or depth. Pixel and geometry shaders are not asked for.
    if (!draw.count || !m_vertexShader || !m_inputLayout || (!color && !depth) ||
        m_topology == VK_PRIMITIVE_TOPOLOGY_MAX_ENUM || !m_hasViewport)
        return;
    // Both attachments must have the same number of samples: a 4-sample colour target with a
    // 1-sample depth buffer draws nothing.
    if (color && depth && color->Desc().SampleDesc.Count != depth->Desc().SampleDesc.Count)
        return;
    if (draw.indexed && (!m_indexBuffer || m_indexType == VK_INDEX_TYPE_MAX_ENUM))
        return;
    Backend().Draw(draw);
}

void DeviceContext::DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation)
{
    Entry(*m_core, [&] {
        // The base vertex is added to each index: arguments 6, 12 and 100 read six indices from
        // position 12 and fetch vertices at index + 100.
        RecordDraw(vk::DrawCall{IndexCount, StartIndexLocation, BaseVertexLocation, true});
    });
}

void DeviceContext::Draw(UINT VertexCount, UINT StartVertexLocation)
{
    Entry(*m_core, [&] {
        // Without indices the second value is the first vertex, and the base vertex stays 0.
        RecordDraw(vk::DrawCall{VertexCount, StartVertexLocation, 0, false});
    });
}

} // namespace d3d11
