/*
 * Renders a window's frames into an off-screen back buffer and shows them by way of host memory.
 * Present has the context finish the frame and read it back, then passes the pixels and their
 * damaged rectangle to the presenter. Creation and resizing share CreateBuffers, which replaces
 * the back buffer, its resolve image and the read-back buffer together. The back buffer's target
 * holds a plain pointer to this object's frame bounds, so it is detached whenever the two part.
 */
#include "platform/d3d11/SwapChain.h"

#include "platform/d3d11/Entry.h"
#include "platform/d3d11/vk/Error.h"

#include <algorithm>
#include <new>

namespace d3d11 {

namespace {

// A zero size means the window's client size, and never less than a pixel.
void FillSize(DXGI_MODE_DESC& mode, const Presenter& presenter)
{
    // These stand if the presenter leaves them unwritten. Each dimension is filled on its own: a
    // request of 0x600 for an 800x450 window gives 800x600.
    UINT width = 1;
    UINT height = 1;
    presenter.ClientSize(width, height);
    if (mode.Width == 0)
        mode.Width = std::max(width, 1u);
    if (mode.Height == 0)
        mode.Height = std::max(height, 1u);
}

} // namespace

HRESULT SwapChain::Create(const std::shared_ptr<vk::Core>& core, const DXGI_SWAP_CHAIN_DESC& desc,
                          std::unique_ptr<Presenter> presenter, SwapChain** swapChain)
{
    // Vulkan's sample-count flags equal the counts they name, so one mask test checks support once
    // the count is known to be a power of two: 4 & 3 is 0 and passes, 6 & 5 is 4 and is refused.
    const UINT samples = desc.SampleDesc.Count;
    if (desc.BufferDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM || desc.BufferCount < 1 || samples == 0 ||
        (samples & (samples - 1)) || !(core->SampleCounts() & samples) || desc.SampleDesc.Quality != 0)
        return DXGI_ERROR_INVALID_CALL;
    return Entry([&]() -> HRESULT {
        *swapChain = new SwapChain(core, desc, std::move(presenter));
        return S_OK;
    });
}

// m_bounds is built from m_core, which is declared, and so initialised, before it. m_desc holds
// the request as given until CreateBuffers stores the description with its sizes filled in.
SwapChain::SwapChain(std::shared_ptr<vk::Core> core, const DXGI_SWAP_CHAIN_DESC& desc,
                     std::unique_ptr<Presenter> presenter)
    : m_core(std::move(core)), m_desc(desc), m_presenter(std::move(presenter)), m_bounds(m_core)
{
    DXGI_SWAP_CHAIN_DESC sized = desc;
    FillSize(sized.BufferDesc, *m_presenter);
    CreateBuffers(sized);
}

SwapChain::~SwapChain()
{
    // The program may still hold the back buffer.
    if (m_backBuffer)
        m_backBuffer->Target().SetFrameBounds(nullptr);
    // Vulkan forbids destroying a buffer that submitted work still uses, so it is retired through
    // Frames() instead.
    if (m_readback.buffer)
        m_core->Frames().Retire(std::move(m_readback));
}

// Works in two halves: everything that can fail is made in locals first, and the members are
// replaced only afterwards, so a throw leaves the old buffers in use.
void SwapChain::CreateBuffers(const DXGI_SWAP_CHAIN_DESC& next)
{
    const UINT width = next.BufferDesc.Width;
    const UINT height = next.BufferDesc.Height;
    D3D11_TEXTURE2D_DESC desc{
        .Width = width,
        .Height = height,
        .MipLevels = 1,
        .ArraySize = 1,
        .Format = next.BufferDesc.Format,
        .SampleDesc = next.SampleDesc,
        .Usage = D3D11_USAGE_DEFAULT,
        .BindFlags = D3D11_BIND_RENDER_TARGET,
        .CPUAccessFlags = 0,
        .MiscFlags = 0,
    };
    // Kept in the window system's order: it then copies rows as they are,
    // and lavapipe clears and resolves it faster too.
    constexpr VkFormat storage = VK_FORMAT_B8G8R8A8_UNORM;
    Ref<Texture2D> backBuffer;
    Texture2D* created = nullptr;
    if (FAILED(Texture2D::Create(m_core, desc, &created, storage)))
        throw vk::VulkanError(VK_ERROR_OUT_OF_DEVICE_MEMORY, "back buffer");
    // The Ref takes its own reference, so the one from Create is given back.
    backBuffer.Reset(created);
    created->Release();
    if (next.SampleDesc.Count > 1) {
        desc.SampleDesc = {1, 0};
        if (FAILED(Texture2D::Create(m_core, desc, &created, storage)))
            throw vk::VulkanError(VK_ERROR_OUT_OF_DEVICE_MEMORY, "resolve image");
        // The back buffer's target shares ownership of the resolve target, so the texture object
        // around it can be released.
        backBuffer->Target().SetResolveTarget(created->SharedTarget());
        created->Release();
    }
    // Four bytes a pixel with no row padding: 800x600 takes 1,920,000 bytes. Widening width first
    // keeps the product in 64 bits.
    vk::HostBuffer readback =
        m_core->Memory().CreateHostBuffer(VkDeviceSize{width} * height * 4, VK_BUFFER_USAGE_TRANSFER_DST_BIT);

    // The old target must let go of m_bounds before the new one is attached, as both would
    // otherwise report to the same bounds.
    if (m_backBuffer)
        m_backBuffer->Target().SetFrameBounds(nullptr);
    m_bounds.Forget();
    if (m_bounds.Enabled())
        backBuffer->Target().SetFrameBounds(&m_bounds);
    m_backBuffer.Reset(backBuffer.Get());
    if (m_readback.buffer)
        m_core->Frames().Retire(std::move(m_readback));
    m_readback = std::move(readback);
    m_desc = next;
}

HRESULT SwapChain::Present(UINT, UINT)
{
    return Entry([&]() -> HRESULT {
        // The size itself is not used; the call only tells whether the window still exists.
        UINT width = 0;
        UINT height = 0;
        if (!m_presenter->ClientSize(width, height))
            return DXGI_ERROR_INVALID_CALL;
        // A removed device presents nothing more, and says why every time;
        // a frame that fails removes it.
        if (SUCCEEDED(m_core->RemovedReason()))
            Entry(*m_core, [&] { ShowFrame(); });
        // The inner Entry's result is dropped because a failed frame shows up here, as the reason
        // the device was removed.
        return m_core->RemovedReason();
    });
}

void SwapChain::ShowFrame()
{
    const VkRect2D area = m_core->Context().PresentFrame(m_bounds, m_backBuffer->Target(), m_readback);
    // The device can be lost while the frame is being ended, and the read-back memory then holds
    // no finished frame to show.
    if (FAILED(m_core->RemovedReason()))
        return;
    // A RECT stores edges, with right and bottom exclusive: offset (10, 20) and extent 100x50
    // become 10, 20, 110, 70.
    const RECT damage{area.offset.x, area.offset.y, area.offset.x + static_cast<LONG>(area.extent.width),
                      area.offset.y + static_cast<LONG>(area.extent.height)};
    m_presenter->Show(m_readback.data, m_desc.BufferDesc.Width, m_desc.BufferDesc.Height,
                      std::size_t{m_desc.BufferDesc.Width} * 4, damage);
}

HRESULT SwapChain::GetBuffer(UINT Buffer, REFIID riid, void** ppSurface)
{
    return Entry([&]() -> HRESULT {
        if (!ppSurface)
            return E_INVALIDARG;
        *ppSurface = nullptr;
        if (Buffer != 0)
            return DXGI_ERROR_INVALID_CALL;
        // Success adds a reference that the caller must release before ResizeBuffers can work.
        return m_backBuffer->QueryInterface(riid, ppSurface);
    });
}

HRESULT SwapChain::ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat,
                                 UINT SwapChainFlags)
{
    return Entry([&]() -> HRESULT {
        // As on Windows: the buffers can only change when nothing but the swap
        // chain still refers to them (no view, no binding, no GetBuffer reference).
        if (m_backBuffer->References() > 1)
            return DXGI_ERROR_INVALID_CALL;
        if (NewFormat != DXGI_FORMAT_UNKNOWN && NewFormat != DXGI_FORMAT_R8G8B8A8_UNORM)
            return DXGI_ERROR_INVALID_CALL;
        // Starting from the current description keeps the sample count and the format, which
        // Create has limited to the one accepted here. A BufferCount of zero keeps the old count,
        // while a zero width or height takes the window's.
        DXGI_SWAP_CHAIN_DESC next = m_desc;
        if (BufferCount != 0)
            next.BufferCount = BufferCount;
        next.BufferDesc.Width = Width;
        next.BufferDesc.Height = Height;
        next.Flags = SwapChainFlags;
        FillSize(next.BufferDesc, *m_presenter);
        CreateBuffers(next);
        return S_OK;
    });
}

} // namespace d3d11

HRESULT D3D11GetFrameBoundsStatistics(IDXGISwapChain* swapChain, FrameBoundsStatistics* statistics)
{
    // The cast gives null for a null pointer as well as for another implementation of the
    // interface, so one test covers both.
    auto* implementation = dynamic_cast<d3d11::SwapChain*>(swapChain);
    if (!implementation || !statistics)
        return E_INVALIDARG;
    *statistics = implementation->Statistics();
    return S_OK;
}
