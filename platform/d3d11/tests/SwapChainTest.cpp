// The swap chain: cleared frames reach the window with their real pixels,
// and a resize keeps the swap chain and draws at the new size.

#include "platform/d3d11/tests/D3DFixture.h"

namespace d3d11test {
namespace {

struct Size {
    int width;
    int height;
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.width << 'x' << s.height; }

// Joins the Direct3D fixture with a window size as the test parameter.
class ClearAndPresent : public D3DFixture, public ::testing::WithParamInterface<Size> {};

TEST_P(ClearAndPresent, EveryPixelHasTheClearColour)
{
    const Size size = GetParam();
    Create(size.width, size.height);
    // Two frames with different colours: the second must replace the first.
    const struct {
        // The expected bytes are the floats times 255: 0.3 gives 76.5 and 0.5 gives 127.5, shown
        // here as 77 and 128. The tolerance of 1 used below allows either rounding.
        float r, g, b;
        QColor expected;
    } frames[] = {{0.0f, 0.3f, 0.5f, QColor(0, 77, 128)}, {1.0f, 0.5f, 0.0f, QColor(255, 128, 0)}};
    for (const auto& frame : frames) {
        Clear(frame.r, frame.g, frame.b);
        Present();
        const QImage& image = Frame();
        ASSERT_EQ(image.width(), size.width);
        ASSERT_EQ(image.height(), size.height);
        // A grid of every seventh pixel keeps the test quick. The assertion ends the test at the
        // first wrong pixel, so a bad frame does not report thousands of them.
        for (int y = 0; y < size.height; y += 7)
            for (int x = 0; x < size.width; x += 7)
                ASSERT_TRUE(PixelNear(image, x, y, frame.expected, 1));
        // The grid misses the last column and row at both sizes; at 800 wide it stops at 798. The
        // far corner is therefore checked on its own.
        EXPECT_TRUE(PixelNear(image, size.width - 1, size.height - 1, frame.expected, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClearAndPresent, ::testing::Values(Size{800, 600}, Size{333, 517}),
                         [](const auto& testInfo) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return std::to_string(testInfo.param.width) + "x" +
                                    std::to_string(testInfo.param.height);
                         });

TEST_F(D3DFixture, BackBufferIsOneFourSampleRgbaTexture)
{
    Create(320, 200);
    ID3D11Texture2D* backBuffer = nullptr;
    ASSERT_EQ(m_swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer)), S_OK);
    D3D11_TEXTURE2D_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 320u);
    EXPECT_EQ(desc.Height, 200u);
    EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(desc.SampleDesc.Count, 4u);
    EXPECT_EQ(desc.BindFlags, static_cast<UINT>(D3D11_BIND_RENDER_TARGET));
    backBuffer->Release();

    // Starts as a non-null value, so the null check after the call proves that a refused request
    // clears the output pointer.
    void* other = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(m_swapChain->GetBuffer(0, IID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // The swap chain has one buffer, so index 1 is already out of range.
    EXPECT_EQ(m_swapChain->GetBuffer(1, IID_ID3D11Texture2D, &other), DXGI_ERROR_INVALID_CALL);
}

TEST_F(D3DFixture, ResizeKeepsTheSwapChainAndDrawsAtTheNewSize)
{
    Create(320, 240);
    Clear(0.0f, 0.3f, 0.5f);
    Present();
    IDXGISwapChain* before = m_swapChain;

    // A live view of the old back buffer blocks the resize, as on Windows.
    m_context->OMSetRenderTargets(0, nullptr, nullptr);
    // The binding is gone here, but m_renderTarget still holds the view, and the view holds the
    // back buffer.
    EXPECT_EQ(m_swapChain->ResizeBuffers(1, 400, 300, DXGI_FORMAT_R8G8B8A8_UNORM, 0), DXGI_ERROR_INVALID_CALL);
    // So does a render-target binding that holds the last reference.
    m_context->OMSetRenderTargets(1, &m_renderTarget, m_depthStencil);
    // Leaves the context's binding as the view's only holder, which is the case the next call is
    // about.
    SafeRelease(m_renderTarget);
    EXPECT_EQ(m_swapChain->ResizeBuffers(1, 400, 300, DXGI_FORMAT_R8G8B8A8_UNORM, 0), DXGI_ERROR_INVALID_CALL);

    ASSERT_EQ(Resize(400, 300), S_OK);
    // Same pointer as before: the resize changed the swap chain in place instead of replacing it.
    EXPECT_EQ(m_swapChain, before);
    ID3D11Texture2D* backBuffer = nullptr;
    ASSERT_EQ(m_swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer)), S_OK);
    D3D11_TEXTURE2D_DESC desc{};
    backBuffer->GetDesc(&desc);
    // Released at once, since a reference kept here would block the later resizes.
    backBuffer->Release();
    EXPECT_EQ(desc.Width, 400u);
    EXPECT_EQ(desc.Height, 300u);
    EXPECT_EQ(desc.SampleDesc.Count, 4u);

    Clear(1.0f, 0.0f, 0.0f);
    Present();
    ASSERT_EQ(Frame().width(), 400);
    ASSERT_EQ(Frame().height(), 300);
    EXPECT_TRUE(PixelNear(Frame(), 0, 0, QColor(255, 0, 0), 1));
    // This corner lies outside the old 320 by 240 area, so it is red only if drawing really covers
    // the new size.
    EXPECT_TRUE(PixelNear(Frame(), 399, 299, QColor(255, 0, 0), 1));

    // Width and height 0 take the window's client size.
    m_window->resize(150, 90);
    ASSERT_EQ(Resize(150, 90), S_OK);
    // The direct call below needs each holder of the back buffer gone: the fixture's view as well
    // as the context's binding.
    SafeRelease(m_renderTarget);
    SafeRelease(m_depthStencil);
    m_context->OMSetRenderTargets(0, nullptr, nullptr);
    // In DXGI a buffer count of 0 and an unknown format keep the present ones, so only the size is
    // taken anew.
    ASSERT_EQ(m_swapChain->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, 0), S_OK);
    ASSERT_EQ(m_swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer)), S_OK);
    backBuffer->GetDesc(&desc);
    backBuffer->Release();
    EXPECT_EQ(desc.Width, static_cast<UINT>(m_window->ClientSize().width()));
    EXPECT_EQ(desc.Height, static_cast<UINT>(m_window->ClientSize().height()));
}

} // namespace
} // namespace d3d11test
