// D3D11CreateDeviceAndSwapChain: the Vulkan core for the driver type, the
// device with its immediate context and the swap chain on a layer window.

#include "platform/d3d11/Device.h"
#include "platform/d3d11/DeviceBootstrap.h"
#include "platform/d3d11/Entry.h"
#include "platform/d3d11/SwapChain.h"
#include "platform/d3d11/d3d11.h"
#include "platform/win32/LayerPresenter.h"

namespace {

// The layer draws with shader model 4 and no more: level 10_0.
constexpr D3D_FEATURE_LEVEL kLevel = D3D_FEATURE_LEVEL_10_0;

// Either the caller's debug flag or the environment is enough to turn validation on.
bool ValidationWanted(UINT flags)
{
    return (flags & D3D11_CREATE_DEVICE_DEBUG) || d3d11::EnvironmentAsksForValidation();
}

} // namespace

HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* pAdapter, D3D_DRIVER_TYPE DriverType, HMODULE Software,
                                      UINT Flags, const D3D_FEATURE_LEVEL* pFeatureLevels, UINT FeatureLevels,
                                      UINT SDKVersion, const DXGI_SWAP_CHAIN_DESC* pSwapChainDesc,
                                      IDXGISwapChain** ppSwapChain, ID3D11Device** ppDevice,
                                      D3D_FEATURE_LEVEL* pFeatureLevel, ID3D11DeviceContext** ppImmediateContext)
{
    // The out pointers are cleared before any check, so a failing call leaves null in each one the
    // caller passed.
    return d3d11::Entry([&]() -> HRESULT {
        if (ppSwapChain)
            *ppSwapChain = nullptr;
        if (ppDevice)
            *ppDevice = nullptr;
        if (ppImmediateContext)
            *ppImmediateContext = nullptr;
        if (pFeatureLevel)
            *pFeatureLevel = static_cast<D3D_FEATURE_LEVEL>(0);

        // There is no adapter enumeration or software module here: the driver type alone picks the
        // device. A null level list must come with a count of zero.
        if (SDKVersion != D3D11_SDK_VERSION || pAdapter || Software ||
            (pFeatureLevels == nullptr && FeatureLevels != 0))
            return E_INVALIDARG;
        d3d11::vk::AdapterKind adapter;
        switch (DriverType) {
        case D3D_DRIVER_TYPE_WARP: adapter = d3d11::vk::AdapterKind::Cpu; break;
        case D3D_DRIVER_TYPE_HARDWARE: adapter = d3d11::vk::AdapterKind::Gpu; break;
        case D3D_DRIVER_TYPE_REFERENCE:
        case D3D_DRIVER_TYPE_NULL: return DXGI_ERROR_UNSUPPORTED;
        default: return E_INVALIDARG;
        }
        // No list means no demand. A list must contain level 10_0 somewhere: 11_0 followed by 10_0
        // passes, while 11_0 alone or an empty list fails.
        if (pFeatureLevels) {
            bool offered = false;
            for (UINT i = 0; i < FeatureLevels; ++i)
                offered = offered || pFeatureLevels[i] == kLevel;
            if (!offered)
                return E_INVALIDARG;
        }
        // The presenter is made before any Vulkan work, so an unsuitable window fails early. The
        // unique_ptr destroys it on the error returns that follow.
        std::unique_ptr<d3d11::Presenter> presenter;
        if (ppSwapChain) {
            if (!pSwapChainDesc)
                return E_INVALIDARG;
            presenter = win32::CreateLayerPresenter(pSwapChainDesc->OutputWindow);
            if (!presenter)
                return DXGI_ERROR_INVALID_CALL;
        }

        // The program's start-up may have made the core already.
        std::shared_ptr<d3d11::vk::Core> core;
        // This value must match the one the early core was made with. The debug flag without the
        // environment setting therefore leads to a core made here.
        const bool validation = ValidationWanted(Flags);
        HRESULT result = S_OK;
        // True can also mean that the early attempt failed; its error is then returned below and
        // creation is not tried again.
        if (!d3d11::TakeEarlyDevice(adapter, validation, result, core))
            result = d3d11::vk::Core::Create(adapter, validation, core);
        if (FAILED(result))
            return result;
        // The device starts with one reference, which belongs to this function until it is passed
        // on at the end.
        d3d11::Device* device = nullptr;
        result = d3d11::Device::Create(core, &device);
        if (FAILED(result))
            return result;
        d3d11::SwapChain* swapChain = nullptr;
        if (ppSwapChain) {
            result = d3d11::SwapChain::Create(core, *pSwapChainDesc, std::move(presenter), &swapChain);
            if (FAILED(result)) {
                // Releasing the last reference destroys the device together with its context.
                device->Release();
                return result;
            }
            *ppSwapChain = swapChain;
        }
        if (ppImmediateContext) {
            // The context shares the device's count, so handing it out costs a device reference.
            // With both pointers asked for the count is 2; with only the context it goes to 2 and
            // the Release below brings it back to 1.
            device->AddRef();
            *ppImmediateContext = device->ImmediateContext();
        }
        if (ppDevice)
            *ppDevice = device;
        else
            device->Release();
        if (pFeatureLevel)
            *pFeatureLevel = kLevel;
        return S_OK;
    });
}
