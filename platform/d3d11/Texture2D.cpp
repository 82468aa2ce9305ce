/*
 * Accepts a texture description only in the few shapes this layer supports, then makes the COM
 * object and the Vulkan target behind it. Create writes the out-pointer as its last step, once the
 * target exists, so a failed call leaves the caller's pointer untouched. GetDesc afterwards
 * answers from the copy stored at creation.
 */
#include "platform/d3d11/Texture2D.h"

#include "platform/d3d11/Formats.h"
#include "platform/d3d11/vk/Core.h"
#include "platform/d3d11/vk/Error.h"

#include <new>

namespace d3d11 {

HRESULT Texture2D::Create(const std::shared_ptr<vk::Core>& core, const D3D11_TEXTURE2D_DESC& desc,
                          Texture2D** texture, VkFormat storage)
{
    const VkFormat format = storage != VK_FORMAT_UNDEFINED ? storage : VulkanFormat(desc.Format);
    const bool depth = desc.Format == DXGI_FORMAT_D24_UNORM_S8_UINT;
    const bool color = desc.Format == DXGI_FORMAT_R8G8B8A8_UNORM;
    if (!color && !depth)
        return E_INVALIDARG;
    if (desc.Width == 0 || desc.Height == 0 || desc.MipLevels > 1 || desc.ArraySize != 1 ||
        desc.Usage != D3D11_USAGE_DEFAULT || desc.CPUAccessFlags != 0)
        return E_INVALIDARG;
    if (depth ? desc.BindFlags != D3D11_BIND_DEPTH_STENCIL : desc.BindFlags != D3D11_BIND_RENDER_TARGET)
        return E_INVALIDARG;
    const UINT samples = desc.SampleDesc.Count;
    // The count must be a single bit, as it serves both as a mask against SampleCounts() and as a
    // VkSampleCountFlagBits: 4 & 3 is 0 and passes, 6 & 5 is 4 and fails.
    if (samples == 0 || (samples & (samples - 1)) || !(core->SampleCounts() & samples) || desc.SampleDesc.Quality != 0)
        return E_INVALIDARG;

    Texture2D* created = new (std::nothrow) Texture2D(desc);
    if (!created)
        return E_OUTOFMEMORY;
    // MipLevels may arrive as 0 or 1; GetDesc reports 1 for both.
    created->m_desc.MipLevels = 1;
    try {
        created->m_target = vk::Target::Create(core, format, VkExtent2D{desc.Width, desc.Height},
                                               static_cast<VkSampleCountFlagBits>(samples), depth);
    } catch (...) {
        created->Release();
        return vk::ResultOfException();
    }
    *texture = created;
    return S_OK;
}

HRESULT Texture2D::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (riid == IID_ID3D11Texture2D) {
        AddRef();
        *ppvObject = static_cast<ID3D11Texture2D*>(this);
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

void Texture2D::GetDesc(D3D11_TEXTURE2D_DESC* pDesc)
{
    if (pDesc)
        *pDesc = m_desc;
}

} // namespace d3d11
