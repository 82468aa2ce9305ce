#pragma once
// An image the backend renders to: one Vulkan image with one view, the
// layout it is in, the clear it waits for (applied when it is next rendered
// to) and, for a swap chain's back buffer, the single-sample target it
// resolves to and what learns where its frames change. A Direct3D texture
// holds one; the backend holds it too for as long as its work needs it,
// which Direct3D's reference counts never see.

#include "platform/d3d11/vk/Memory.h"

#include <cstdint>
#include <memory>

namespace d3d11::vk {

class Core;
class FrameBounds;

class Target final : public std::enable_shared_from_this<Target> {
public:
    // A colour target, or with depth a depth-stencil one. Throws VulkanError.
    static std::shared_ptr<Target> Create(std::shared_ptr<Core> core, VkFormat format, VkExtent2D extent,
                                          VkSampleCountFlagBits samples, bool depth);

    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    // The image goes once the work recorded so far has completed.
    ~Target();

    VkImage Image() const { return m_image.image.Get(); }
    VkImageView View() const { return m_image.view.Get(); }
    VkFormat Format() const { return m_format; }
    VkSampleCountFlagBits Samples() const { return m_samples; }
    VkExtent2D Extent() const { return m_extent; }

    // Records a barrier that moves the image to layout after everything
    // recorded before it; discard drops the contents.
    void Transition(VkCommandBuffer commands, VkImageLayout layout, bool discard = false);

    // Renderings opened on the image so far.
    std::uint64_t Renderings() const { return m_renderings; }
    void CountRendering() { ++m_renderings; }

    // What learns where a swap chain's frames change, for its back buffer;
    // null for other targets.
    void SetFrameBounds(FrameBounds* bounds) { m_bounds = bounds; }
    FrameBounds* Bounds() const { return m_bounds; }

    // The clear the target waits for: applied as the load of its next
    // rendering, replacing the contents.
    void SetPendingClear(const VkClearValue& value);
    bool TakePendingClear(VkClearValue& value);
    bool HasPendingClear() const { return m_pendingClear; }

    // The target a rendering of this one resolves to (a back buffer's), or null.
    void SetResolveTarget(std::shared_ptr<Target> target) { m_resolveTarget = std::move(target); }
    Target* ResolveTarget() const { return m_resolveTarget.get(); }
    // Whether the resolve target holds the current contents.
    bool Resolved() const { return m_resolved; }
    void SetResolved(bool resolved) { m_resolved = resolved; }

private:
    Target(std::shared_ptr<Core> core, VkFormat format, VkExtent2D extent, VkSampleCountFlagBits samples,
           VkImageAspectFlags aspects);

    std::shared_ptr<Core> m_core;
    VkFormat m_format;
    VkExtent2D m_extent;
    VkSampleCountFlagBits m_samples;
    VkImageAspectFlags m_aspects;
    vk::Image m_image;
    VkImageLayout m_layout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkClearValue m_clear{};
    bool m_pendingClear = false;
    bool m_resolved = false;
    std::shared_ptr<Target> m_resolveTarget;
    std::uint64_t m_renderings = 0;
    FrameBounds* m_bounds = nullptr;
};

} // namespace d3d11::vk
