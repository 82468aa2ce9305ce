// Every way a frame falls back to the whole back buffer draws what whole
// frames draw: two screens, one told to draw whole frames
// (KINETROPE_FULL_FRAMES=1), run the same calls, every pixel of every frame
// is compared, and the bounded screen names the reason it fell back.

#include "platform/d3d11/tests/D3DFixture.h"

#include <cstdlib>
#include <string>

namespace d3d11test {
namespace {

// The vertex shader passes positions through with w = 1, so the numbers given to Triangle are clip
// coordinates as they stand.
const char* kShaderSource = R"(
struct VertexOut { float4 position : SV_Position; float3 color : COLOR; };
VertexOut VS(float3 position : POSITION, float3 color : COLOR)
{
    VertexOut output;
    output.position = float4(position, 1.0f);
    output.color = color;
    return output;
}
// Two vertices of each triangle, which make no triangle: the pre-pass
// cannot count what such a shader makes.
[maxvertexcount(2)]
void TooFewGS(triangle VertexOut input[3], inout TriangleStream<VertexOut> stream)
{
    stream.Append(input[0]);
    stream.Append(input[1]);
}
float4 PS(float4 position : SV_Position, float3 color : COLOR) : SV_Target { return float4(color, 1.0f); }
)";

// A small target, as every pixel of every frame is compared. One clip unit is 48 pixels across and
// 32 down.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// A device, swap chain and targets on a window of their own.
class Screen {
public:
    // Builds all the state that the frames share, so that a frame function only has to clear and
    // draw. Failures are recorded without ending the test; whatever could not be made stays null,
    // and Ready reports it.
    Screen(UINT samples, bool wholeFrames)
    {
        // The swap chain reads the switch when it is made.
        if (wholeFrames)
            setenv("KINETROPE_FULL_FRAMES", "1", 1);
        else
            unsetenv("KINETROPE_FULL_FRAMES");
        m_window.resize(kWidth, kHeight);
        DXGI_SWAP_CHAIN_DESC desc{};
        desc.BufferDesc = {kWidth, kHeight, {60, 1}, DXGI_FORMAT_R8G8B8A8_UNORM};
        desc.SampleDesc = {samples, 0};
        desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        desc.BufferCount = 1;
        desc.OutputWindow = m_window.Handle();
        desc.Windowed = TRUE;
        const HRESULT created = D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_WARP, nullptr,
                                                              D3D11_CREATE_DEVICE_DEBUG, nullptr, 0,
                                                              D3D11_SDK_VERSION, &desc, &swapChain, &m_device,
                                                              nullptr, &context);
        // Cleared again at once, so the choice made for this screen does not carry over to
        // whatever is created next.
        unsetenv("KINETROPE_FULL_FRAMES");
        EXPECT_EQ(created, S_OK);
        if (FAILED(created))
            return;
        ID3D11Texture2D* backBuffer = nullptr;
        EXPECT_EQ(swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer)), S_OK);
        EXPECT_EQ(m_device->CreateRenderTargetView(backBuffer, nullptr, &target), S_OK);
        // The view keeps the texture alive, so the local reference can go.
        SafeRelease(backBuffer);
        // The depth buffer takes the same sample count as the colour target, since Direct3D
        // requires the two to match when bound together.
        D3D11_TEXTURE2D_DESC depthDesc{kWidth, kHeight, 1, 1, DXGI_FORMAT_D24_UNORM_S8_UINT, {samples, 0},
                                       D3D11_USAGE_DEFAULT, D3D11_BIND_DEPTH_STENCIL, 0, 0};
        ID3D11Texture2D* depthTexture = nullptr;
        EXPECT_EQ(m_device->CreateTexture2D(&depthDesc, nullptr, &depthTexture), S_OK);
        EXPECT_EQ(m_device->CreateDepthStencilView(depthTexture, nullptr, &depth), S_OK);
        SafeRelease(depthTexture);
        context->OMSetRenderTargets(1, &target, depth);
        const D3D11_VIEWPORT viewport{0, 0, kWidth, kHeight, 0, 1};
        context->RSSetViewports(1, &viewport);

        TempShaderFile file("fallback.hlsl", kShaderSource);
        ID3D10Blob* vsCode = Compile(file.WidePath(), "VS", "vs_4_0");
        ID3D10Blob* gsCode = Compile(file.WidePath(), "TooFewGS", "gs_4_0");
        ID3D10Blob* psCode = Compile(file.WidePath(), "PS", "ps_4_0");
        if (vsCode && gsCode && psCode) {
            EXPECT_EQ(m_device->CreateVertexShader(vsCode->GetBufferPointer(), vsCode->GetBufferSize(), nullptr,
                                                   &m_vs),
                      S_OK);
            EXPECT_EQ(m_device->CreateGeometryShader(gsCode->GetBufferPointer(), gsCode->GetBufferSize(), nullptr,
                                                     &m_tooFewGs),
                      S_OK);
            EXPECT_EQ(m_device->CreatePixelShader(psCode->GetBufferPointer(), psCode->GetBufferSize(), nullptr,
                                                  &m_ps),
                      S_OK);
            const D3D11_INPUT_ELEMENT_DESC elements[] = {
                {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
                {"COLOR", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
            };
            // The layout is checked against the input signature in the vertex shader's code, so
            // the blobs are released only after this.
            EXPECT_EQ(m_device->CreateInputLayout(elements, 2, vsCode->GetBufferPointer(), vsCode->GetBufferSize(),
                                                  &m_layout),
                      S_OK);
        }
        SafeRelease(vsCode);
        SafeRelease(gsCode);
        SafeRelease(psCode);
        // Room for one triangle, writable by the CPU because Triangle refills it before each draw.
        const D3D11_BUFFER_DESC bufferDesc{3 * sizeof(Vertex), D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER,
                                           D3D11_CPU_ACCESS_WRITE, 0, 0};
        EXPECT_EQ(m_device->CreateBuffer(&bufferDesc, nullptr, &m_vertices), S_OK);
        context->IASetInputLayout(m_layout);
        context->VSSetShader(m_vs, nullptr, 0);
        context->PSSetShader(m_ps, nullptr, 0);
        const UINT stride = sizeof(Vertex), offset = 0;
        context->IASetVertexBuffers(0, 1, &m_vertices, &stride, &offset);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    }

    ~Screen()
    {
        // The context is null if creation failed. Otherwise the targets are unbound first, so that
        // the context holds no views while the objects are released.
        if (context)
            context->OMSetRenderTargets(0, nullptr, nullptr);
        SafeRelease(target);
        SafeRelease(depth);
        SafeRelease(m_vertices);
        SafeRelease(m_layout);
        SafeRelease(m_vs);
        SafeRelease(m_tooFewGs);
        SafeRelease(m_ps);
        SafeRelease(context);
        SafeRelease(swapChain);
        SafeRelease(m_device);
    }

    // The context needs no check of its own: without it the constructor returns early and the
    // target is null.
    bool Ready() const { return m_vs && m_tooFewGs && m_ps && m_layout && m_vertices && target && depth; }

    void Clear(float r, float g, float b)
    {
        const float color[4] = {r, g, b, 1.0f};
        context->ClearRenderTargetView(target, color);
        // Depth goes to 1, behind the 0.5 at which the triangles lie, so the first one drawn after
        // a clear passes the depth test.
        context->ClearDepthStencilView(depth, D3D11_CLEAR_DEPTH, 1.0f, 0);
    }

    // A triangle with its right angle at (x, y) in clip space, size across.
    void Triangle(float x, float y, float size, float r, float g, float b)
    {
        D3D11_MAPPED_SUBRESOURCE mapped{};
        // Discard gives the buffer new storage, so earlier draws of the same frame keep their
        // vertices. The frame with 300 triangles depends on this.
        ASSERT_EQ(context->Map(m_vertices, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), S_OK);
        auto* vertices = static_cast<Vertex*>(mapped.pData);
        // The corners run clockwise on the screen, lower left, upper left, lower right, which is
        // the front face by default, so the triangle is not culled.
        vertices[0] = {x, y, 0.5f, r, g, b};
        vertices[1] = {x, y + size, 0.5f, r, g, b};
        vertices[2] = {x + size, y, 0.5f, r, g, b};
        context->Unmap(m_vertices, 0);
        context->Draw(3, 0);
    }

    // A triangle through a geometry shader the pre-pass refuses.
    void RefusedTriangle(float x, float y, float size)
    {
        // The shader emits two vertices for each triangle, too few to cover a pixel, so the
        // magenta never shows. What matters is that the draw is in the frame.
        context->GSSetShader(m_tooFewGs, nullptr, 0);
        Triangle(x, y, size, 1, 0, 1);
        // Unbound again, so that later triangles on this screen do not pass through it.
        context->GSSetShader(nullptr, nullptr, 0);
    }

    QImage Present()
    {
        EXPECT_EQ(swapChain->Present(0, 0), S_OK);
        // RGB32 carries no alpha, so the frames are compared by colour alone.
        return m_window.PresentedFrame().convertToFormat(QImage::Format_RGB32);
    }

    FrameBoundsStatistics Statistics() const
    {
        FrameBoundsStatistics statistics;
        EXPECT_EQ(D3D11GetFrameBoundsStatistics(swapChain, &statistics), S_OK);
        return statistics;
    }

    // Public because the frame functions below call the context directly for steps that Clear and
    // Triangle do not offer.
    IDXGISwapChain* swapChain = nullptr;
    ID3D11DeviceContext* context = nullptr;
    ID3D11RenderTargetView* target = nullptr;
    ID3D11DepthStencilView* depth = nullptr;

private:
    // Members are destroyed after the destructor's body has run, so the window outlives the swap
    // chain that presents to it.
    win32::LayerWindow m_window;
    ID3D11Device* m_device = nullptr;
    ID3D11VertexShader* m_vs = nullptr;
    ID3D11GeometryShader* m_tooFewGs = nullptr;
    ID3D11PixelShader* m_ps = nullptr;
    ID3D11InputLayout* m_layout = nullptr;
    ID3D11Buffer* m_vertices = nullptr;
};

