// How the layer keeps Direct3D's rules: renamed buffers, inputs found by
// semantic, the default rasterizer state and per-stage constant buffers.

#include "platform/d3d11/tests/D3DFixture.h"
#include "platform/d3d11/vk/Spirv.h"

#include <array>
#include <cstring>

namespace d3d11test {
namespace {

// The vertex shader declares COLOR before POSITION: a layout that gives
// POSITION first only works when inputs are matched by semantic name.
const char* kVertexSource = R"(
struct VertexIn { float3 color : COLOR; float3 position : POSITION; };
struct VertexOut { float4 position : SV_Position; float3 color : COLOR; };
VertexOut VS(VertexIn input)
{
    VertexOut output;
    output.position = float4(input.position, 1.0f);
    output.color = input.color;
    return output;
}
)";

const char* kPixelSource = R"(
struct PixelIn { float4 position : SV_Position; float3 color : COLOR; };
float4 PS(PixelIn input) : SV_Target { return float4(input.color, 1.0f); }
)";

// Colour from register b0 and a shift from b1 of the geometry stage.
const char* kGeometrySource = R"(
cbuffer Tint : register(b0) { float4 Tint; };
cbuffer Shift : register(b1) { float4 Shift; };
struct VertexOut { float4 position : SV_Position; float3 color : COLOR; };
[maxvertexcount(3)]
void GS(triangle VertexOut input[3], inout TriangleStream<VertexOut> output)
{
    for (int i = 0; i < 3; ++i)
    {
        VertexOut v = input[i];
        v.position.xy += Shift.xy;
        v.color = Tint.rgb;
        output.Append(v);
    }
}
)";

// A clockwise (front-facing) quad in clip space as two triangles.
std::array<Vertex, 6> Quad(float x0, float y0, float x1, float y1, float r, float g, float b, bool clockwise = true)
{
    std::array<Vertex, 6> quad{{{x0, y1, 0.5f, r, g, b},
                                {x1, y1, 0.5f, r, g, b},
                                {x0, y0, 0.5f, r, g, b},
                                {x1, y1, 0.5f, r, g, b},
                                {x1, y0, 0.5f, r, g, b},
                                {x0, y0, 0.5f, r, g, b}}};
    if (!clockwise) {
        std::swap(quad[1], quad[2]);
        std::swap(quad[4], quad[5]);
    }
    return quad;
}

class PipelineState : public D3DFixture {
protected:
    void SetUp() override
    {
        D3DFixture::SetUp();
        Create(200, 100);
        TempShaderFile vsFile("state_vs.hlsl", kVertexSource);
        TempShaderFile psFile("state_ps.hlsl", kPixelSource);
        m_vsCode = Compile(vsFile.WidePath(), "VS", "vs_4_0");
        ID3D10Blob* psCode = Compile(psFile.WidePath(), "PS", "ps_4_0");
        ASSERT_TRUE(m_vsCode && psCode);
        ASSERT_EQ(m_device->CreateVertexShader(m_vsCode->GetBufferPointer(), m_vsCode->GetBufferSize(), nullptr,
                                               &m_vs),
                  S_OK);
        ASSERT_EQ(m_device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, &m_ps),
                  S_OK);
        psCode->Release();
        // POSITION first in memory, COLOR second: the opposite of the shader.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        ASSERT_EQ(m_device->CreateInputLayout(elements, 2, m_vsCode->GetBufferPointer(), m_vsCode->GetBufferSize(),
                                              &m_layout),
                  S_OK);
        m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        m_context->IASetInputLayout(m_layout);
        m_context->VSSetShader(m_vs, nullptr, 0);
        m_context->PSSetShader(m_ps, nullptr, 0);
        Clear(0.0f, 0.0f, 0.0f);
    }

    void TearDown() override
    {
        SafeRelease(m_vsCode);
        SafeRelease(m_layout);
        SafeRelease(m_vs);
        SafeRelease(m_ps);
        D3DFixture::TearDown();
    }

    void Bind(ID3D11Buffer* buffer)
    {
        const UINT stride = sizeof(Vertex), offset = 0;
        m_context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    }

    ID3D10Blob* m_vsCode = nullptr;
    ID3D11VertexShader* m_vs = nullptr;
    ID3D11PixelShader* m_ps = nullptr;
    ID3D11InputLayout* m_layout = nullptr;
};

// Left half red in the first draw, right half green in the second, both from
// the same buffer rewritten between the draws.
enum class Rewrite { MapDiscard, UpdateSubresource };

void PrintTo(Rewrite r, std::ostream* os) { *os << (r == Rewrite::MapDiscard ? "MapDiscard" : "UpdateSubresource"); }

class Renaming : public PipelineState, public ::testing::WithParamInterface<Rewrite> {};

