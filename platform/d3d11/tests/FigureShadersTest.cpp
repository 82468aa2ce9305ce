// Lines drawn through the program's three shaders land where the camera,
// projection and world matrices put them.

#include "platform/d3d11/tests/D3DFixture.h"

#include <cmath>

namespace d3d11test {
namespace {

const QColor kBackground(0, 77, 128);
const QColor kYellow(255, 255, 0);

// A point of the line and where to look relative to its pixel.
struct Probe {
    float x, y;     // world position on the line
    int dx, dy;     // pixel offset from it
    bool onLine;    // yellow there, else background
};

struct LineCase {
    const char* name;
    int width, height;
    float worldX, worldY; // world translation
    std::vector<Vertex> strip;
    std::vector<Probe> probes;
};

// The matrices as the program writes them: for row vectors, transposed.
void Camera(float (&m)[16])
{
    const float camera[16] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1, 5, 0, 0, 0, 1};
    std::copy(std::begin(camera), std::end(camera), m);
}
void Projection(float ratio, float (&m)[16])
{
    const float projection[16] = {0.5f, 0, 0, 0, 0, 1.0f / (2.0f * ratio), 0, 0, 0, 0, 0.005f, 0.5f, 0, 0, 0, 1};
    std::copy(std::begin(projection), std::end(projection), m);
}
void World(float x, float y, float (&m)[16])
{
    const float world[16] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(std::begin(world), std::end(world), m);
}

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class FigureShaders : public D3DFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(FigureShaders, LineLandsWhereTheMatricesPutIt)
{
    const LineCase& c = GetParam();
    Create(c.width, c.height);
    CreateFigurePipeline();
    ASSERT_TRUE(m_figureVS && m_figureGS && m_figurePS && m_figureLayout);

    const float ratio = static_cast<float>(c.height) / static_cast<float>(c.width);
    float camera[16], projection[16], world[16];
    Camera(camera);
    Projection(ratio, projection);
    World(c.worldX, c.worldY, world);
    ID3D11Buffer* buffers[3] = {ConstantBuffer(camera), ConstantBuffer(projection), ConstantBuffer(world)};
    ID3D11Buffer* vertices = VertexBuffer(c.strip.data(), static_cast<UINT>(c.strip.size()), false);

    Clear(0.0f, 0.3f, 0.5f);
    m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP);
    m_context->IASetInputLayout(m_figureLayout);
    m_context->VSSetShader(m_figureVS, nullptr, 0);
    m_context->GSSetShader(m_figureGS, nullptr, 0);
    m_context->PSSetShader(m_figurePS, nullptr, 0);
    m_context->GSSetConstantBuffers(0, 3, buffers);
    const UINT stride = sizeof(Vertex), offset = 0;
    m_context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    m_context->Draw(static_cast<UINT>(c.strip.size()), 0);
    Present();

    for (const Probe& probe : c.probes) {
        // Clip x = 0.5 (x - eye x), clip y = (y - 1) / (2 ratio); y up.
        const float clipX = 0.5f * (probe.x + c.worldX);
        const float clipY = (probe.y + c.worldY - 1.0f) / (2.0f * ratio);
        const int px = static_cast<int>(std::lround((clipX + 1.0f) / 2.0f * static_cast<float>(c.width))) + probe.dx;
        const int py = static_cast<int>(std::lround((1.0f - clipY) / 2.0f * static_cast<float>(c.height))) + probe.dy;
        // Every probe sits on a pixel edge, so the pixels on either side of
        // it are both fully covered. Fully covered pixels are exact up to rounding; pixels three away
        // from the line's edge see none of its samples.
        EXPECT_TRUE(PixelNear(Frame(), px, py, probe.onLine ? kYellow : kBackground, probe.onLine ? 2 : 1))
            << "probe at world (" << probe.x << ", " << probe.y << ") offset (" << probe.dx << ", " << probe.dy << ")";
    }

    for (ID3D11Buffer*& buffer : buffers)
        SafeRelease(buffer);
    SafeRelease(vertices);
}

// The band is 0.012 world units wide (2.4 pixels at 200 pixels a unit) with
// square caps of half that: pixels next to the line are covered, pixels
// three away are not.
const LineCase kLineCases[] = {
    {"Horizontal800x600", 800, 600, 0.0f, 0.0f, {{-1, 1.5f, 0, 1, 1, 0}, {1, 1.5f, 0, 1, 1, 0}},
     {{0, 1.5f, 0, 0, true}, {0, 1.5f, 0, -1, true}, {0, 1.5f, 0, -3, false}, {0, 1.5f, 0, 3, false},
      {-0.5f, 1.5f, 0, 0, true}, {-1, 1.5f, 1, 0, true}, {-1, 1.5f, -3, 0, false}, {1, 1.5f, -1, 0, true},
      {1, 1.5f, 2, 0, false}}},
    {"Vertical800x600", 800, 600, 0.0f, 0.0f, {{0.5f, 0, 0, 1, 1, 0}, {0.5f, 2, 0, 1, 1, 0}},
     {{0.5f, 1, 0, 0, true}, {0.5f, 1, -1, 0, true}, {0.5f, 1, -3, 0, false}, {0.5f, 1, 3, 0, false},
      {0.5f, 0.25f, 0, 0, true}, {0.5f, 1.75f, 0, 0, true}, {0.5f, 2, 0, -3, false}, {0.5f, 0, 0, 3, false}}},
    {"WorldMatrixMoves600x600", 600, 600, 0.5f, -0.2f, {{-1, 1.5f, 0, 1, 1, 0}, {1, 1.5f, 0, 1, 1, 0}},
     {{0, 1.5f, 0, 0, true}, {0, 1.5f, 0, -3, false}, {0, 1.5f, 0, 3, false}, {0.75f, 1.5f, 0, 0, true}}},
    // A polyline: the joint at its apex is covered, not notched.
    {"JointWithoutGap1024x512", 1024, 512, 0.0f, 0.0f,
     {{-1, 0.5f, 0, 1, 1, 0}, {0, 1.5f, 0, 1, 1, 0}, {1, 0.5f, 0, 1, 1, 0}},
     {{0, 1.5f, 0, 0, true}, {0, 1.5f, 0, -1, true}, {0, 1.5f, -1, 0, true}, {0, 1.5f, 0, -4, false},
      {0, 1.5f, 0, 4, false}, {-0.5f, 1.0f, 0, 0, true}, {0.5f, 1.0f, 0, 0, true}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, FigureShaders, ::testing::ValuesIn(kLineCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace d3d11test
