// The window-dependent half of the view's renderer: device, swap chain,
// render targets and viewport.
#include "app/KinetropeApp.h"
#include "render/DeviceFailureText.h"
#include "view/KinetropeView.h"

// Runs in three steps: the device with its swap chain, the back buffer, then the targets made from
// it. A failure of the first two goes to m_rendererError, one of the targets to m_targetsError.
// Both sizes are cast to UINT, so neither may be negative.
HRESULT CKinetropeView::CreateDeviceAndTargets(int width, int height)
{
    DXGI_SWAP_CHAIN_DESC sd{};
    sd.BufferDesc.Width = static_cast<UINT>(width);
    sd.BufferDesc.Height = static_cast<UINT>(height);
    sd.BufferDesc.RefreshRate = DXGI_RATIONAL{60, 1};
    sd.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    sd.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    sd.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
    // The back buffer gets four samples per pixel, and the depth texture in CreateTargets must ask
    // for the same, since Direct3D does not accept a render target and a depth view of different
    // sample counts together.
    sd.SampleDesc = DXGI_SAMPLE_DESC{4, 0};
    sd.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    sd.BufferCount = 1;
    sd.OutputWindow = m_hWnd;
    sd.Windowed = TRUE;
    sd.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    sd.Flags = 0;

    D3D_FEATURE_LEVEL featureLevel{};
    HRESULT hr = D3D11CreateDeviceAndSwapChain(nullptr, m_driverType, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &sd,
                                               &m_pSwapChain, &m_pDevice, &featureLevel, &m_pContext);
    if (FAILED(hr)) {
        m_rendererError = DeviceFailureText(hr);
        return hr;
    }

    ID3D11Texture2D* backBuffer = nullptr;
    hr = m_pSwapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer));
    if (FAILED(hr)) {
        m_rendererError = DeviceFailureText(hr);
        return hr;
    }

    hr = CreateTargets(backBuffer, width, height);
    if (FAILED(hr)) {
        // The targets depend on the size, which a later size message may
        // change: nothing of this attempt is kept, so that one starts afresh.
        ReleaseRenderer();
        m_targetsError = TargetsFailureText(hr, width, height);
        return hr;
    }
    m_targetsError.clear();
    return S_OK;
}

// Needs the swap chain and context from CreateDeviceAndTargets. Unlike there, a failure keeps the
// device and leaves the view without targets, which OnDraw checks for.
HRESULT CKinetropeView::ResizeTargets(int width, int height)
{
    // No view of the back buffer may stay bound while its size changes.
    ReleaseTargets();
    // ReleaseTargets gave up the view's own references, but the context holds others for what is
    // bound. ResizeBuffers fails while a reference to the old back buffer remains.
    m_pContext->OMSetRenderTargets(0, nullptr, nullptr);

    HRESULT hr =
        m_pSwapChain->ResizeBuffers(1, static_cast<UINT>(width), static_cast<UINT>(height), DXGI_FORMAT_R8G8B8A8_UNORM, 0);
    ID3D11Texture2D* backBuffer = nullptr;
    // Each step runs only if the one before succeeded, so hr still holds the first failure when it
    // is reported below.
    if (SUCCEEDED(hr))
        hr = m_pSwapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer));
    if (SUCCEEDED(hr))
        hr = CreateTargets(backBuffer, width, height);
    if (FAILED(hr)) {
        // The device, shaders and buffers are intact, and a later size may
        // succeed where this one failed: until then the view has no targets,
        // is not animated and shows why.
        m_targetsError = TargetsFailureText(hr, width, height);
        // Another view may be the one registered, and its entry must stay.
        if (theApp.m_pRenderView == this)
            theApp.m_pRenderView = nullptr;
        return hr;
    }
    m_targetsError.clear();
    theApp.m_pRenderView = this;
    return S_OK;
}

// Setting the pointers to null lets this run repeatedly, or with one view made, without a double
// release.
void CKinetropeView::ReleaseTargets()
{
    if (m_pRenderTargetView)
        m_pRenderTargetView->Release();
    m_pRenderTargetView = nullptr;
    if (m_pDepthStencilView)
        m_pDepthStencilView->Release();
    m_pDepthStencilView = nullptr;
}

// Takes over the caller's reference to backBuffer and releases it on success and failure alike, so
// callers must not touch it afterwards. The two view members are overwritten without a release, so
// they must be empty on entry.
HRESULT CKinetropeView::CreateTargets(ID3D11Texture2D* backBuffer, int width, int height)
{
    HRESULT hr = m_pDevice->CreateRenderTargetView(backBuffer, nullptr, &m_pRenderTargetView);
    // The new view keeps the buffer alive by itself. Releasing before the check covers the failing
    // path too.
    backBuffer->Release();
    if (FAILED(hr))
        return hr;

    const D3D11_TEXTURE2D_DESC depthDesc{
        .Width = static_cast<UINT>(width),
        .Height = static_cast<UINT>(height),
        .MipLevels = 1,
        .ArraySize = 1,
        .Format = DXGI_FORMAT_D24_UNORM_S8_UINT,
        .SampleDesc = DXGI_SAMPLE_DESC{4, 0},
        .Usage = D3D11_USAGE_DEFAULT,
        .BindFlags = D3D11_BIND_DEPTH_STENCIL,
        .CPUAccessFlags = 0,
        .MiscFlags = 0,
    };
    ID3D11Texture2D* depthStencil = nullptr;
    hr = m_pDevice->CreateTexture2D(&depthDesc, nullptr, &depthStencil);
    if (FAILED(hr)) {
        ReleaseTargets();
        return hr;
    }

    D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc{};
    dsvDesc.Format = depthDesc.Format;
    // A texture with more than one sample needs the multisampled view dimension.
    dsvDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DMS;
    dsvDesc.Flags = 0;
    hr = m_pDevice->CreateDepthStencilView(depthStencil, &dsvDesc, &m_pDepthStencilView);
    depthStencil->Release();
    if (FAILED(hr)) {
        ReleaseTargets();
        return hr;
    }

    // OnDraw clears and draws without binding targets itself, so it relies on this binding.
    m_pContext->OMSetRenderTargets(1, &m_pRenderTargetView, m_pDepthStencilView);

    m_viewport = D3D11_VIEWPORT{
        .TopLeftX = 0.0f,
        .TopLeftY = 0.0f,
        .Width = static_cast<float>(width),
        .Height = static_cast<float>(height),
        .MinDepth = 0.0f,
        .MaxDepth = 1.0f,
    };
    m_pContext->RSSetViewports(1, &m_viewport);
    return S_OK;
}
