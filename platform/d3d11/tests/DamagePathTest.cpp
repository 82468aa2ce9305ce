// The damage-limited path never does worse than a whole frame would: calls
// Direct3D allows in the middle of a frame, a draw whose capture cannot be
// held, and a failure while the swap chain is made all leave the device
// working, the pixels right and no exception out of the layer.

#include "platform/d3d11/tests/D3DFixture.h"

#include "platform/d3d11/Device.h"
#include "platform/d3d11/SwapChain.h"
#include "platform/d3d11/tests/FailingAllocatorDouble.h"
#include "platform/win32/LayerPresenter.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace d3d11test {
namespace {

const char* kShaderSource = R"(
struct VertexOut { float4 position : SV_Position; float3 color : COLOR; };
VertexOut VS(float3 position : POSITION, float3 color : COLOR)
{
    VertexOut output;
    output.position = float4(position, 1.0f);
    output.color = color;
    return output;
}
float4 PS(float4 position : SV_Position, float3 color : COLOR) : SV_Target { return float4(color, 1.0f); }

// Room for the most a geometry shader can make from each point, and none of
// it used: the test's vertices are never brighter than 1.
struct GeometryIn { float3 color : COLOR; };
struct GeometryOut { float4 position : SV_Position; float3 color : COLOR; };
[maxvertexcount(128)]
void GS(point GeometryIn input[1], inout TriangleStream<GeometryOut> stream)
{
    if (input[0].color.r > 2.0f) {
        for (int i = 0; i < 128; ++i) {
            GeometryOut vertex;
            vertex.position = float4(i * 0.001f, i * 0.002f, 0.5f, 1.0f);
            vertex.color = input[0].color;
            stream.Append(vertex);
        }
    }
}
)";

// The process's address space in bytes.
std::uint64_t AddressSpace()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// A yellow triangle over the lower-left half of the target.
const Vertex kTriangle[3] = {{-1, -1, 0.5f, 1, 1, 0}, {-1, 1, 0.5f, 1, 1, 0}, {1, -1, 0.5f, 1, 1, 0}};

class DamagePath : public D3DFixture {
protected:
    void SetUp() override
    {
        D3DFixture::SetUp();
        Create(64, 64);
        CreatePipeline();
    }

    void TearDown() override
    {
        ReleasePipeline();
        D3DFixture::TearDown();
    }

    void CreatePipeline()
    {
        TempShaderFile file("damage_path.hlsl", kShaderSource);
        ID3D10Blob* vsCode = Compile(file.WidePath(), "VS", "vs_4_0");
        ID3D10Blob* gsCode = Compile(file.WidePath(), "GS", "gs_4_0");
        ID3D10Blob* psCode = Compile(file.WidePath(), "PS", "ps_4_0");
        ASSERT_TRUE(vsCode && gsCode && psCode);
        ASSERT_EQ(m_device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr, &m_vs),
                  S_OK);
        ASSERT_EQ(m_device->CreateGeometryShader(gsCode->GetBufferPointer(), gsCode->GetBufferSize(), nullptr, &m_gs),
                  S_OK);
        ASSERT_EQ(m_device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, &m_ps),
                  S_OK);
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ASSERT_EQ(m_device->CreateInputLayout(elements, 2, vsCode->GetBufferPointer(), vsCode->GetBufferSize(),
                                              &m_layout),
                  S_OK);
        SafeRelease(vsCode);
        SafeRelease(gsCode);
        SafeRelease(psCode);
        m_vertices = VertexBuffer(kTriangle, 3, false);
        m_context->IASetInputLayout(m_layout);
        m_context->VSSetShader(m_vs, nullptr, 0);
        m_context->PSSetShader(m_ps, nullptr, 0);
        BindVertices(sizeof(Vertex));
    }

    void ReleasePipeline()
    {
        SafeRelease(m_vertices);
        SafeRelease(m_layout);
        SafeRelease(m_vs);
        SafeRelease(m_gs);
        SafeRelease(m_ps);
    }

    void BindVertices(UINT stride)
    {
        const UINT offset = 0;
        m_context->IASetVertexBuffers(0, 1, &m_vertices, &stride, &offset);
    }

    // Clears to blue and draws the triangle: the frame's rendering stays open.
    void DrawTriangle()
    {
        Clear(0, 0, 1);
        m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        m_context->Draw(3, 0);
    }

    // The triangle's yellow below the diagonal, the clear's blue above it.
    void ExpectTriangle(int width, int height)
    {
        const QImage& frame = Frame();
        ASSERT_EQ(frame.size(), QSize(width, height));
        EXPECT_TRUE(PixelNear(frame, width / 4, height * 3 / 4, QColor(255, 255, 0), 0));
        EXPECT_TRUE(PixelNear(frame, width * 3 / 4, height / 4, QColor(0, 0, 255), 0));
    }

    ID3D11VertexShader* m_vs = nullptr;
    ID3D11GeometryShader* m_gs = nullptr;
    ID3D11PixelShader* m_ps = nullptr;
    ID3D11InputLayout* m_layout = nullptr;
    ID3D11Buffer* m_vertices = nullptr;
};

