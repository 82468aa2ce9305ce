// A failure inside a call that returns nothing is never lost: the device
// keeps the first one, and Present returns it from then on, as Direct3D's
// device removal does. The Vulkan driver is made to fail by a double of its
// host allocator.

#include "platform/d3d11/tests/D3DFixture.h"
#include "platform/d3d11/tests/FailingAllocatorDouble.h"

namespace d3d11test {
namespace {

const char* kVertexSource = R"(
struct VertexOut { float4 position : SV_Position; float3 color : COLOR; };
VertexOut VS(float3 position : POSITION, float3 color : COLOR)
{
    VertexOut output;
    output.position = float4(position, 1.0f);
    output.color = color;
    return output;
}
)";

const char* kPixelSource = R"(
float4 PS(float4 position : SV_Position, float3 color : COLOR) : SV_Target { return float4(color, 1.0f); }
)";

// What a failing call is made on.
struct Subject {
    ID3D11DeviceContext* context;
    IDXGISwapChain* swapChain;
    ID3D11RenderTargetView* renderTarget;
    ID3D11Buffer* vertices;
};

// A call made while the driver's allocations fail, in the middle of a frame
// whose rendering is open.
struct FailingCall {
    const char* name;
    void (*call)(const Subject& subject);
};

void PrintTo(const FailingCall& c, std::ostream* os) { *os << c.name; }

class DeviceRemoval : public D3DFixture, public ::testing::WithParamInterface<FailingCall> {
protected:
    void SetUp() override
    {
        D3DFixture::SetUp();
        Create(64, 64, m_allocator.Callbacks());
        TempShaderFile vsFile("removal_vs.hlsl", kVertexSource);
        TempShaderFile psFile("removal_ps.hlsl", kPixelSource);
        ID3D10Blob* vsCode = Compile(vsFile.WidePath(), "VS", "vs_4_0");
        ID3D10Blob* psCode = Compile(psFile.WidePath(), "PS", "ps_4_0");
        ASSERT_TRUE(vsCode && psCode);
        ASSERT_EQ(m_device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr, &m_vs),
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
        vsCode->Release();
        psCode->Release();
        const Vertex triangle[3] = {{-1, -1, 0.5f, 1, 1, 0}, {-1, 1, 0.5f, 1, 1, 0}, {1, -1, 0.5f, 1, 1, 0}};
        m_vertices = VertexBuffer(triangle, 3, false);
        const WORD indices[3] = {0, 1, 2};
        const D3D11_BUFFER_DESC indexDesc{sizeof indices, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
        const D3D11_SUBRESOURCE_DATA indexData{indices, 0, 0};
        ASSERT_EQ(m_device->CreateBuffer(&indexDesc, &indexData, &m_indices), S_OK);
        m_context->IASetInputLayout(m_layout);
        m_context->VSSetShader(m_vs, nullptr, 0);
        m_context->PSSetShader(m_ps, nullptr, 0);
        const UINT stride = sizeof(Vertex), offset = 0;
        m_context->IASetVertexBuffers(0, 1, &m_vertices, &stride, &offset);
        m_context->IASetIndexBuffer(m_indices, DXGI_FORMAT_R16_UINT, 0);
    }

    void TearDown() override
    {
        m_allocator.Fail(false);
        SafeRelease(m_vertices);
        SafeRelease(m_indices);
        SafeRelease(m_layout);
        SafeRelease(m_vs);
        SafeRelease(m_ps);
        D3DFixture::TearDown();
    }

    // Leaves the frame's rendering open.
    void DrawFrame()
    {
        Clear(0, 0, 0);
        m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        m_context->Draw(3, 0);
    }

    FailingAllocatorDouble m_allocator;
    ID3D11VertexShader* m_vs = nullptr;
    ID3D11PixelShader* m_ps = nullptr;
    ID3D11InputLayout* m_layout = nullptr;
    ID3D11Buffer* m_vertices = nullptr;
    ID3D11Buffer* m_indices = nullptr;
};

TEST_P(DeviceRemoval, PresentReturnsTheFirstFailureFromThenOn)
{
    DrawFrame();
    Present();
    DrawFrame();
    m_allocator.Fail(true);
    GetParam().call(Subject{m_context, m_swapChain, m_renderTarget, m_vertices});
    m_allocator.Fail(false);
    EXPECT_EQ(m_swapChain->Present(0, 0), E_OUTOFMEMORY);
    // The device stays removed: the next frame is not drawn either.
    DrawFrame();
    EXPECT_EQ(m_swapChain->Present(0, 0), E_OUTOFMEMORY);
}

// Draws that need a new pipeline, an update that needs new storage, a clear
// recorded into the open rendering, and Present itself.
const FailingCall kFailingCalls[] = {
    {"Draw",
     [](const Subject& t) {
         t.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
         t.context->Draw(3, 0);
     }},
    {"DrawIndexed",
     [](const Subject& t) {
         t.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP);
         t.context->DrawIndexed(3, 0, 0);
     }},
    {"UpdateSubresource",
     [](const Subject& t) {
         const Vertex triangle[3] = {};
         t.context->UpdateSubresource(t.vertices, 0, nullptr, triangle, 0, 0);
     }},
    {"ClearRenderTargetView",
     [](const Subject& t) {
         const float red[4] = {1, 0, 0, 1};
         t.context->ClearRenderTargetView(t.renderTarget, red);
     }},
    {"Present", [](const Subject& t) { EXPECT_EQ(t.swapChain->Present(0, 0), E_OUTOFMEMORY); }},
};

INSTANTIATE_TEST_SUITE_P(Calls, DeviceRemoval, ::testing::ValuesIn(kFailingCalls),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace d3d11test
