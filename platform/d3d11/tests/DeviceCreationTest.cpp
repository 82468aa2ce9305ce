// Device creation: the driver type picks the Vulkan device, and a failure
// leaves every out-pointer null.

#include "platform/d3d11/tests/D3DFixture.h"

namespace d3d11test {
namespace {

// One row of the table: the arguments that vary between calls and the result they must give.
// Whether that result is a success also decides which pointer checks run.
struct CreationCase {
    const char* name;
    D3D_DRIVER_TYPE driverType;
    bool window;       // a live layer window as the output window
    UINT sdkVersion;
    UINT sampleCount;
    bool levelList;    // pass an explicit list holding 10_0
    HRESULT expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages instead of the struct's raw bytes.
void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

class DeviceCreation : public D3DFixture, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(DeviceCreation, ResultAndOutPointers)
{
    const CreationCase& c = GetParam();
    // The window is made in every case, even when its handle is not passed, so NoWindow differs
    // from Warp only in the null OutputWindow.
    m_window = std::make_unique<win32::LayerWindow>();
    m_window->resize(64, 48);
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc.Width = 64;
    desc.BufferDesc.Height = 48;
    desc.BufferDesc.RefreshRate = {60, 1};
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {c.sampleCount, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = c.window ? m_window->Handle() : nullptr;
    desc.Windowed = TRUE;
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_0};
    // Out-pointers start as garbage so a failure must null them.
    auto* poison = reinterpret_cast<void*>(0x1);
    // These are the fixture's own members, so the objects a successful call makes belong to the
    // fixture. Until the call overwrites them they hold 0x1 and must not be used or released.
    m_swapChain = static_cast<IDXGISwapChain*>(poison);
    m_device = static_cast<ID3D11Device*>(poison);
    m_context = static_cast<ID3D11DeviceContext*>(poison);
    // Starts at a level no case expects, so finding 10_0 afterwards proves that the call wrote it.
    D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_9_1;
    const HRESULT result = D3D11CreateDeviceAndSwapChain(
        nullptr, c.driverType, nullptr, D3D11_CREATE_DEVICE_DEBUG, c.levelList ? levels : nullptr,
        c.levelList ? 2u : 0u, c.sdkVersion, &desc, &m_swapChain, &m_device, &level, &m_context);
    EXPECT_EQ(result, c.expected);
    // Branches on the expected result, not the actual one, so a wrong result still has its
    // pointers checked against what the case called for.
    if (SUCCEEDED(c.expected)) {
        EXPECT_NE(m_swapChain, nullptr);
        EXPECT_NE(m_device, nullptr);
        EXPECT_NE(m_context, nullptr);
        // Holds with and without a list: WarpLevelList asks for 11_0 first and must still get
        // 10_0, the second entry.
        EXPECT_EQ(level, D3D_FEATURE_LEVEL_10_0);
    } else {
        EXPECT_EQ(m_swapChain, nullptr);
        EXPECT_EQ(m_device, nullptr);
        EXPECT_EQ(m_context, nullptr);
    }
}

// This machine has no GPU: HARDWARE finds no device.
const CreationCase kCreationCases[] = {
    {"Warp", D3D_DRIVER_TYPE_WARP, true, D3D11_SDK_VERSION, 4, false, S_OK},
    {"WarpOneSample", D3D_DRIVER_TYPE_WARP, true, D3D11_SDK_VERSION, 1, false, S_OK},
    {"WarpLevelList", D3D_DRIVER_TYPE_WARP, true, D3D11_SDK_VERSION, 4, true, S_OK},
    {"HardwareWithoutGpu", D3D_DRIVER_TYPE_HARDWARE, true, D3D11_SDK_VERSION, 4, false, DXGI_ERROR_UNSUPPORTED},
    {"NoWindow", D3D_DRIVER_TYPE_WARP, false, D3D11_SDK_VERSION, 4, false, DXGI_ERROR_INVALID_CALL},
    {"WrongSdkVersion", D3D_DRIVER_TYPE_WARP, true, 6, 4, false, E_INVALIDARG},
    {"UnsupportedSampleCount", D3D_DRIVER_TYPE_WARP, true, D3D11_SDK_VERSION, 3, false, DXGI_ERROR_INVALID_CALL},
    {"ReferenceDriver", D3D_DRIVER_TYPE_REFERENCE, true, D3D11_SDK_VERSION, 4, false, DXGI_ERROR_UNSUPPORTED},
};

// The case name becomes the end of the test's name, as in
// Cases/DeviceCreation.ResultAndOutPointers/Warp, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceCreation, ::testing::ValuesIn(kCreationCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A handle that names no window of the application is refused, not followed.
TEST_F(D3DFixture, StaleWindowHandleIsRefused)
{
    HWND stale = nullptr;
    {
        // The inner scope destroys the window before the call below, leaving a handle value that
        // outlived it, unlike the null handle of NoWindow.
        win32::LayerWindow gone;
        stale = gone.Handle();
    }
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {4, 0};
    desc.BufferCount = 1;
    desc.OutputWindow = stale;
    desc.Windowed = TRUE;
    EXPECT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_WARP, nullptr, D3D11_CREATE_DEVICE_DEBUG,
                                            nullptr, 0, D3D11_SDK_VERSION, &desc, &m_swapChain, &m_device, nullptr,
                                            &m_context),
              DXGI_ERROR_INVALID_CALL);
    EXPECT_EQ(m_swapChain, nullptr);
}

} // namespace
} // namespace d3d11test
