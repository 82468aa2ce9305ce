// Pipelines built ahead on the cache's worker: once the shaders, the input
// layout, the topology and the targets are known, the first draw finds its
// pipelines built, and draws exactly what a pipeline built by the draw
// itself draws.

#include "platform/d3d11/Device.h"
#include "platform/d3d11/tests/D3DFixture.h"
#include "platform/d3d11/vk/Core.h"

namespace d3d11test {
namespace {

class PipelineAhead : public D3DFixture {
protected:
    d3d11::vk::PipelineCache& Pipelines()
    {
        return dynamic_cast<d3d11::Device&>(*m_device).Core()->Pipelines();
    }

    // The program's first frame: the figure's shaders made, the layout and
    // topology bound while nothing is drawn yet, then a frame drawn with a
    // line through the three shaders. How many pipelines the draw and the
    // present had to build themselves.
    std::uint64_t FirstFrame(bool ahead)
    {
        Create(800, 600);
        Pipelines().SetBuildAhead(ahead);
        CreateFigurePipeline();
        EXPECT_TRUE(m_figureVS && m_figureGS && m_figurePS && m_figureLayout);
        m_context->IASetInputLayout(m_figureLayout);
        m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP);
        Pipelines().Settle();
        const std::uint64_t before = Pipelines().BuiltOnRequest();

        const float camera[16] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1, 5, 0, 0, 0, 1};
        const float projection[16] = {0.5f, 0, 0, 0, 0, 0.6666667f, 0, 0, 0, 0, 0.005f, 0.5f, 0, 0, 0, 1};
        const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        ID3D11Buffer* buffers[3] = {ConstantBuffer(camera), ConstantBuffer(projection), ConstantBuffer(world)};
        const Vertex strip[] = {{-1, 0.5f, 0, 1, 1, 0}, {0, 1.5f, 0, 1, 1, 0}, {1, 0.5f, 0, 1, 1, 0}};
        ID3D11Buffer* vertices = VertexBuffer(strip, 3, false);
        Clear(0.0f, 0.3f, 0.5f);
        m_context->VSSetShader(m_figureVS, nullptr, 0);
        m_context->GSSetShader(m_figureGS, nullptr, 0);
        m_context->PSSetShader(m_figurePS, nullptr, 0);
        m_context->GSSetConstantBuffers(0, 3, buffers);
        const UINT stride = sizeof(Vertex), offset = 0;
        m_context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        m_context->Draw(3, 0);
        Present();
        for (ID3D11Buffer*& buffer : buffers)
            SafeRelease(buffer);
        SafeRelease(vertices);
        return Pipelines().BuiltOnRequest() - before;
    }
};

TEST_F(PipelineAhead, FirstDrawBuildsNoneWhenTheyWereBuiltAhead)
{
    EXPECT_EQ(FirstFrame(true), 0u);
}

TEST_F(PipelineAhead, WithoutBuildingAheadTheDrawBuildsThem)
{
    EXPECT_GT(FirstFrame(false), 0u);
}

// The frame drawn with the pipelines built ahead is the frame drawn with
// pipelines the draw built, pixel for pixel; the line is in both.
TEST_F(PipelineAhead, FrameIsTheSameWithOrWithoutBuildingAhead)
{
    FirstFrame(false);
    const QImage built = Frame().copy();
    ReleaseAll();
    FirstFrame(true);
    const QImage ahead = Frame().copy();
    ASSERT_FALSE(built.isNull());
    EXPECT_TRUE(PixelNear(built, 400, 200, QColor(255, 255, 0), 2));
    EXPECT_EQ(ahead, built);
}

} // namespace
} // namespace d3d11test