// The first pixel where two frames differ, as text; empty when none does.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    // Must come first, because the loops read both images at the coordinates of a.
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       QColor(a.pixel(x, y)).name().toStdString() + " against " +
                       QColor(b.pixel(x, y)).name().toStdString();
    return {};
}

// One frame's calls, the same on both screens; frame counts from 0.
struct Fallback {
    const char* name;
    UINT samples;
    // The reason the bounded screen gives; Count for frames it bounds.
    WholeFrameReason reason;
    // A plain function pointer, so the lambdas in the table cannot capture anything. All they know
    // is the screen and the frame number.
    void (*frame)(Screen& screen, int frame);
};

void PrintTo(const Fallback& c, std::ostream* os) { *os << c.name; }

class WholeFrameFallback : public D3DFixture, public ::testing::WithParamInterface<Fallback> {};

// Runs the same calls on a screen that may bound its frames and on one that must not. It compares
// the pixels after each frame, then uses the statistics to show that the intended path was taken,
// since equal pictures alone would not tell.
TEST_P(WholeFrameFallback, DrawsWhatWholeFramesDraw)
{
    const Fallback& fallback = GetParam();
    Screen bounded(fallback.samples, false);
    Screen whole(fallback.samples, true);
    ASSERT_TRUE(bounded.Ready() && whole.Ready());
    // Several frames are needed, because pixels left over from an earlier frame can only show from
    // the second one on.
    constexpr int kFrames = 4;
    for (int frame = 0; frame < kFrames; ++frame) {
        fallback.frame(whole, frame);
        fallback.frame(bounded, frame);
        const QImage expected = whole.Present();
        const QImage actual = bounded.Present();
        // Comparing text with the empty string puts the place and both colours of the first wrong
        // pixel in the failure message.
        ASSERT_EQ(FirstDifference(actual, expected), "") << "frame " << frame;
    }
    const FrameBoundsStatistics statistics = bounded.Statistics();
    if (fallback.reason == WholeFrameReason::Count) {
        // The first frame has none before it; the others are bounded.
        EXPECT_EQ(statistics.bounded, kFrames - 1u);
    } else {
        EXPECT_EQ(statistics.bounded, 0u);
        // At least one and not all four, because the first frame has no frame before it and may
        // give another reason.
        EXPECT_GT(statistics.whole[static_cast<UINT>(fallback.reason)], 0u)
            << "no frame fell back for " << WholeFrameReasonName(fallback.reason);
    }
    // All four frames of the reference screen fell back because of the switch, which proves that
    // it did draw whole frames. Adding 0u only makes the number unsigned for the comparison.
    EXPECT_EQ(whole.Statistics().whole[static_cast<UINT>(WholeFrameReason::Switched)], kFrames + 0u);
}