// What is done once the swap chain is gone while its frame's rendering is
// still open; each must leave the device sound and nothing alive.
struct AfterRelease {
    const char* name;
    void (*call)(ID3D11DeviceContext* context);
};

void PrintTo(const AfterRelease& c, std::ostream* os) { *os << c.name; }

class SwapChainReleasedMidFrame : public DamagePath, public ::testing::WithParamInterface<AfterRelease> {};

TEST_P(SwapChainReleasedMidFrame, LeavesTheContextSound)
{
    DrawTriangle();
    Present();
    DrawTriangle();
    SafeRelease(m_swapChain);
    GetParam().call(m_context);
}

const AfterRelease kAfterRelease[] = {
    {"Draw", [](ID3D11DeviceContext* context) { context->Draw(3, 0); }},
    {"Unbind", [](ID3D11DeviceContext* context) { context->OMSetRenderTargets(0, nullptr, nullptr); }},
    {"ReleaseDevice", [](ID3D11DeviceContext*) {}},
};

INSTANTIATE_TEST_SUITE_P(Calls, SwapChainReleasedMidFrame, ::testing::ValuesIn(kAfterRelease),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(DamagePath, BuffersResizeOnceTheFramesRenderingIsUnbound)
{
    DrawTriangle();
    Present();
    DrawTriangle();
    // As the view resizes: the views released, the targets unbound, mid-frame.
    ASSERT_EQ(Resize(48, 32), S_OK);
    DrawTriangle();
    Present();
    ExpectTriangle(48, 32);
    DrawTriangle();
    Present();
    ExpectTriangle(48, 32);
}

TEST_F(DamagePath, ADrawWhoseCaptureCannotBeHeldIsDrawnWhole)
{
    DrawTriangle();
    Present();
    DrawTriangle();
    Present();
    // Millions of points through a geometry shader that could make 128
    // vertices of each: tens of gigabytes of positions. Every point is the
    // same vertex.
    const std::uint64_t before = AddressSpace();
    ASSERT_GT(before, 0u);
    DrawTriangle();
    m_context->GSSetShader(m_gs, nullptr, 0);
    BindVertices(0);
    m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_POINTLIST);
    m_context->Draw(6'000'000, 0);
    m_context->GSSetShader(nullptr, nullptr, 0);
    BindVertices(sizeof(Vertex));
    EXPECT_EQ(m_swapChain->Present(0, 0), S_OK);
    ExpectTriangle(64, 64);
    for (int frame = 0; frame < 2; ++frame) {
        DrawTriangle();
        EXPECT_EQ(m_swapChain->Present(0, 0), S_OK);
        ExpectTriangle(64, 64);
    }
    // The frame was drawn whole instead of making room for its positions.
    EXPECT_LT(AddressSpace() - std::min(before, AddressSpace()), std::uint64_t{1} << 30);
}

// The swap chain fails to be made when the driver's allocations fail: a
// result, never an exception, and nothing left alive.
TEST(SwapChainCreation, AFailingDriverGivesAResultNotAnException)
{
    const UINT validationBefore = D3D11ValidationMessageCount();
    FailingAllocatorDouble allocator;
    {
        win32::LayerWindow window;
        window.resize(32, 32);
        std::shared_ptr<d3d11::vk::Core> core;
        ASSERT_EQ(d3d11::vk::Core::Create(d3d11::vk::AdapterKind::Cpu, true, core, allocator.Callbacks()), S_OK);
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc = {4, 0};
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 1;
        desc.OutputWindow = window.Handle();
        desc.Windowed = TRUE;
        d3d11::SwapChain* swapChain = nullptr;
        HRESULT result = S_OK;
        allocator.Fail(true);
        EXPECT_NO_THROW(result = d3d11::SwapChain::Create(core, desc, win32::CreateLayerPresenter(window.Handle()),
                                                          &swapChain));
        allocator.Fail(false);
        EXPECT_EQ(result, E_OUTOFMEMORY);
        EXPECT_EQ(swapChain, nullptr);
    }
    EXPECT_EQ(D3D11LiveObjectCount(), 0u);
    EXPECT_EQ(D3D11ValidationMessageCount(), validationBefore);
}

} // namespace
} // namespace d3d11test
