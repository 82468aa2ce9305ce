// How the layer keeps Direct3D's rules: renamed buffers that keep their
// contents, inputs found by semantic, stages linked by semantic, the default
// rasterizer state and constant buffers.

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

// Writes the vertex colour out unchanged with alpha 1. The quads use one colour for all six
// vertices, so interpolation changes nothing and tests can compare pixels with a tolerance of 0 or
// 1.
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
    // Corners run top left, top right, bottom left, then top right, bottom right, bottom left.
    // Both triangles share the diagonal from (x1, y1) to (x0, y0), so the first is the upper left
    // half and the second the lower right. Depth is 0.5 at every corner; a test that needs another
    // depth overwrites z.
    std::array<Vertex, 6> quad{{{x0, y1, 0.5f, r, g, b},
                                {x1, y1, 0.5f, r, g, b},
                                {x0, y0, 0.5f, r, g, b},
                                {x1, y1, 0.5f, r, g, b},
                                {x1, y0, 0.5f, r, g, b},
                                {x0, y0, 0.5f, r, g, b}}};
    // Exchanging the last two corners of each triangle reverses its winding and leaves the covered
    // area as it was.
    if (!clockwise) {
        std::swap(quad[1], quad[2]);
        std::swap(quad[4], quad[5]);
    }
    return quad;
}

// Gives each test a 200 by 100 target with shaders, layout and topology already bound, so that a
// test needs little more than a vertex buffer and a draw. A clip position lands at column (x + 1)
// * 100 and row (1 - y) * 50: the clip point (-0.5, 0.5) is at pixel (50, 25). The expected pixels
// below all follow from this mapping.
class PipelineState : public D3DFixture {
protected:
    // A failed ASSERT in here makes GoogleTest skip the test body but still run TearDown, which
    // then finds null in the members that were not created yet.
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
        // The pixel shader's bytecode has served its purpose once the shader exists. The vertex
        // shader's stays in m_vsCode, because input layouts are checked against it, here and in
        // the test that expects a refusal.
        psCode->Release();
        // POSITION first in memory, COLOR second: the opposite of the shader.
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        // D3D11_APPEND_ALIGNED_ELEMENT puts COLOR right behind the three 4-byte floats of
        // POSITION, at byte 12.
        ASSERT_EQ(m_device->CreateInputLayout(elements, 2, m_vsCode->GetBufferPointer(), m_vsCode->GetBufferSize(),
                                              &m_layout),
                  S_OK);
        m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        m_context->IASetInputLayout(m_layout);
        m_context->VSSetShader(m_vs, nullptr, 0);
        m_context->PSSetShader(m_ps, nullptr, 0);
        // Black is the background the tests expect wherever nothing was drawn.
        Clear(0.0f, 0.0f, 0.0f);
    }

    // Releases what SetUp made before the base class takes down its own part.
    void TearDown() override
    {
        SafeRelease(m_vsCode);
        SafeRelease(m_layout);
        SafeRelease(m_vs);
        SafeRelease(m_ps);
        D3DFixture::TearDown();
    }

    // Puts the buffer into input slot 0, the slot both layout elements read from. It replaces the
    // buffer bound before, so a test that switches buffers calls this ahead of each draw.
    void Bind(ID3D11Buffer* buffer)
    {
        const UINT stride = sizeof(Vertex), offset = 0;
        m_context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    }

    // Kept for the whole test, since creating an input layout needs the bytecode of the shader it
    // feeds.
    ID3D10Blob* m_vsCode = nullptr;
    ID3D11VertexShader* m_vs = nullptr;
    ID3D11PixelShader* m_ps = nullptr;
    ID3D11InputLayout* m_layout = nullptr;
};

// Left half red in the first draw, right half green in the second, both from
// the same buffer rewritten between the draws.
enum class Rewrite { MapDiscard, UpdateSubresource };

// GoogleTest finds this by argument-dependent lookup, and PrintToStringParamName turns its output
// into the test's name. The text must therefore stay unique per value and hold just letters,
// digits and underscores.
void PrintTo(Rewrite r, std::ostream* os) { *os << (r == Rewrite::MapDiscard ? "MapDiscard" : "UpdateSubresource"); }

