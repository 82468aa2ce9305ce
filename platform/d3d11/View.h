#pragma once
// Render-target and depth-stencil views: the whole of one texture, bound as
// an attachment. A view holds a reference to its texture.

#include "platform/d3d11/Texture2D.h"

#include <new>

namespace d3d11 {

template <class Interface>
class TextureView final : public ComObject<Interface> {
public:
    static HRESULT Create(Texture2D* texture, TextureView** view)
    {
        auto* created = new (std::nothrow) TextureView(texture);
        if (!created)
            return E_OUTOFMEMORY;
        *view = created;
        return S_OK;
    }

    void GetResource(ID3D11Resource** ppResource) override
    {
        if (!ppResource)
            return;
        m_texture->AddRef();
        *ppResource = m_texture.Get();
    }

    Texture2D* Texture() const { return m_texture.Get(); }

private:
    explicit TextureView(Texture2D* texture) { m_texture.Reset(texture); }
    ~TextureView() override = default;

    Ref<Texture2D> m_texture;
};

using RenderTargetView = TextureView<ID3D11RenderTargetView>;
using DepthStencilView = TextureView<ID3D11DepthStencilView>;

} // namespace d3d11
