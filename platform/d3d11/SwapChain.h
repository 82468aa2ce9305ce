#pragma once
// The swap chain of one window: a multisampled back buffer, the
// single-sample image it resolves to and host memory the resolved frame is
// read back into. At Present the backend's context ends the frame and the
// swap chain hands the pixels to the window's presenter, the one part of
// the layer that knows the window system. The pixels are kept as the window
// system keeps them (blue, green, red, alpha in memory), and where the frame
// can be bounded (vk::FrameBounds) only its damage is resolved, read back
// and handed over.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/Presenter.h"
#include "platform/d3d11/Texture2D.h"
#include "platform/d3d11/vk/FrameBounds.h"

#include <memory>

namespace d3d11 {

class SwapChain final : public ComObject<IDXGISwapChain> {
public:
    // desc has been checked: presenter shows its window's frames.
    static HRESULT Create(const std::shared_ptr<vk::Core>& core, const DXGI_SWAP_CHAIN_DESC& desc,
                          std::unique_ptr<Presenter> presenter, SwapChain** swapChain);

    HRESULT Present(UINT SyncInterval, UINT Flags) override;
    HRESULT GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) override;
    HRESULT ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                          UINT SwapChainFlags) override;

    const FrameBoundsStatistics& Statistics() const { return m_bounds.Statistics(); }

private:
    // Throws VulkanError when the buffers cannot be made.
    SwapChain(std::shared_ptr<vk::Core> core, const DXGI_SWAP_CHAIN_DESC& desc,
              std::unique_ptr<Presenter> presenter);
    ~SwapChain() override;

    // New back buffer, resolve image and read-back storage as next says,
    // which becomes the description; the old ones are released. Nothing
    // changes when it throws.
    void CreateBuffers(const DXGI_SWAP_CHAIN_DESC& next);
    // Has the backend end the frame, resolve and read back its damage, and
    // hands it to the window. Throws when the frame fails.
    void ShowFrame();

    std::shared_ptr<vk::Core> m_core;
    DXGI_SWAP_CHAIN_DESC m_desc;
    std::unique_ptr<Presenter> m_presenter;
    Ref<Texture2D> m_backBuffer;               // what the program renders to
    vk::HostBuffer m_readback;                 // the resolved frame in host memory
    vk::FrameBounds m_bounds;                  // where the back buffer's frames change
};

} // namespace d3d11
