/*
 * Gives a test a window, a device, a swap chain and 4-sample targets, and checks afterwards that
 * nothing was left behind. SetUp notes the validation message count and requires zero live
 * objects; Create then builds the device and ends in CreateTargets, which makes and binds the
 * views. Resize goes through CreateTargets again once the old views are gone. TearDown releases
 * what the fixture holds before it compares the counts. Blobs and buffers returned by the helpers
 * belong to the caller, who must release them before TearDown.
 */
#include "platform/d3d11/tests/D3DFixture.h"

#include "platform/d3d11/Device.h"
#include "platform/d3d11/SwapChain.h"
#include "platform/d3dx11/D3DX11.h"
#include "platform/win32/LayerPresenter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace d3d11test {

namespace {

// The layer reads the program's shaders from the working folder, as the
// program does: the tests run in the shaders folder wherever they are started.
[[maybe_unused]] const bool g_inShadersFolder = [] {
    // The error-code overload does not throw; an exception during static initialisation would end
    // the program before any test ran.
    std::error_code error;
    std::filesystem::current_path(KINETROPE_SHADER_DIR, error);
    return !error;
}();

} // namespace

// The folder carries the process id, so test processes running side by side do not overwrite each
// other's files. Within one process, two live objects with the same name would share one file.
TempShaderFile::TempShaderFile(const std::string& name, const std::string& source)
{
    const auto directory = std::filesystem::temp_directory_path() / ("d3d11test-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    m_path = (directory / name).string();
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before a compiler opens the file.
    std::ofstream(m_path) << source;
}

TempShaderFile::~TempShaderFile()
{
    // A destructor must not throw, so errors go into a variable that is not read.
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
    // The folder goes with its last file (remove leaves a non-empty one).
    std::filesystem::remove(std::filesystem::path(m_path).parent_path(), ignored);
}

// Hands the caller a reference to the bytecode. A failure is recorded with EXPECT and does not
// stop the test, so callers must still check the result for null.
ID3D10Blob* Compile(const std::wstring& file, const char* entry, const char* profile)
{
    ID3D10Blob* code = nullptr;
    ID3D10Blob* errors = nullptr;
    const HRESULT result =
        D3DX11CompileFromFileW(file.c_str(), nullptr, nullptr, entry, profile, 0, 0, nullptr, &code, &errors, nullptr);
    EXPECT_EQ(result, S_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    SafeRelease(errors);
    return code;
}

void D3DFixture::SetUp()
{
    // The count runs over the whole process, so a test is judged by the difference from this
    // value.
    m_validationBefore = D3D11ValidationMessageCount();
    ASSERT_EQ(D3D11LiveObjectCount(), 0u) << "an earlier test leaked objects";
}

void D3DFixture::TearDown()
{
    // The swap chain presents into the window, so it is released before the window goes. The
    // counts are read last, so that messages raised during destruction are included.
    ReleaseAll();
    m_window.reset();
    EXPECT_EQ(D3D11LiveObjectCount(), 0u) << "objects of the layer left alive";
    EXPECT_EQ(D3D11ValidationMessageCount(), m_validationBefore) << "the validation layer reported messages";
}

void D3DFixture::ReleaseAll()
{
    // Bindings hold references to the views, so they are dropped first. The context is null when
    // Create was not called or stopped early.
    if (m_context)
        m_context->OMSetRenderTargets(0, nullptr, nullptr);
    SafeRelease(m_renderTarget);
    SafeRelease(m_depthStencil);
    SafeRelease(m_figureVS);
    SafeRelease(m_figureGS);
    SafeRelease(m_figurePS);
    SafeRelease(m_figureLayout);
    SafeRelease(m_context);
    SafeRelease(m_swapChain);
    SafeRelease(m_device);
}

// Both branches use a CPU device with validation on. Passing an allocator takes the lower-level
// route, as D3D11CreateDeviceAndSwapChain has no parameter for one. A failed ASSERT returns from
// this function only; the calling test goes on unless it checks for a fatal failure.
void D3DFixture::Create(int width, int height, const VkAllocationCallbacks* allocator)
{
    m_window = std::make_unique<win32::LayerWindow>();
    m_window->resize(width, height);
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc.Width = static_cast<UINT>(width);
    desc.BufferDesc.Height = static_cast<UINT>(height);
    desc.BufferDesc.RefreshRate = {60, 1};
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {4, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = m_window->Handle();
    desc.Windowed = TRUE;
    if (allocator) {
        std::shared_ptr<d3d11::vk::Core> core;
        ASSERT_EQ(d3d11::vk::Core::Create(d3d11::vk::AdapterKind::Cpu, true, core, allocator), S_OK);
        // Create takes a pointer to the concrete type, and Device** does not convert to
        // ID3D11Device**, so a local receives the object first.
        d3d11::Device* device = nullptr;
        ASSERT_EQ(d3d11::Device::Create(core, &device), S_OK);
        m_device = device;
        // ReleaseAll releases m_context and m_device separately, so this branch takes a further
        // reference before it fetches the context.
        device->AddRef();
        m_context = device->ImmediateContext();
        d3d11::SwapChain* swapChain = nullptr;
        ASSERT_EQ(d3d11::SwapChain::Create(core, desc, win32::CreateLayerPresenter(m_window->Handle()), &swapChain),
                  S_OK);
        m_swapChain = swapChain;
    } else {
        D3D_FEATURE_LEVEL level{};
        ASSERT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_WARP, nullptr, D3D11_CREATE_DEVICE_DEBUG,
                                                nullptr, 0, D3D11_SDK_VERSION, &desc, &m_swapChain, &m_device,
                                                &level, &m_context),
                  S_OK);
    }
    CreateTargets(width, height);
}

void D3DFixture::CreateTargets(int width, int height)
{
    ID3D11Texture2D* backBuffer = nullptr;
    ASSERT_EQ(m_swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer)), S_OK);
    ASSERT_EQ(m_device->CreateRenderTargetView(backBuffer, nullptr, &m_renderTarget), S_OK);
    // The view keeps its own reference to the texture. Holding this one as well would make a later
    // ResizeBuffers return DXGI_ERROR_INVALID_CALL.
    backBuffer->Release();
    D3D11_TEXTURE2D_DESC depthDesc{};
    depthDesc.Width = static_cast<UINT>(width);
    depthDesc.Height = static_cast<UINT>(height);
    depthDesc.MipLevels = 1;
    depthDesc.ArraySize = 1;
    depthDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    // This must equal the swap chain's sample count, since colour and depth are rendered together.
    // Usage stays zero, which is D3D11_USAGE_DEFAULT, the one usage Texture2D::Create accepts.
    depthDesc.SampleDesc = {4, 0};
    depthDesc.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    ID3D11Texture2D* depth = nullptr;
    ASSERT_EQ(m_device->CreateTexture2D(&depthDesc, nullptr, &depth), S_OK);
    D3D11_DEPTH_STENCIL_VIEW_DESC viewDesc{};
    viewDesc.Format = depthDesc.Format;
    viewDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DMS;
    ASSERT_EQ(m_device->CreateDepthStencilView(depth, &viewDesc, &m_depthStencil), S_OK);
    depth->Release();
    m_context->OMSetRenderTargets(1, &m_renderTarget, m_depthStencil);
    const D3D11_VIEWPORT viewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
    m_context->RSSetViewports(1, &viewport);
}

