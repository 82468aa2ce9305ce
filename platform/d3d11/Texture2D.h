#pragma once
// A Direct3D 2D texture: its description and rules, over the backend's
// target (vk::Target) that holds the image. A swap chain's texture keeps its
// colour as the window system keeps it.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/vk/Target.h"

#include <memory>

namespace d3d11 {

namespace vk {
class Core;
}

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

    vk::Target& Target() const { return *m_target; }
    const std::shared_ptr<vk::Target>& SharedTarget() const { return m_target; }

private:
    explicit Texture2D(const D3D11_TEXTURE2D_DESC& desc) : m_desc(desc) {}
    ~Texture2D() override = default;

    D3D11_TEXTURE2D_DESC m_desc;
    std::shared_ptr<vk::Target> m_target; // made by Create
};

} // namespace d3d11