TEST_P(Renaming, EachDrawKeepsTheDataItWasRecordedWith)
{
    const bool map = GetParam() == Rewrite::MapDiscard;
    ID3D11Buffer* buffer = VertexBuffer(nullptr, 6, map);
    ASSERT_NE(buffer, nullptr);
    Bind(buffer);
    const std::array<Vertex, 6> quads[] = {Quad(-1, -1, 0, 1, 1, 0, 0), Quad(0, -1, 1, 1, 0, 1, 0)};
    for (const auto& quad : quads) {
        if (map) {
            D3D11_MAPPED_SUBRESOURCE mapped{};
            ASSERT_EQ(m_context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
            std::memcpy(mapped.pData, quad.data(), sizeof quad);
            m_context->Unmap(buffer, 0);
        } else {
            m_context->UpdateSubresource(buffer, 0, nullptr, quad.data(), 0, 0);
        }
        m_context->Draw(6, 0);
    }
    Present();
    EXPECT_TRUE(PixelNear(Frame(), 50, 50, QColor(255, 0, 0), 0));
    EXPECT_TRUE(PixelNear(Frame(), 150, 50, QColor(0, 255, 0), 0));
    buffer->Release();
}

INSTANTIATE_TEST_SUITE_P(Rewrites, Renaming, ::testing::Values(Rewrite::MapDiscard, Rewrite::UpdateSubresource),
                         ::testing::PrintToStringParamName());

TEST_F(PipelineState, MapIsRefusedForBuffersWithoutCpuWrites)
{
    const auto quad = Quad(-1, -1, 1, 1, 1, 1, 1);
    ID3D11Buffer* buffer = VertexBuffer(quad.data(), 6, false);
    D3D11_MAPPED_SUBRESOURCE mapped{reinterpret_cast<void*>(0x1), 1, 1};
    EXPECT_EQ(m_context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);
    EXPECT_EQ(mapped.pData, nullptr);
    buffer->Release();
}

TEST_F(PipelineState, InputsAreFoundBySemanticNotByOrder)
{
    const auto quad = Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.25f, 0.5f, 1.0f);
    ID3D11Buffer* buffer = VertexBuffer(quad.data(), 6, false);
    Bind(buffer);
    m_context->Draw(6, 0);
    Present();
    EXPECT_TRUE(PixelNear(Frame(), 100, 50, QColor(64, 128, 255), 1));
    // The quad covers the middle half of the target only.
    EXPECT_TRUE(PixelNear(Frame(), 20, 50, QColor(0, 0, 0), 0));
    EXPECT_TRUE(PixelNear(Frame(), 100, 10, QColor(0, 0, 0), 0));
    buffer->Release();
}