HRESULT D3DFixture::Resize(int width, int height)
{
    // ResizeBuffers refuses while a reference to the old buffer remains. The fixture's view and
    // the context's binding each keep one alive, so both go before the call. If resizing fails, no
    // new views are made, and the fixture cannot be drawn to.
    SafeRelease(m_renderTarget);
    SafeRelease(m_depthStencil);
    m_context->OMSetRenderTargets(0, nullptr, nullptr);
    m_window->resize(width, height);
    const HRESULT result = m_swapChain->ResizeBuffers(1, static_cast<UINT>(width), static_cast<UINT>(height),
                                                      DXGI_FORMAT_R8G8B8A8_UNORM, 0);
    if (SUCCEEDED(result))
        CreateTargets(width, height);
    return result;
}

void D3DFixture::Clear(float r, float g, float b)
{
    const float color[4] = {r, g, b, 1.0f};
    m_context->ClearRenderTargetView(m_renderTarget, color);
    // Only the depth flag is given, so the stencil value is ignored. Depth 1 is the far end of the
    // viewport's range.
    m_context->ClearDepthStencilView(m_depthStencil, D3D11_CLEAR_DEPTH, 1.0f, 0);
}

// With null vertices the buffer is created without initial data, for the test to fill later. CPU
// write access goes with dynamic usage, which mapping with D3D11_MAP_WRITE_DISCARD needs.
ID3D11Buffer* D3DFixture::VertexBuffer(const Vertex* vertices, UINT count, bool dynamic)
{
    D3D11_BUFFER_DESC desc{};
    desc.ByteWidth = static_cast<UINT>(sizeof(Vertex)) * count;
    desc.Usage = dynamic ? D3D11_USAGE_DYNAMIC : D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    desc.CPUAccessFlags = dynamic ? D3D11_CPU_ACCESS_WRITE : 0;
    const D3D11_SUBRESOURCE_DATA data{vertices, 0, 0};
    ID3D11Buffer* buffer = nullptr;
    EXPECT_EQ(m_device->CreateBuffer(&desc, vertices ? &data : nullptr, &buffer), S_OK);
    return buffer;
}