// A triangle that moves, on a steady clear: the frame the others vary.
void Moving(Screen& screen, int frame)
{
    screen.Clear(0, 0, 0.5f);
    // The left edge goes through -0.8, -0.5, -0.2 and 0.1, about 14 pixels a step. Each frame
    // uncovers a strip of the previous triangle, which has to return to the clear colour.
    screen.Triangle(-0.8f + 0.3f * static_cast<float>(frame), -0.5f, 0.6f, 1, 1, 0);
}

const Fallback kFallbacks[] = {
    {"Bounded", 4, WholeFrameReason::Count, Moving},
    {"ClearColourChanges", 4, WholeFrameReason::ClearColourChanged,
     [](Screen& screen, int frame) {
         // Red rises by 0.1 a frame, so the background changes everywhere, also where no triangle
         // is or was. Redrawing only around the triangles would leave the old colour there.
         screen.Clear(0.1f * static_cast<float>(frame), 0, 0.5f);
         screen.Triangle(-0.8f + 0.3f * static_cast<float>(frame), -0.5f, 0.6f, 1, 1, 0);
     }},
    {"ClearInFrame", 4, WholeFrameReason::ClearInFrame,
     [](Screen& screen, int frame) {
         Moving(screen, frame);
         const float green[4] = {0, 0.5f, 0, 1};
         // Clears colour but not depth. The first triangle disappears, yet its depth of 0.5
         // remains for the red one drawn next.
         screen.context->ClearRenderTargetView(screen.target, green);
         screen.Triangle(0.2f, 0.1f - 0.2f * static_cast<float>(frame), 0.5f, 1, 0, 0);
     }},
    {"ClearAfterDraws", 4, WholeFrameReason::ClearInFrame,
     [](Screen& screen, int frame) {
         Moving(screen, frame);
         // The last clear wipes the triangle, so the frame must end as plain colour although it
         // contains a draw.
         screen.Clear(0, 0.3f, 0.5f);
     }},
    {"SecondRendering", 4, WholeFrameReason::SecondRendering,
     [](Screen& screen, int frame) {
         Moving(screen, frame);
         // Unbinding and rebinding the same targets splits the frame in two. The second part must
         // keep what the first one drew and add its triangle on top.
         screen.context->OMSetRenderTargets(0, nullptr, nullptr);
         screen.context->OMSetRenderTargets(1, &screen.target, screen.depth);
         screen.Triangle(0.2f, 0.1f - 0.2f * static_cast<float>(frame), 0.5f, 1, 0, 0);
     }},
    {"ManyDraws", 4, WholeFrameReason::TooManyDraws,
     [](Screen& screen, int frame) {
         screen.Clear(0, 0, 0.5f);
         // The triangles step right by 0.006 each, from -0.9 to about 0.89, so even the last one,
         // 0.1 wide, ends inside the target. Their number is what makes the frame fall back.
         for (int i = 0; i < 300; ++i)
             screen.Triangle(-0.9f + 0.006f * static_cast<float>(i), -0.9f + 0.05f * static_cast<float>(frame), 0.1f, 0.003f * static_cast<float>(i), 1, 0);
     }},
    {"RefusedModule", 4, WholeFrameReason::ShaderNotFollowed,
     [](Screen& screen, int frame) {
         // An ordinary triangle comes first, so a single draw that cannot be followed is enough to
         // make the whole frame fall back.
         Moving(screen, frame);
         screen.RefusedTriangle(0.1f, 0.2f, 0.5f);
     }},
    {"NothingDrawn", 4, WholeFrameReason::NothingDrawn,
     [](Screen& screen, int frame) { screen.Clear(0, 0.1f * static_cast<float>(frame), 0.5f); }},
    {"SingleSample", 1, WholeFrameReason::SingleSample, Moving},
};

// The row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Frames, WholeFrameFallback, ::testing::ValuesIn(kFallbacks),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace d3d11test
