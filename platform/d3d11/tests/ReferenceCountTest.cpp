// Reference counting: bindings and views hold their objects, the context
// shares the device's count, and releasing everything in any order leaves no
// object and no Vulkan handle behind (the fixture checks both after each test).

#include "platform/d3d11/tests/D3DFixture.h"

namespace d3d11test {
namespace {

TEST_F(D3DFixture, CountsFollowAddRefAndRelease)
{
    Create(64, 64);
    const float matrix[16] = {};
    ID3D11Buffer* buffer = ConstantBuffer(matrix);
    EXPECT_EQ(buffer->AddRef(), 2u);
    EXPECT_EQ(buffer->Release(), 1u);

    // The immediate context shares the device's count.
    const ULONG device = m_device->AddRef();
    m_device->Release();
    EXPECT_EQ(m_context->AddRef(), device);
    EXPECT_EQ(m_device->Release(), device - 1);

    const UINT live = D3D11LiveObjectCount();
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(D3D11LiveObjectCount(), live - 1);
}

TEST_F(D3DFixture, BindingsKeepObjectsAlive)
{
    Create(64, 64);
    const Vertex vertices[3] = {};
    ID3D11Buffer* buffer = VertexBuffer(vertices, 3, false);
    const UINT stride = sizeof(Vertex), offset = 0;
    m_context->IASetVertexBuffers(0, 1, &buffer, &stride, &offset);
    const UINT live = D3D11LiveObjectCount();
    buffer->Release();
    EXPECT_EQ(D3D11LiveObjectCount(), live) << "the binding should hold the buffer";
    ID3D11Buffer* none = nullptr;
    m_context->IASetVertexBuffers(0, 1, &none, &stride, &offset);
    EXPECT_EQ(D3D11LiveObjectCount(), live - 1);
}

TEST_F(D3DFixture, ViewsHoldTheirTexture)
{
    Create(64, 64);
    ID3D11Resource* resource = nullptr;
    m_renderTarget->GetResource(&resource);
    ID3D11Texture2D* backBuffer = nullptr;
    ASSERT_EQ(m_swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer)), S_OK);
    EXPECT_EQ(static_cast<ID3D11Resource*>(backBuffer), resource);
    backBuffer->Release();
    resource->Release();
}

// The program may release in any order; the last release frees Vulkan.
struct Order {
    const char* name;
    bool deviceFirst;
};

void PrintTo(const Order& o, std::ostream* os) { *os << o.name; }

class ReleaseOrder : public D3DFixture, public ::testing::WithParamInterface<Order> {};

TEST_P(ReleaseOrder, EverythingGoesWithTheLastReference)
{
    Create(128, 96);
    CreateFigurePipeline();
    ASSERT_TRUE(m_figureVS && m_figureGS && m_figurePS && m_figureLayout);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // A projection that widens the band to several pixels.
    const float zoom[16] = {20, 0, 0, 0, 0, 20, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ID3D11Buffer* constants[3] = {ConstantBuffer(identity), ConstantBuffer(zoom), ConstantBuffer(identity)};
    const Vertex strip[2] = {{-0.02f, 0, 0, 1, 1, 0}, {0.02f, 0, 0, 1, 1, 0}};
    ID3D11Buffer* vertices = VertexBuffer(strip, 2, true);
    const WORD indices[2] = {0, 1};
    D3D11_BUFFER_DESC indexDesc{4, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
    const D3D11_SUBRESOURCE_DATA indexData{indices, 0, 0};
    ID3D11Buffer* indexBuffer = nullptr;
    ASSERT_EQ(m_device->CreateBuffer(&indexDesc, &indexData, &indexBuffer), S_OK);

    // Everything bound and used in a presented frame and in one left
    // recorded but not presented.
    for (int frame = 0; frame < 2; ++frame) {
        Clear(0, 0.3f, 0.5f);
        m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP);
        m_context->IASetInputLayout(m_figureLayout);
        m_context->VSSetShader(m_figureVS, nullptr, 0);
        m_context->GSSetShader(m_figureGS, nullptr, 0);
        m_context->PSSetShader(m_figurePS, nullptr, 0);
        m_context->GSSetConstantBuffers(0, 3, constants);
        const UINT stride = sizeof(Vertex), offset = 0;
        m_context->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
        m_context->IASetIndexBuffer(indexBuffer, DXGI_FORMAT_R16_UINT, 0);
        m_context->DrawIndexed(2, 0, 0);
        if (frame == 0)
            Present();
    }
    EXPECT_TRUE(PixelNear(Frame(), 64, 48, QColor(255, 255, 0), 2));

    if (GetParam().deviceFirst) {
        SafeRelease(m_context);
        SafeRelease(m_device);
    }
    SafeRelease(m_figureVS);
    SafeRelease(m_figureGS);
    SafeRelease(m_figurePS);
    SafeRelease(m_figureLayout);
    for (ID3D11Buffer*& buffer : constants)
        SafeRelease(buffer);
    SafeRelease(vertices);
    SafeRelease(indexBuffer);
    // The fixture releases the rest and checks that nothing is left.
}

INSTANTIATE_TEST_SUITE_P(Orders, ReleaseOrder,
                         ::testing::Values(Order{"DeviceFirst", true}, Order{"DeviceLast", false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace d3d11test