class Renaming : public PipelineState, public ::testing::WithParamInterface<Rewrite> {};

// Both draws are recorded before the one Present, with the same buffer bound throughout. If the
// second write landed in the memory the first draw reads, both draws would show the green quad on
// the right and the left half would stay black.
TEST_P(Renaming, EachDrawKeepsTheDataItWasRecordedWith)
{
    const bool map = GetParam() == Rewrite::MapDiscard;
    // Created without contents. The last argument asks for a buffer the CPU may map, which the Map
    // path needs.
    ID3D11Buffer* buffer = VertexBuffer(nullptr, 6, map);
    ASSERT_NE(buffer, nullptr);
    Bind(buffer);
    // Clip x from -1 to 0 is columns 0 to 99 and from 0 to 1 columns 100 to 199, so the pixels
    // checked at columns 50 and 150 are in the middle of each quad.
    const std::array<Vertex, 6> quads[] = {Quad(-1, -1, 0, 1, 1, 0, 0), Quad(0, -1, 1, 1, 0, 1, 0)};
    for (const auto& quad : quads) {
        if (map) {
            D3D11_MAPPED_SUBRESOURCE mapped{};
            // WRITE_DISCARD gives up the old contents, so the copy below has to fill all six
            // vertices.
            ASSERT_EQ(m_context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
            std::memcpy(mapped.pData, quad.data(), sizeof quad);
            m_context->Unmap(buffer, 0);
        } else {
            // A null box means the whole buffer. The two pitches are 0 because a buffer has no
            // rows or slices.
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

// A buffer keeps what was last written to it for as long as nothing writes
// it again, while another buffer is rewritten in every frame.
enum class FirstWrite { UpdateSubresource, MapDiscard };

struct KeptContents {
    const char* name;
    FirstWrite write;
    bool boxedUpdateLater; // a later UpdateSubresource rewrites the first triangle only
};

// Names the case in failure messages; the test names come from the lambda given to the suite
// below.
void PrintTo(const KeptContents& c, std::ostream* os) { *os << c.name; }

class Persistence : public PipelineState, public ::testing::WithParamInterface<KeptContents> {};

// One buffer is written before the loop and drawn in all six frames, while the other takes new
// data in every frame. Should the layer hand the kept buffer's memory to the other one, or lose it
// between frames, the pixels of the middle quad would change.
TEST_P(Persistence, ABufferWrittenOnceIsDrawnRightInEveryLaterFrame)
{
    const KeptContents& c = GetParam();
    const bool dynamic = c.write == FirstWrite::MapDiscard;
    ID3D11Buffer* kept = VertexBuffer(nullptr, 6, dynamic);
    ID3D11Buffer* rewritten = VertexBuffer(nullptr, 6, false);
    ASSERT_TRUE(kept && rewritten);
    // The middle of the target; its first triangle covers the upper left
    // half, the second the lower right.
    const auto red = Quad(-0.5f, -0.5f, 0.5f, 0.5f, 1, 0, 0);
    if (dynamic) {
        D3D11_MAPPED_SUBRESOURCE mapped{};
        ASSERT_EQ(m_context->Map(kept, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
        std::memcpy(mapped.pData, red.data(), sizeof red);
        m_context->Unmap(kept, 0);
    } else {
        m_context->UpdateSubresource(kept, 0, nullptr, red.data(), 0, 0);
    }
    // Six frames mean six rewrites of the other buffer against one full write of the kept one.
    constexpr int kFrames = 6;
    // Frames 0 to 3 draw the original contents first, so the partial update meets a buffer that
    // has been in use for several frames. Frame 5 then shows that the mixed contents last as well.
    constexpr int kBoxedFrame = 4;
    // The colour expected of the first triangle, which changes when the boxed update is made.
    QColor upperLeft(255, 0, 0);
    for (int frame = 0; frame < kFrames; ++frame) {
        // The lower left corner, a new colour in every frame.
        const float blue = static_cast<float>(frame + 1) / kFrames;
        // Covers columns 0 to 40 and rows 60 to 100, clear of the middle quad, which starts at
        // column 50. Neither draw can therefore hide the other's pixels.
        const auto corner = Quad(-1, -1, -0.6f, -0.2f, 0, 0, blue);
        m_context->UpdateSubresource(rewritten, 0, nullptr, corner.data(), 0, 0);
        if (c.boxedUpdateLater && frame == kBoxedFrame) {
            const auto green = Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0, 1, 0);
            // For a buffer the box counts bytes from left to right, with right exclusive, while
            // the other two dimensions span 0 to 1. This one ends after the third vertex, so the
            // second triangle is outside it.
            const D3D11_BOX firstTriangle{0, 0, 0, 3 * sizeof(Vertex), 1, 1};
            // The bytes beyond the box must keep the red written before the first frame. A layer
            // that moves the buffer to new memory for this update has to carry them along.
            m_context->UpdateSubresource(kept, 0, &firstTriangle, green.data(), 0, 0);
            upperLeft = QColor(0, 255, 0);
        }
        // Starting from black means that the colours checked below come from this frame's draws
        // and not from an earlier frame.
        Clear(0, 0, 0);
        Bind(kept);
        m_context->Draw(6, 0);
        Bind(rewritten);
        m_context->Draw(6, 0);
        Present();
        // Adds the frame number to any failure reported in this pass of the loop.
        SCOPED_TRACE("frame " + std::to_string(frame));
        // The middle quad covers columns 50 to 150 and rows 25 to 75, and its diagonal runs from
        // (150, 25) to (50, 75). At column 70 the diagonal is at row 65, so row 35 lies in the
        // first triangle.
        EXPECT_TRUE(PixelNear(Frame(), 70, 35, upperLeft, 0));
        // At column 130 the diagonal is at row 35, so row 65 lies in the second triangle, which
        // stays red even after the boxed update.
        EXPECT_TRUE(PixelNear(Frame(), 130, 65, QColor(255, 0, 0), 0));
        // The tolerance of 1 covers rounding: in frame 0 blue is 1/6, or 42.5 of 255, which may
        // come out as 42 or 43.
        EXPECT_TRUE(PixelNear(Frame(), 10, 80, QColor(0, 0, qRound(blue * 255)), 1));
    }
    kept->Release();
    rewritten->Release();
}

// The third case is the one that mixes an old write with a later partial one. Names become test
// names, so they must be unique and made of letters, digits or underscores.
const KeptContents kKeptContents[] = {
    {"UpdateSubresource", FirstWrite::UpdateSubresource, false},
    {"MapDiscard", FirstWrite::MapDiscard, false},
    {"BoxedUpdateOfAnOlderBuffer", FirstWrite::UpdateSubresource, true},
};

INSTANTIATE_TEST_SUITE_P(Writes, Persistence, ::testing::ValuesIn(kKeptContents),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PipelineState, MapIsRefusedForBuffersWithoutCpuWrites)
{
    const auto quad = Quad(-1, -1, 1, 1, 1, 1, 1);
    ID3D11Buffer* buffer = VertexBuffer(quad.data(), 6, false);
    // Filled with a pointer that is not null, so that the null check below proves Map cleared it
    // on refusal.
    D3D11_MAPPED_SUBRESOURCE mapped{reinterpret_cast<void*>(0x1), 1, 1};
    EXPECT_EQ(m_context->Map(buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_INVALIDARG);
    EXPECT_EQ(mapped.pData, nullptr);
    buffer->Release();
}

TEST_F(PipelineState, InputsAreFoundBySemanticNotByOrder)
{
    // Memory holds position, then colour; the shader declares colour, then position. Matched by
    // order, all six vertices would take (0.25, 0.5, 1.0) as their position, the triangles would
    // shrink to a point, and the centre would stay black.
    const auto quad = Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.25f, 0.5f, 1.0f);
    ID3D11Buffer* buffer = VertexBuffer(quad.data(), 6, false);
    Bind(buffer);
    m_context->Draw(6, 0);
    Present();
    // 0.25 and 0.5 of 255 are 63.75 and 127.5, hence the tolerance of 1.
    EXPECT_TRUE(PixelNear(Frame(), 100, 50, QColor(64, 128, 255), 1));
    // The quad covers the middle half of the target only.
    EXPECT_TRUE(PixelNear(Frame(), 20, 50, QColor(0, 0, 0), 0));
    // Row 10 is above the quad's top edge at row 25, as column 20 is left of its edge at column
    // 50.
    EXPECT_TRUE(PixelNear(Frame(), 100, 10, QColor(0, 0, 0), 0));
    buffer->Release();
}

TEST_F(PipelineState, LayoutWithoutAShaderInputIsRefused)
{
    // The fixture's vertex shader also reads COLOR, which this list does not supply.
    const D3D11_INPUT_ELEMENT_DESC onlyPosition[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    ID3D11InputLayout* layout = nullptr;
    EXPECT_EQ(m_device->CreateInputLayout(onlyPosition, 1, m_vsCode->GetBufferPointer(), m_vsCode->GetBufferSize(),
                                          &layout),
              E_INVALIDARG);
    // The pointer was null before the call, so this shows that the refusal stored no object.
    EXPECT_EQ(layout, nullptr);
}

// A clear between two draws wipes the first and keeps the second, whether
// it reaches the target through the bound view or another view of it.
TEST_F(PipelineState, ClearBetweenDrawsLandsBetweenThem)
{
    // GetResource hands out a reference of its own, which is dropped as soon as the second view
    // has been made.
    ID3D11Resource* backBuffer = nullptr;
    m_renderTarget->GetResource(&backBuffer);
    ID3D11RenderTargetView* otherView = nullptr;
    // A null description makes a view of the whole resource in its own format, so both views name
    // the same pixels.
    ASSERT_EQ(m_device->CreateRenderTargetView(backBuffer, nullptr, &otherView), S_OK);
    backBuffer->Release();
    for (ID3D11RenderTargetView* clearedThrough : {m_renderTarget, otherView}) {
        // The quads lie side by side, so their equal depth of 0.5 cannot make one hide the other.
        const auto left = Quad(-1, -1, 0, 1, 1, 0, 0);
        const auto right = Quad(0, -1, 1, 1, 0, 1, 0);
        ID3D11Buffer* leftBuffer = VertexBuffer(left.data(), 6, false);
        ID3D11Buffer* rightBuffer = VertexBuffer(right.data(), 6, false);
        Clear(0, 0, 0);
        Bind(leftBuffer);
        m_context->Draw(6, 0);
        const float blue[4] = {0, 0, 1, 1};
        // The order of commands decides the result. A clear moved ahead of both draws would leave
        // the left half red, and one moved behind both would turn the right half blue.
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
    // The two quads differ in their half of the target and in their winding. Both are white, so a
    // black right half means the reversed one was dropped.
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
    // Both quads fill the target, so at any pixel the depth test has to choose between them.
    auto nearQuad = Quad(-1, -1, 1, 1, 1, 0, 0);
    auto farQuad = Quad(-1, -1, 1, 1, 0, 0, 1);
    for (auto& v : nearQuad)
        v.z = 0.25f;
    for (auto& v : farQuad)
        v.z = 0.75f;
    ID3D11Buffer* nearBuffer = VertexBuffer(nearQuad.data(), 6, false);
    ID3D11Buffer* farBuffer = VertexBuffer(farQuad.data(), 6, false);
    // The nearer quad goes first on purpose: without a depth test the later blue one would cover
    // it, whereas drawing in the other order would give red either way.
    Bind(nearBuffer);
    m_context->Draw(6, 0);
    Bind(farBuffer);
    m_context->Draw(6, 0);
    Present();
    EXPECT_TRUE(PixelNear(Frame(), 100, 50, QColor(255, 0, 0), 0));
    nearBuffer->Release();
    farBuffer->Release();
}

// A stage reads the outputs of the stage before it by semantic, whatever
// order each declares them in; a stage that reads a semantic the stage
// before it does not write draws nothing and says so.
const char* kLinkVertexSource = R"(
struct VertexIn { float3 position : POSITION; float3 color : COLOR; };
struct VertexOut { float4 position : SV_Position; float3 color : COLOR; float3 shade : TEXCOORD0; };
VertexOut LinkVS(VertexIn input)
{
    VertexOut output;
    output.position = float4(input.position, 1.0f);
    output.color = input.color;
    output.shade = float3(0.0f, 0.0f, 1.0f);
    return output;
}
)";

// Red and green from COLOR, blue from TEXCOORD0: declared the other way round.
const char* kReorderedPixelSource = R"(
struct PixelIn { float4 position : SV_Position; float3 shade : TEXCOORD0; float3 color : COLOR; };
float4 ReorderedPS(PixelIn input) : SV_Target { return float4(input.color.rg, input.shade.b, 1.0f); }
)";

// Inputs in another order than the vertex shader writes them, outputs in
// the pixel shader's order.
const char* kInputsReorderedGeometrySource = R"(
struct GeometryIn { float3 shade : TEXCOORD0; float4 position : SV_Position; float3 color : COLOR; };
struct GeometryOut { float4 position : SV_Position; float3 shade : TEXCOORD0; float3 color : COLOR; };
[maxvertexcount(3)]
void InputsReorderedGS(triangle GeometryIn input[3], inout TriangleStream<GeometryOut> output)
{
    for (int i = 0; i < 3; ++i)
    {
        GeometryOut v;
        v.position = input[i].position;
        v.color = input[i].color;
        v.shade = input[i].shade;
        output.Append(v);
    }
}
)";

// Inputs in the vertex shader's order, outputs in another order than the
// pixel shader reads them.
const char* kOutputsReorderedGeometrySource = R"(
struct GeometryIn { float4 position : SV_Position; float3 color : COLOR; float3 shade : TEXCOORD0; };
struct GeometryOut { float4 position : SV_Position; float3 color : COLOR; float3 shade : TEXCOORD0; };
[maxvertexcount(3)]
void OutputsReorderedGS(triangle GeometryIn input[3], inout TriangleStream<GeometryOut> output)
{
    for (int i = 0; i < 3; ++i)
    {
        GeometryOut v;
        v.position = input[i].position;
        v.color = input[i].color;
        v.shade = input[i].shade;
        output.Append(v);
    }
}
)";

// LinkVS writes TEXCOORD0 but not TEXCOORD1, so the semantic's index has to count in the match as
// well as its name.
const char* kUnlinkedPixelSource = R"(
struct PixelIn { float4 position : SV_Position; float3 color : COLOR; float2 uv : TEXCOORD1; };
float4 UnlinkedPS(PixelIn input) : SV_Target { return float4(input.color.rg, input.uv.x, 1.0f); }
)";

// NORMAL is not among the outputs of LinkVS. The outputs here do supply COLOR and TEXCOORD0 to the
// pixel shader, which leaves the vertex to geometry link as the one that fails. A semantic without
// a number has index 0, hence NORMAL0 in the expected message.
const char* kUnlinkedGeometrySource = R"(
struct GeometryIn { float4 position : SV_Position; float3 normal : NORMAL; };
struct GeometryOut { float4 position : SV_Position; float3 color : COLOR; float3 shade : TEXCOORD0; };
[maxvertexcount(3)]
void UnlinkedGS(triangle GeometryIn input[3], inout TriangleStream<GeometryOut> output)
{
    for (int i = 0; i < 3; ++i)
    {
        GeometryOut v;
        v.position = input[i].position;
        v.color = input[i].normal;
        v.shade = input[i].normal;
        output.Append(v);
    }
}
)";

// One combination of stages behind the same vertex shader, with the outcome expected of it.
struct LinkCase {
    const char* name;
    const char* geometrySource; // null for none
    const char* geometryEntry;
    const char* pixelSource;
    const char* pixelEntry;
    const char* refusal; // what stderr says, or null when the stages link
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class StageLinking : public PipelineState, public ::testing::WithParamInterface<LinkCase> {};

// Builds its own shaders and layout and binds them over those of the fixture. The stages are
// matched when drawing, so creation has to succeed in every case, and a refusal shows up on stderr
// and as a missing quad.
TEST_P(StageLinking, InputsReadTheOutputsOfTheSameSemantic)
{
    const LinkCase& c = GetParam();
    TempShaderFile vsFile("link_vs.hlsl", kLinkVertexSource);
    TempShaderFile psFile("link_ps.hlsl", c.pixelSource);
    ID3D10Blob* vsCode = Compile(vsFile.WidePath(), "LinkVS", "vs_4_0");
    ID3D10Blob* psCode = Compile(psFile.WidePath(), c.pixelEntry, "ps_4_0");
    ASSERT_TRUE(vsCode && psCode);
    ID3D11VertexShader* vs = nullptr;
    ID3D11PixelShader* ps = nullptr;
    ID3D11GeometryShader* gs = nullptr;
    ID3D11InputLayout* layout = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr, &vs), S_OK);
    ASSERT_EQ(m_device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr, &ps), S_OK);
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    // The layout is made for this test's vertex shader, so its bytecode is released after this
    // call.
    ASSERT_EQ(m_device->CreateInputLayout(elements, 2, vsCode->GetBufferPointer(), vsCode->GetBufferSize(), &layout),
              S_OK);
    vsCode->Release();
    psCode->Release();
    // Without a geometry source gs stays null, and setting null below leaves the geometry stage
    // empty.
    if (c.geometrySource) {
        TempShaderFile gsFile("link_gs.hlsl", c.geometrySource);
        ID3D10Blob* gsCode = Compile(gsFile.WidePath(), c.geometryEntry, "gs_4_0");
        ASSERT_NE(gsCode, nullptr);
        ASSERT_EQ(m_device->CreateGeometryShader(gsCode->GetBufferPointer(), gsCode->GetBufferSize(), nullptr, &gs),
                  S_OK);
        gsCode->Release();
    }
    m_context->IASetInputLayout(layout);
    m_context->VSSetShader(vs, nullptr, 0);
    m_context->GSSetShader(gs, nullptr, 0);
    m_context->PSSetShader(ps, nullptr, 0);
    // The vertex shader adds a shade of (0, 0, 1) to this colour. The pixel shader takes red and
    // green from the colour and blue from the shade, giving (1, 0.5, 1). Linked by order instead,
    // it would read the two swapped and output black.
    const auto quad = Quad(-0.5f, -0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.0f);
    ID3D11Buffer* vertices = VertexBuffer(quad.data(), 6, false);
    Bind(vertices);

    // Twice: a refusal is said once, and the second draw is skipped too.
    ::testing::internal::CaptureStderr();
    for (int draw = 0; draw < 2; ++draw)
        m_context->Draw(6, 0);
    // Ends the capture, so the output of Present and of the checks goes to the real stderr again.
    const std::string said = ::testing::internal::GetCapturedStderr();
    Present();
    if (c.refusal) {
        EXPECT_NE(said.find(c.refusal), std::string::npos) << "stderr: " << said;
        // The first and the last occurrence are at the same place just when the text appears once.
        // Two failed searches would also be equal, which is why the check above comes first.
        EXPECT_EQ(said.find(c.refusal), said.rfind(c.refusal)) << "said more than once: " << said;
        // The centre still has the clear colour, so neither draw reached the target.
        EXPECT_TRUE(PixelNear(Frame(), 100, 50, QColor(0, 0, 0), 0));
    } else {
        EXPECT_EQ(said, "");
        EXPECT_TRUE(PixelNear(Frame(), 100, 50, QColor(255, 128, 255), 1));
    }
    // Column 20 is outside the quad and must stay black whether the stages link or not.
    EXPECT_TRUE(PixelNear(Frame(), 20, 50, QColor(0, 0, 0), 0));

    vertices->Release();
    layout->Release();
    vs->Release();
    ps->Release();
    SafeRelease(gs);
}

