#pragma once
// The immediate context: Direct3D's bindings with their rules and
// references. It holds what the program binds, refuses what Direct3D
// refuses, and hands the bindings to the backend's context (vk::Context),
// which records the work; a draw that cannot be drawn never reaches it. A
// call that returns nothing and fails removes the device: Present reports
// it.

#include "platform/d3d11/Buffer.h"
#include "platform/d3d11/InputLayout.h"
#include "platform/d3d11/Shader.h"
#include "platform/d3d11/View.h"

#include <array>
#include <memory>

namespace d3d11 {

class DeviceContext final : public ID3D11DeviceContext {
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
    static constexpr UINT kVertexSlots = vk::Context::kVertexSlots;

    // Hands a draw to the backend when the bindings can draw it.
    void RecordDraw(const vk::DrawCall& draw);
    void ClearBindings();

    vk::Context& Backend() { return m_core->Context(); }

    IUnknown& m_owner;
    std::shared_ptr<vk::Core> m_core;
    LiveObject m_live;

    Ref<RenderTargetView> m_renderTarget;
    Ref<DepthStencilView> m_depthStencil;
    bool m_hasViewport = false; // one with an area
    VkPrimitiveTopology m_topology = VK_PRIMITIVE_TOPOLOGY_MAX_ENUM;
    Ref<InputLayout> m_inputLayout;
    Ref<VertexShader> m_vertexShader;
    Ref<GeometryShader> m_geometryShader;
    Ref<PixelShader> m_pixelShader;
    std::array<Ref<Buffer>, vk::kSlotsPerStage> m_geometryConstants;
    std::array<Ref<Buffer>, kVertexSlots> m_vertexBuffers;
    Ref<Buffer> m_indexBuffer;
    VkIndexType m_indexType = VK_INDEX_TYPE_UINT16;
};

} // namespace d3d11
