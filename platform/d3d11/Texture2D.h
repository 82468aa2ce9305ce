#pragma once
// A Direct3D 2D texture: one Vulkan image with one view. A render target
// keeps the clear it is waiting for (applied when it is next rendered to)
// and, for a swap chain's back buffer, the single-sample image it resolves to.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/vk/Core.h"

#include <memory>

namespace d3d11 {

class FrameBounds;

class Texture2D final : public ComObject<ID3D11Texture2D> {
public:
    // storage, when given, is the Vulkan format the pixels are kept in (a
    // swap chain keeps its colour as the window system keeps it); the
    // texture behaves as desc's format says all the same.
    static HRESULT Create(const std::shared_ptr<vk::Core>& core, const D3D11_TEXTURE2D_DESC& desc,
                          Texture2D** texture, VkFormat storage = VK_FORMAT_UNDEFINED);

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    void GetDesc(D3D11_TEXTURE2D_DESC* pDesc) override;
    const D3D11_TEXTURE2D_DESC& Desc() const { return m_desc; }

    VkImage Image() const { return m_image.image.Get(); }
    VkImageView View() const { return m_image.view.Get(); }
    VkFormat Format() const { return m_format; }
    VkSampleCountFlagBits Samples() const { return static_cast<VkSampleCountFlagBits>(m_desc.SampleDesc.Count); }
    VkExtent2D Extent() const { return {m_desc.Width, m_desc.Height}; }

    // Records a barrier that moves the image to layout after everything
    // recorded before it; discard drops the contents.
    void Transition(VkCommandBuffer commands, VkImageLayout layout, bool discard = false);

    // Renderings opened on the image so far.
    std::uint64_t Renderings() const { return m_renderings; }
    void CountRendering() { ++m_renderings; }

    // What learns where a swap chain's frames change, for its back buffer;
    // null for other textures.
    void SetFrameBounds(FrameBounds* bounds) { m_bounds = bounds; }
    FrameBounds* Bounds() const { return m_bounds; }

    // The clear the texture waits for: applied as the load of its next
    // rendering, replacing the contents.
    void SetPendingClear(const VkClearValue& value);
    bool TakePendingClear(VkClearValue& value);
    bool HasPendingClear() const { return m_pendingClear; }

    // The image a rendering of this texture resolves to (a back buffer's), or null.
    void SetResolveTarget(Texture2D* target) { m_resolveTarget.Reset(target); }
    Texture2D* ResolveTarget() const { return m_resolveTarget.Get(); }
    // Whether the resolve target holds the current contents.
    bool Resolved() const { return m_resolved; }
    void SetResolved(bool resolved) { m_resolved = resolved; }

private:
    Texture2D(std::shared_ptr<vk::Core> core, const D3D11_TEXTURE2D_DESC& desc)
        : m_core(std::move(core)), m_desc(desc)
    {
    }
    ~Texture2D() override;

    std::shared_ptr<vk::Core> m_core;
    D3D11_TEXTURE2D_DESC m_desc;
    VkFormat m_format = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags m_aspects = 0;
    vk::Image m_image;
    VkImageLayout m_layout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkClearValue m_clear{};
    bool m_pendingClear = false;
    bool m_resolved = false;
    Ref<Texture2D> m_resolveTarget;
    std::uint64_t m_renderings = 0;
    FrameBounds* m_bounds = nullptr;
};

} // namespace d3d11
