#include "platform/d3d11/Texture2D.h"

#include "platform/d3d11/Formats.h"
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
    if (samples == 0 || (samples & (samples - 1)) || !(core->SampleCounts() & samples) || desc.SampleDesc.Quality != 0)
        return E_INVALIDARG;

    Texture2D* created = new (std::nothrow) Texture2D(core, desc);
    if (!created)
        return E_OUTOFMEMORY;
    created->m_desc.MipLevels = 1;
    created->m_format = format;
    created->m_aspects = depth ? VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
    const VkImageCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
        .imageType = VK_IMAGE_TYPE_2D,
        .format = format,
        .extent = {desc.Width, desc.Height, 1},
        .mipLevels = 1,
        .arrayLayers = 1,
        .samples = static_cast<VkSampleCountFlagBits>(samples),
        .tiling = VK_IMAGE_TILING_OPTIMAL,
        .usage = depth ? VkImageUsageFlags{VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT}
                       : VkImageUsageFlags{VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT},
        .sharingMode = VK_SHARING_MODE_EXCLUSIVE,
        .initialLayout = VK_IMAGE_LAYOUT_UNDEFINED,
    };
    try {
        created->m_image = core->Memory().CreateImage(info, created->m_aspects);
    } catch (...) {
        created->Release();
        return vk::ResultOfException();
    }
    *texture = created;
    return S_OK;
}

Texture2D::~Texture2D()
{
    if (m_image.image)
        m_core->Frames().Retire(std::move(m_image));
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

void Texture2D::Transition(VkCommandBuffer commands, VkImageLayout layout, bool discard)
{
    // One coarse barrier for every use: the images are few and lavapipe
    // gains nothing from narrower stages, while a missed hazard costs a frame.
    const VkImageMemoryBarrier2 barrier{
        .sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2,
        .srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
        .srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT,
        .dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
        .dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT,
        .oldLayout = discard ? VK_IMAGE_LAYOUT_UNDEFINED : m_layout,
        .newLayout = layout,
        .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
        .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
        .image = m_image.image.Get(),
        .subresourceRange = {.aspectMask = m_aspects, .levelCount = 1, .layerCount = 1},
    };
    const VkDependencyInfo dependency{
        .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO,
        .imageMemoryBarrierCount = 1,
        .pImageMemoryBarriers = &barrier,
    };
    vkCmdPipelineBarrier2(commands, &dependency);
    m_layout = layout;
}

void Texture2D::SetPendingClear(const VkClearValue& value)
{
    m_clear = value;
    m_pendingClear = true;
    m_resolved = false;
}

bool Texture2D::TakePendingClear(VkClearValue& value)
{
    if (!m_pendingClear)
        return false;
    value = m_clear;
    m_pendingClear = false;
    return true;
}

} // namespace d3d11
