/*
 * Creates the layer's objects for the program. Most creation methods follow one path: clear the
 * out pointer, check the arguments, let the object's own class build it on the shared core, then
 * hand over the single reference it was born with. A caller that passes no out pointer gets the
 * object built and released again, with S_FALSE as the sign that the arguments were good. Views
 * are built from a texture of this layer and take no core.
 */
#include "platform/d3d11/Device.h"

#include "platform/d3d11/Entry.h"
#include "platform/d3d11/vk/Error.h"

#include <new>

namespace d3d11 {

// Works in two steps because the context needs a reference to the finished device as its owner.
// The out pointer is written only on success.
HRESULT Device::Create(std::shared_ptr<vk::Core> core, Device** device)
{
    Device* created = new (std::nothrow) Device(std::move(core));
    if (!created)
        return E_OUTOFMEMORY;
    try {
        created->m_context = std::make_unique<DeviceContext>(*created, created->m_core);
    } catch (...) {
        // The context is still null here, which the destructor's reset accepts.
        created->Release();
        return E_OUTOFMEMORY;
    }
    *device = created;
    return S_OK;
}

Device::~Device()
{
    // The context's bindings go first: they hold objects that hold the core.
    m_context.reset();
}

// The description is judged by Buffer::Create, which also copies the initial data, so the caller
// may free its memory after the call.
HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                             ID3D11Buffer** ppBuffer)
{
    return Entry([&]() -> HRESULT {
        if (ppBuffer)
            *ppBuffer = nullptr;
        if (!pDesc)
            return E_INVALIDARG;
        Buffer* buffer = nullptr;
        const HRESULT result = Buffer::Create(m_core, *pDesc, pInitialData, &buffer);
        if (FAILED(result))
            return result;
        if (!ppBuffer) {
            // The buffer was really made, so its one reference has to be dropped here or it would
            // leak.
            buffer->Release();
            return S_FALSE;
        }
        *ppBuffer = buffer;
        return S_OK;
    });
}

// Only textures without initial data are made; passing any is refused before the description is
// looked at.
HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                                ID3D11Texture2D** ppTexture2D)
{
    return Entry([&]() -> HRESULT {
        if (ppTexture2D)
            *ppTexture2D = nullptr;
        if (!pDesc)
            return E_INVALIDARG;
        if (pInitialData)
            return E_NOTIMPL; // render targets and depth buffers start undefined
        Texture2D* texture = nullptr;
        const HRESULT result = Texture2D::Create(m_core, *pDesc, &texture);
        if (FAILED(result))
            return result;
        if (!ppTexture2D) {
            texture->Release();
            return S_FALSE;
        }
        *ppTexture2D = texture;
        return S_OK;
    });
}

// A view covers the whole texture. The optional description is only compared with the texture and
// never passed on to the view.
HRESULT Device::CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                       ID3D11RenderTargetView** ppRTView)
{
    return Entry([&]() -> HRESULT {
        if (ppRTView)
            *ppRTView = nullptr;
        // The cast gives null both for a null resource and for one of another kind, such as a
        // buffer, so one test covers them.
        auto* texture = dynamic_cast<Texture2D*>(pResource);
        if (!texture || !(texture->Desc().BindFlags & D3D11_BIND_RENDER_TARGET))
            return E_INVALIDARG;
        // The dimension has to agree with the sample count: a texture with 4 samples needs
        // TEXTURE2DMS, one with a single sample TEXTURE2D. DXGI_FORMAT_UNKNOWN stands for the
        // texture's own format. The mip slice is read only in the single-sample case, because the
        // description is a union and its multisampled member has no such field.
        if (pDesc) {
            const bool multisampled = texture->Desc().SampleDesc.Count > 1;
            const D3D11_RTV_DIMENSION dimension =
                multisampled ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D;
            if ((pDesc->Format != DXGI_FORMAT_UNKNOWN && pDesc->Format != texture->Desc().Format) ||
                pDesc->ViewDimension != dimension || (!multisampled && pDesc->Texture2D.MipSlice != 0))
                return E_INVALIDARG;
        }
        RenderTargetView* view = nullptr;
        const HRESULT result = RenderTargetView::Create(texture, &view);
        if (FAILED(result))
            return result;
        if (!ppRTView) {
            view->Release();
            return S_FALSE;
        }
        *ppRTView = view;
        return S_OK;
    });
}