// The expected messages quote the entry points and semantics of the sources above, so renaming
// either there means changing it here too. They are looked up as substrings, so stderr may hold
// more text around them.
const LinkCase kLinkCases[] = {
    {"VertexToPixel", nullptr, nullptr, kReorderedPixelSource, "ReorderedPS", nullptr},
    {"VertexToGeometry", kInputsReorderedGeometrySource, "InputsReorderedGS", kReorderedPixelSource, "ReorderedPS",
     nullptr},
    {"GeometryToPixel", kOutputsReorderedGeometrySource, "OutputsReorderedGS", kReorderedPixelSource, "ReorderedPS",
     nullptr},
    {"PixelReadsWhatNoStageWrites", nullptr, nullptr, kUnlinkedPixelSource, "UnlinkedPS",
     "the pixel shader 'UnlinkedPS' reads TEXCOORD1, which the vertex shader 'LinkVS' does not write"},
    {"GeometryReadsWhatNoStageWrites", kUnlinkedGeometrySource, "UnlinkedGS", kReorderedPixelSource, "ReorderedPS",
     "the geometry shader 'UnlinkedGS' reads NORMAL0, which the vertex shader 'LinkVS' does not write"},
};

INSTANTIATE_TEST_SUITE_P(Pairs, StageLinking, ::testing::ValuesIn(kLinkCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Only the geometry stage has constant-buffer slots: a vertex or pixel
// shader that reads a constant buffer would read nothing, so it is refused
// when it is created, with the reason on stderr.
struct ConstantsCase {
    const char* name;
    const char* source;
    const char* entry;
    // Also selects the creation call: any profile other than vs_4_0 and ps_4_0 is passed to
    // CreateGeometryShader.
    const char* profile;
    HRESULT expected;
    const char* said; // on stderr; null for nothing
};

void PrintTo(const ConstantsCase& c, std::ostream* os) { *os << c.name; }

class ConstantBufferStages : public PipelineState, public ::testing::WithParamInterface<ConstantsCase> {};

// Compiling has to succeed in every case, since the refusal is expected from the device and not
// from the compiler. The capture is opened around the creation call alone.
TEST_P(ConstantBufferStages, OnlyTheGeometryStageMayReadConstantBuffers)
{
    const ConstantsCase& c = GetParam();
    TempShaderFile file("constants.hlsl", c.source);
    ID3D10Blob* code = Compile(file.WidePath(), c.entry, c.profile);
    ASSERT_NE(code, nullptr);
    const std::string profile = c.profile;
    const void* bytes = code->GetBufferPointer();
    const SIZE_T length = code->GetBufferSize();
    // The three shader interfaces all derive from IUnknown, so one pointer serves the shared
    // checks and the release at the end.
    IUnknown* shader = nullptr;
    HRESULT result = E_FAIL;
    ::testing::internal::CaptureStderr();
    if (profile == "vs_4_0") {
        ID3D11VertexShader* vs = nullptr;
        result = m_device->CreateVertexShader(bytes, length, nullptr, &vs);
        shader = vs;
    } else if (profile == "ps_4_0") {
        ID3D11PixelShader* ps = nullptr;
        result = m_device->CreatePixelShader(bytes, length, nullptr, &ps);
        shader = ps;
    } else {
        ID3D11GeometryShader* gs = nullptr;
        result = m_device->CreateGeometryShader(bytes, length, nullptr, &gs);
        shader = gs;
    }
    // Taken before the checks, so that their own failure output is not captured with the device's
    // message.
    const std::string said = ::testing::internal::GetCapturedStderr();
    code->Release();
    EXPECT_EQ(result, c.expected);
    if (c.said)
        EXPECT_NE(said.find(c.said), std::string::npos) << "stderr: " << said;
    else
        EXPECT_EQ(said, "");
    // A refused creation must leave the pointer null as well as return an error.
    if (SUCCEEDED(c.expected))
        ASSERT_NE(shader, nullptr);
    else
        EXPECT_EQ(shader, nullptr);
    SafeRelease(shader);
}

// The refused shaders use different registers, b0 and b2, so the number in the message has to come
// from the shader. The accepted one reads b0 and b1.
const ConstantsCase kConstantsCases[] = {
    {"VertexShader",
     "cbuffer Move : register(b0) { float4 move; };\n"
     "float4 CbVS(float3 p : POSITION) : SV_Position { return float4(p, 1) + move; }\n",
     "CbVS", "vs_4_0", E_INVALIDARG, "CreateVertexShader refused 'CbVS': it reads constant buffer register(b0)"},
    {"PixelShader",
     "cbuffer Tint : register(b2) { float4 tint; };\nfloat4 CbPS() : SV_Target { return tint; }\n", "CbPS", "ps_4_0",
     E_INVALIDARG, "CreatePixelShader refused 'CbPS': it reads constant buffer register(b2)"},
    {"GeometryShader", kGeometrySource, "GS", "gs_4_0", S_OK, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Stages, ConstantBufferStages, ::testing::ValuesIn(kConstantsCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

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

    // The twelve values not listed are zero. The shader reads just the first four floats of each
    // buffer.
    const float tint[16] = {0, 1, 0, 1};
    const float shift[16] = {0.5f, 0, 0, 0};
    ID3D11Buffer* buffers[2] = {ConstantBuffer(tint), ConstantBuffer(shift)};
    m_context->GSSetShader(gs, nullptr, 0);
    // Slot 0 feeds Tint and slot 1 Shift. With the two mixed up, the tint would be a dark red and
    // the quad would move up instead of right.
    m_context->GSSetConstantBuffers(0, 2, buffers);
    // Red and in the left half, columns 0 to 100, so that both the colour and the place must
    // change for the checks to pass.
    const auto quad = Quad(-1, -1, 0, 1, 1, 0, 0);
    ID3D11Buffer* vertices = VertexBuffer(quad.data(), 6, false);
    Bind(vertices);
    m_context->Draw(6, 0);
    Present();
    // Shifted right by a quarter of the width, green from the tint.
    EXPECT_TRUE(PixelNear(Frame(), 30, 50, QColor(0, 0, 0), 0));
    // The shift of 0.5 in clip space is 50 pixels, which moves the quad to columns 50 to 150.
    // Column 100 is its middle, and column 30 was covered before the move.
    EXPECT_TRUE(PixelNear(Frame(), 100, 50, QColor(0, 255, 0), 0));
    EXPECT_TRUE(PixelNear(Frame(), 170, 50, QColor(0, 0, 0), 0));

    // The same registers in the vertex and pixel stages map elsewhere.
    const char* registers = "cbuffer A : register(b0) { float4 a; }; cbuffer B : register(b1) { float4 b; };\n";
    // Both buffers enter the result, so the compiler cannot drop either as unused. This shader and
    // the pixel shader below are compiled and parsed but not created, as the device refuses
    // constant buffers in those stages.
    TempShaderFile vsFile("slots_vs.hlsl", std::string(registers) +
                                               "float4 VS(float3 p : POSITION) : SV_Position { return a + b + "
                                               "float4(p, 1); }\n");
    TempShaderFile psFile("slots_ps.hlsl", std::string(registers) + "float4 PS() : SV_Target { return a + b; }\n");
    ID3D10Blob* vsCode = Compile(vsFile.WidePath(), "VS", "vs_4_0");
    ID3D10Blob* psCode = Compile(psFile.WidePath(), "PS", "ps_4_0");
    ASSERT_TRUE(vsCode && psCode);
    std::vector<std::uint32_t> all;
    for (ID3D10Blob* blob : {vsCode, gsCode, psCode}) {
        // SPIR-V is a stream of 32-bit words, so the length passed is the byte count divided by 4.
        d3d11::vk::SpirvInfo info;
        ASSERT_TRUE(d3d11::vk::ParseSpirv(static_cast<const std::uint32_t*>(blob->GetBufferPointer()),
                                          blob->GetBufferSize() / 4, info));
        EXPECT_EQ(info.uniformBindings.size(), 2u);
        // Gathers the bindings of the three stages, six numbers when each stage has its two.
        all.insert(all.end(), info.uniformBindings.begin(), info.uniformBindings.end());
    }
    // adjacent_find compares neighbours only, so equal bindings from different stages must be
    // brought together first.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "two stages share a binding";

    vsCode->Release();
    psCode->Release();
    // Held until here because the loop above still reads the geometry shader's bytecode.
    gsCode->Release();
    vertices->Release();
    for (ID3D11Buffer* buffer : buffers)
        buffer->Release();
    gs->Release();
}

} // namespace
} // namespace d3d11test
