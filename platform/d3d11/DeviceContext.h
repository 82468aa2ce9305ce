#pragma once
// The immediate context: keeps Direct3D's bindings and records the work into
// the device's current command buffer, which the swap chain submits at
// Present. A draw opens a rendering on the bound targets and keeps it open
// until the targets change or someone records outside it. A draw on a swap
// chain's back buffer is also recorded into the pre-pass that learns where
// the frame's draws reach, and the rendering itself is deferred to Present
// (FrameBounds). A call that returns nothing and
// fails removes the device: Present reports it.

#include "platform/d3d11/Buffer.h"
#include "platform/d3d11/FrameBounds.h"
#include "platform/d3d11/InputLayout.h"
#include "platform/d3d11/Shader.h"
#include "platform/d3d11/View.h"

#include <array>
#include <memory>

namespace d3d11 {

class DeviceContext final : public ID3D11DeviceContext, private vk::RenderingOwner {
public:
    // owner is the device: the context shares its reference count.
    DeviceContext(IUnknown& owner, std::shared_ptr<vk::Core> core);
    ~DeviceContext() override;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return m_owner.AddRef(); }
    ULONG Release() override { return m_owner.Release(); }

    void OMSetRenderTargets(UINT NumViews, ID3D11RenderTargetView* const* ppRenderTargetViews,
                            ID3D11DepthStencilView* pDepthStencilView) override;
    void RSSetViewports(UINT NumViewports, const D3D11_VIEWPORT* pViewports) override;
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY Topology) override;
    void IASetInputLayout(ID3D11InputLayout* pInputLayout) override;
    void VSSetShader(ID3D11VertexShader* pVertexShader, ID3D11ClassInstance* const* ppClassInstances,
                     UINT NumClassInstances) override;
    void GSSetShader(ID3D11GeometryShader* pShader, ID3D11ClassInstance* const* ppClassInstances,
                     UINT NumClassInstances) override;
    void PSSetShader(ID3D11PixelShader* pPixelShader, ID3D11ClassInstance* const* ppClassInstances,
                     UINT NumClassInstances) override;
    void GSSetConstantBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppConstantBuffers) override;
    void IASetVertexBuffers(UINT StartSlot, UINT NumBuffers, ID3D11Buffer* const* ppVertexBuffers,
                            const UINT* pStrides, const UINT* pOffsets) override;
    void IASetIndexBuffer(ID3D11Buffer* pIndexBuffer, DXGI_FORMAT Format, UINT Offset) override;
    void ClearRenderTargetView(ID3D11RenderTargetView* pRenderTargetView, const FLOAT ColorRGBA[4]) override;
    void ClearDepthStencilView(ID3D11DepthStencilView* pDepthStencilView, UINT ClearFlags, FLOAT Depth,
                               UINT8 Stencil) override;
    void UpdateSubresource(ID3D11Resource* pDstResource, UINT DstSubresource, const D3D11_BOX* pDstBox,
                           const void* pSrcData, UINT SrcRowPitch, UINT SrcDepthPitch) override;
    HRESULT Map(ID3D11Resource* pResource, UINT Subresource, D3D11_MAP MapType, UINT MapFlags,
                D3D11_MAPPED_SUBRESOURCE* pMappedResource) override;
    void Unmap(ID3D11Resource* pResource, UINT Subresource) override;
    void DrawIndexed(UINT IndexCount, UINT StartIndexLocation, INT BaseVertexLocation) override;
    void Draw(UINT VertexCount, UINT StartVertexLocation) override;

private:
    static constexpr UINT kVertexSlots = 16;

    struct VertexBinding {
        Ref<Buffer> buffer;
        UINT stride = 0;
        UINT offset = 0;
    };
    // What a command buffer has bound, to skip repeating it.
    struct Recorded {
        VkCommandBuffer commands = VK_NULL_HANDLE;
        std::uint64_t submission = 0; // the submission whose command buffer this is
        VkPipeline pipeline = VK_NULL_HANDLE;
        bool viewport = false;
        std::array<VkBuffer, kVertexSlots> vertexBuffers{};
        std::array<VkDeviceSize, kVertexSlots> vertexOffsets{};
        std::array<VkDeviceSize, kVertexSlots> vertexStrides{};
        VkBuffer indexBuffer = VK_NULL_HANDLE;
        VkDeviceSize indexOffset = 0;
        VkIndexType indexType = VK_INDEX_TYPE_UINT16;
        std::array<VkBuffer, vk::kSlotsPerStage> constants{};
        std::array<VkDeviceSize, vk::kSlotsPerStage> constantOffsets{};
    };

    // A draw's count and where it starts.
    struct DrawCall {
        std::uint32_t count = 0;
        std::uint32_t first = 0;
        std::int32_t base = 0;
        bool indexed = false;
    };

    void EndRendering() noexcept override;
    // Records a draw, and its capture when its target's frame is bounded.
    void RecordDraw(const DrawCall& draw);
    // Records everything a draw needs; false when nothing can be drawn.
    bool PrepareDraw(VkCommandBuffer& commands, bool indexed, vk::PipelineState& state);
    // Records the draw's capture into the pre-pass of the back buffer's frame.
    void CaptureDraw(FrameBounds& bounds, vk::PipelineState state, const DrawCall& draw);
    // Starts recorded afresh when commands or the submission changed.
    void Track(Recorded& recorded, VkCommandBuffer commands) const;
    // Binds pipeline and the draw's buffers in commands, after Track, leaving
    // out what recorded says is bound there already.
    void BindDrawState(VkCommandBuffer commands, Recorded& recorded, VkPipeline pipeline, bool indexed);
    void BindVertexBuffers(VkCommandBuffer commands, Recorded& recorded);
    void BindIndexBuffer(VkCommandBuffer commands, Recorded& recorded);
    void PushConstantBuffers(VkCommandBuffer commands, Recorded& recorded);
    void ClearBindings();
    // Clears texture, whose view is bound at bound (or null) when it is a
    // target of the open rendering.
    void Clear(Texture2D& texture, const Texture2D* bound, VkImageAspectFlags aspects, const VkClearValue& value);

    IUnknown& m_owner;
    std::shared_ptr<vk::Core> m_core;
    LiveObject m_live;

    Ref<RenderTargetView> m_renderTarget;
    Ref<DepthStencilView> m_depthStencil;
    D3D11_VIEWPORT m_viewport{};
    bool m_hasViewport = false;
    VkPrimitiveTopology m_topology = VK_PRIMITIVE_TOPOLOGY_MAX_ENUM;
    Ref<InputLayout> m_inputLayout;
    Ref<VertexShader> m_vertexShader;
    Ref<GeometryShader> m_geometryShader;
    Ref<PixelShader> m_pixelShader;
    std::array<Ref<Buffer>, vk::kSlotsPerStage> m_geometryConstants;
    std::array<VertexBinding, kVertexSlots> m_vertexBuffers;
    Ref<Buffer> m_indexBuffer;
    VkIndexType m_indexType = VK_INDEX_TYPE_UINT16;
    UINT m_indexOffset = 0;

    VkCommandBuffer m_rendering = VK_NULL_HANDLE; // the command buffer with the open rendering
    VkRect2D m_renderArea{};
    FrameBounds* m_bounds = nullptr;              // the open rendering is deferred to Present by it
    Recorded m_recorded;
    Recorded m_captured;                          // the pre-pass's bindings
};

} // namespace d3d11