// Follows the same steps as the render target view, but asks for the depth-stencil bind flag.
HRESULT Device::CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                       ID3D11DepthStencilView** ppDepthStencilView)
{
    return Entry([&]() -> HRESULT {
        if (ppDepthStencilView)
            *ppDepthStencilView = nullptr;
        auto* texture = dynamic_cast<Texture2D*>(pResource);
        if (!texture || !(texture->Desc().BindFlags & D3D11_BIND_DEPTH_STENCIL))
            return E_INVALIDARG;
        // Besides format, dimension and mip slice, Flags must be zero: views with read-only depth
        // or stencil are refused.
        if (pDesc) {
            const bool multisampled = texture->Desc().SampleDesc.Count > 1;
            const D3D11_DSV_DIMENSION dimension =
                multisampled ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
            if ((pDesc->Format != DXGI_FORMAT_UNKNOWN && pDesc->Format != texture->Desc().Format) ||
                pDesc->ViewDimension != dimension || pDesc->Flags != 0 ||
                (!multisampled && pDesc->Texture2D.MipSlice != 0))
                return E_INVALIDARG;
        }
        DepthStencilView* view = nullptr;
        const HRESULT result = DepthStencilView::Create(texture, &view);
        if (FAILED(result))
            return result;
        if (!ppDepthStencilView) {
            view->Release();
            return S_FALSE;
        }
        *ppDepthStencilView = view;
        return S_OK;
    });
}

namespace {

// The shared body of the three shader methods. Implementation is named by the caller and has to
// derive from Interface, which is deduced from the out pointer; the pointer assignment at the end
// relies on that.
template <class Implementation, class Interface>
HRESULT CreateShader(const std::shared_ptr<vk::Core>& core, const void* bytecode, SIZE_T length,
                     ID3D11ClassLinkage* linkage, Interface** out)
{
    if (out)
        *out = nullptr;
    // Class linkage is refused even when the bytecode would be fine, since nothing below could
    // honour it.
    if (linkage)
        return E_NOTIMPL;
    Implementation* shader = nullptr;
    const HRESULT result = Implementation::Create(core, bytecode, length, &shader);
    if (FAILED(result))
        return result;
    if (!out) {
        shader->Release();
        return S_FALSE;
    }
    *out = shader;
    return S_OK;
}

} // namespace

HRESULT Device::CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                   ID3D11ClassLinkage* pClassLinkage, ID3D11VertexShader** ppVertexShader)
{
    return Entry([&]() -> HRESULT {
        // The context accepts at its matching set call only the class named here, as it casts back
        // to it.
        return CreateShader<VertexShader>(m_core, pShaderBytecode, BytecodeLength, pClassLinkage, ppVertexShader);
    });
}

HRESULT Device::CreateGeometryShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                     ID3D11ClassLinkage* pClassLinkage, ID3D11GeometryShader** ppGeometryShader)
{
    return Entry([&]() -> HRESULT {
        return CreateShader<GeometryShader>(m_core, pShaderBytecode, BytecodeLength, pClassLinkage, ppGeometryShader);
    });
}

HRESULT Device::CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength,
                                  ID3D11ClassLinkage* pClassLinkage, ID3D11PixelShader** ppPixelShader)
{
    return Entry([&]() -> HRESULT {
        return CreateShader<PixelShader>(m_core, pShaderBytecode, BytecodeLength, pClassLinkage, ppPixelShader);
    });
}

// The layout is built from the element list together with the bytecode that carries the vertex
// shader's input signature, so both have to be at hand now. The checks on them are left to
// InputLayout::Create.
HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                                  const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                                  ID3D11InputLayout** ppInputLayout)
{
    return Entry([&]() -> HRESULT {
        if (ppInputLayout)
            *ppInputLayout = nullptr;
        InputLayout* layout = nullptr;
        const HRESULT result = InputLayout::Create(m_core, pInputElementDescs, NumElements,
                                                   pShaderBytecodeWithInputSignature, BytecodeLength, &layout);
        if (FAILED(result))
            return result;
        if (!ppInputLayout) {
            // As with the other objects, a layout nobody receives is destroyed at once.
            layout->Release();
            return S_FALSE;
        }
        *ppInputLayout = layout;
        return S_OK;
    });
}

} // namespace d3d11
