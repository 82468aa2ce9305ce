#pragma once
// The swap chain of one window: a multisampled back buffer, the
// single-sample image it resolves to and host memory the resolved frame is
// read back into. Present hands the pixels to the window, which shows them
// on any Qt platform, offscreen included.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/Texture2D.h"
#include "platform/win32/LayerWindow.h"

#include <QPointer>

#include <memory>

namespace d3d11 {

class SwapChain final : public ComObject<IDXGISwapChain> {
public:
    // desc has been checked: its window is a live layer window.
    static HRESULT Create(const std::shared_ptr<vk::Core>& core, const DXGI_SWAP_CHAIN_DESC& desc,
                          win32::LayerWindow* window, SwapChain** swapChain);

    HRESULT Present(UINT SyncInterval, UINT Flags) override;
    HRESULT GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) override;
    HRESULT ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                          UINT SwapChainFlags) override;

private:
    SwapChain(std::shared_ptr<vk::Core> core, const DXGI_SWAP_CHAIN_DESC& desc, win32::LayerWindow* window)
        : m_core(std::move(core)), m_desc(desc), m_window(window)
    {
    }
    ~SwapChain() override;

    // New back buffer, resolve image and read-back storage at the size of
    // m_desc; the old ones are released.
    void CreateBuffers();
    // Records what makes the back buffer's contents resolved, and returns
    // the single-sample image that holds them.
    Texture2D* RecordResolve(VkCommandBuffer commands);
    // Records the copy of image into the read-back storage, for the host.
    void RecordReadback(VkCommandBuffer commands, Texture2D* image);

    std::shared_ptr<vk::Core> m_core;
    DXGI_SWAP_CHAIN_DESC m_desc;
    QPointer<win32::LayerWindow> m_window;
    Ref<Texture2D> m_backBuffer;               // what the program renders to
    vk::HostBuffer m_readback;                 // the resolved frame in host memory
};

} // namespace d3d11