TEST_F(PipelineState, LayoutWithoutAShaderInputIsRefused)
{
    const D3D11_INPUT_ELEMENT_DESC onlyPosition[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    ID3D11InputLayout* layout = nullptr;
    EXPECT_EQ(m_device->CreateInputLayout(onlyPosition, 1, m_vsCode->GetBufferPointer(), m_vsCode->GetBufferSize(),
                                          &layout),
              E_INVALIDARG);
    EXPECT_EQ(layout, nullptr);
}

// A clear between two draws wipes the first and keeps the second, whether
// it reaches the target through the bound view or another view of it.
TEST_F(PipelineState, ClearBetweenDrawsLandsBetweenThem)
{
    ID3D11Resource* backBuffer = nullptr;
    m_renderTarget->GetResource(&backBuffer);
    ID3D11RenderTargetView* otherView = nullptr;
    ASSERT_EQ(m_device->CreateRenderTargetView(backBuffer, nullptr, &otherView), S_OK);
    backBuffer->Release();
    for (ID3D11RenderTargetView* clearedThrough : {m_renderTarget, otherView}) {
        const auto left = Quad(-1, -1, 0, 1, 1, 0, 0);
        const auto right = Quad(0, -1, 1, 1, 0, 1, 0);
        ID3D11Buffer* leftBuffer = VertexBuffer(left.data(), 6, false);
        ID3D11Buffer* rightBuffer = VertexBuffer(right.data(), 6, false);
        Clear(0, 0, 0);
        Bind(leftBuffer);
        m_context->Draw(6, 0);
        const float blue[4] = {0, 0, 1, 1};
        m_context->ClearRenderTargetView(clearedThrough, blue);
        Bind(rightBuffer);
        m_context->Draw(6, 0);
        Present();
        EXPECT_TRUE(PixelNear(Frame(), 50, 50, QColor(0, 0, 255), 0));
        EXPECT_TRUE(PixelNear(Frame(), 150, 50, QColor(0, 255, 0), 0));
        leftBuffer->Release();
        rightBuffer->Release();
    }
    otherView->Release();
}

// Direct3D's default rasterizer state culls back faces, front faces being
// clockwise on the screen; y is up in clip space.
TEST_F(PipelineState, CounterClockwiseTrianglesAreCulled)
{
    const auto front = Quad(-1, -1, 0, 1, 1, 1, 1, true);
    const auto back = Quad(0, -1, 1, 1, 1, 1, 1, false);
    ID3D11Buffer* frontBuffer = VertexBuffer(front.data(), 6, false);
    ID3D11Buffer* backBuffer = VertexBuffer(back.data(), 6, false);
    Bind(frontBuffer);
    m_context->Draw(6, 0);
    Bind(backBuffer);
    m_context->Draw(6, 0);
    Present();
    EXPECT_TRUE(PixelNear(Frame(), 50, 50, QColor(255, 255, 255), 0));
    EXPECT_TRUE(PixelNear(Frame(), 150, 50, QColor(0, 0, 0), 0));
    frontBuffer->Release();
    backBuffer->Release();
}

// A nearer triangle drawn first hides a farther one drawn after it: depth
// test less, with writes, on the 4-sample depth buffer.
TEST_F(PipelineState, DepthTestKeepsTheNearerSurface)
{
    auto nearQuad = Quad(-1, -1, 1, 1, 1, 0, 0);
    auto farQuad = Quad(-1, -1, 1, 1, 0, 0, 1);
    for (auto& v : nearQuad)
        v.z = 0.25f;
    for (auto& v : farQuad)
        v.z = 0.75f;
    ID3D11Buffer* nearBuffer = VertexBuffer(nearQuad.data(), 6, false);
    ID3D11Buffer* farBuffer = VertexBuffer(farQuad.data(), 6, false);
    Bind(nearBuffer);
    m_context->Draw(6, 0);
    Bind(farBuffer);
    m_context->Draw(6, 0);
    Present();
    EXPECT_TRUE(PixelNear(Frame(), 100, 50, QColor(255, 0, 0), 0));
    nearBuffer->Release();
    farBuffer->Release();
}

// register(b0) and register(b1) of the geometry stage read the buffers bound
// at geometry slots 0 and 1, and each stage's registers get their own
// bindings.
TEST_F(PipelineState, GeometryStageSlotsReadTheirOwnBuffers)
{
    TempShaderFile gsFile("state_gs.hlsl", kGeometrySource);
    ID3D10Blob* gsCode = Compile(gsFile.WidePath(), "GS", "gs_4_0");
    ASSERT_NE(gsCode, nullptr);
    ID3D11GeometryShader* gs = nullptr;
    ASSERT_EQ(m_device->CreateGeometryShader(gsCode->GetBufferPointer(), gsCode->GetBufferSize(), nullptr, &gs), S_OK);

    const float tint[16] = {0, 1, 0, 1};
    const float shift[16] = {0.5f, 0, 0, 0};
    ID3D11Buffer* buffers[2] = {ConstantBuffer(tint), ConstantBuffer(shift)};
    m_context->GSSetShader(gs, nullptr, 0);
    m_context->GSSetConstantBuffers(0, 2, buffers);
    const auto quad = Quad(-1, -1, 0, 1, 1, 0, 0);
    ID3D11Buffer* vertices = VertexBuffer(quad.data(), 6, false);
    Bind(vertices);
    m_context->Draw(6, 0);
    Present();
    // Shifted right by a quarter of the width, green from the tint.
    EXPECT_TRUE(PixelNear(Frame(), 30, 50, QColor(0, 0, 0), 0));
    EXPECT_TRUE(PixelNear(Frame(), 100, 50, QColor(0, 255, 0), 0));
    EXPECT_TRUE(PixelNear(Frame(), 170, 50, QColor(0, 0, 0), 0));

    // The same registers in the vertex and pixel stages map elsewhere.
    const char* registers = "cbuffer A : register(b0) { float4 a; }; cbuffer B : register(b1) { float4 b; };\n";
    TempShaderFile vsFile("slots_vs.hlsl", std::string(registers) +
                                               "float4 VS(float3 p : POSITION) : SV_Position { return a + b + "
                                               "float4(p, 1); }\n");
    TempShaderFile psFile("slots_ps.hlsl", std::string(registers) + "float4 PS() : SV_Target { return a + b; }\n");
    ID3D10Blob* vsCode = Compile(vsFile.WidePath(), "VS", "vs_4_0");
    ID3D10Blob* psCode = Compile(psFile.WidePath(), "PS", "ps_4_0");
    ASSERT_TRUE(vsCode && psCode);
    std::vector<std::uint32_t> all;
    for (ID3D10Blob* blob : {vsCode, gsCode, psCode}) {
        d3d11::vk::SpirvInfo info;
        ASSERT_TRUE(d3d11::vk::ParseSpirv(static_cast<const std::uint32_t*>(blob->GetBufferPointer()),
                                          blob->GetBufferSize() / 4, info));
        EXPECT_EQ(info.uniformBindings.size(), 2u);
        all.insert(all.end(), info.uniformBindings.begin(), info.uniformBindings.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "two stages share a binding";

    vsCode->Release();
    psCode->Release();
    gsCode->Release();
    vertices->Release();
    for (ID3D11Buffer* buffer : buffers)
        buffer->Release();
    gs->Release();
}

} // namespace
} // namespace d3d11test
