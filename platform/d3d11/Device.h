/*
 * Ties the lifetime of three things together: the counted device, the context it owns and the core
 * both use. Create is the way in, since the constructor leaves the context unset; from then on the
 * context lives exactly as long as the device.
 */
#pragma once
// The Direct3D device: creates the layer's objects on its Vulkan core and
// owns the immediate context, which shares the device's reference count.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/DeviceContext.h"

#include <memory>

namespace d3d11 {

// Final, with a private destructor, so a device ends only through Release.
class Device final : public ComObject<ID3D11Device> {
public:
    // On success the caller owns the one reference; on failure the out pointer is left untouched.
    static HRESULT Create(std::shared_ptr<vk::Core> core, Device** device);

    // A borrowed pointer: no reference is added. Whoever hands it to the program must AddRef the
    // device first.
    DeviceContext* ImmediateContext() { return m_context.get(); }
    const std::shared_ptr<vk::Core>& Core() const { return m_core; }

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                         ID3D11Buffer** ppBuffer) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                            ID3D11Texture2D** ppTexture2D) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                   ID3D11RenderTargetView** ppRTView) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                   ID3D11DepthStencilView** ppDepthStencilView) override;
    HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage* pClassLinkage,
                               ID3D11VertexShader** ppVertexShader) override;
    HRESULT CreateGeometryShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                 ID3D11ClassLinkage* pClassLinkage, ID3D11GeometryShader** ppGeometryShader) override;
    HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage* pClassLinkage,
                              ID3D11PixelShader** ppPixelShader) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                              const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                              ID3D11InputLayout** ppInputLayout) override;

private:
    // Leaves m_context null; Create fills it in.
    explicit Device(std::shared_ptr<vk::Core> core) : m_core(std::move(core)) {}
    ~Device() override;

    // Shared with the objects made here, so it can outlive the device while buffers still hold it.
    std::shared_ptr<vk::Core> m_core;
    // Declared after m_core and reset first in the destructor, so the core is there while the
    // context shuts down.
    std::unique_ptr<DeviceContext> m_context;
};

} // namespace d3d11