ID3D11Buffer* D3DFixture::ConstantBuffer(const float (&matrix)[16])
{
    D3D11_BUFFER_DESC desc{};
    // Sixteen floats of 4 bytes; the array-reference parameter makes the compiler reject a matrix
    // of another length.
    desc.ByteWidth = 64;
    desc.Usage = D3D11_USAGE_DEFAULT;
    desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
    ID3D11Buffer* buffer = nullptr;
    EXPECT_EQ(m_device->CreateBuffer(&desc, nullptr, &buffer), S_OK);
    if (buffer)
        m_context->UpdateSubresource(buffer, 0, nullptr, matrix, 0, 0);
    return buffer;
}

void D3DFixture::CreateFigurePipeline()
{
    ID3D10Blob* vsCode = Compile(L"VertexShader.hlsl", "VS", "vs_4_0");
    ID3D10Blob* gsCode = Compile(L"Geometry_Shader.hlsl", "Geometry_Shader", "gs_4_0");
    ID3D10Blob* psCode = Compile(L"PixelShader.hlsl", "PS", "ps_4_0");
    if (vsCode && gsCode && psCode) {
        EXPECT_EQ(m_device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr,
                                               &m_figureVS),
                  S_OK);
        EXPECT_EQ(m_device->CreateGeometryShader(gsCode->GetBufferPointer(), gsCode->GetBufferSize(), nullptr,
                                                 &m_figureGS),
                  S_OK);
        EXPECT_EQ(m_device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr,
                                              &m_figurePS),
                  S_OK);
        // Position and colour are interleaved in slot 0: three 4-byte floats of position put the
        // colour at byte 12. The layout must agree with Vertex.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        // The layout is matched by semantic against the vertex shader's input signature, so vsCode
        // has to live until this call is done.
        EXPECT_EQ(m_device->CreateInputLayout(elements, 2, vsCode->GetBufferPointer(), vsCode->GetBufferSize(),
                                              &m_figureLayout),
                  S_OK);
    }
    SafeRelease(vsCode);
    SafeRelease(gsCode);
    SafeRelease(psCode);
}

::testing::AssertionResult PixelNear(const QImage& image, int x, int y, QColor expected, int tolerance)
{
    // Outside the image pixelColor gives an invalid colour whose channels read 0, which could pass
    // for an expected black.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is outside the " << image.width() << "x"
                                             << image.height() << " frame";
    const QColor actual = image.pixelColor(x, y);
    // Each channel is compared on its own, limits included, and alpha is ignored: for an expected
    // 200 and tolerance 2, 198 to 202 pass.
    const bool near = std::abs(actual.red() - expected.red()) <= tolerance &&
                      std::abs(actual.green() - expected.green()) <= tolerance &&
                      std::abs(actual.blue() - expected.blue()) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << actual.red() << ", "
                                         << actual.green() << ", " << actual.blue() << "), expected ("
                                         << expected.red() << ", " << expected.green() << ", " << expected.blue()
                                         << ") within " << tolerance;
}

} // namespace d3d11test
