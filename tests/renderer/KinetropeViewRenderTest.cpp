// The view's renderer end to end: real frames from the real device and
// shaders, read back from the window they were presented in.
#include "app/KinetropeApp.h"
#include "doc/KinetropeDoc.h"
#include "platform/d3d11/Validation.h"
#include "platform/win32/LayerWindow.h"
#include "render/DeviceFailureText.h"
#include "view/KinetropeView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compares pixels read back from a live view with positions worked out from the figure's pose and
// the camera, then makes the renderer fail in chosen ways and looks for the explanation. The
// fixture holds one document and one view at a time: CreateView comes before Resize or Frame, and
// tests that loop over cases call TearDown themselves before the next CreateView. Failures come
// from outside the view's code: a wrapper put in place of its swap chain or device, a folder with
// a damaged shader, a driver type, or environment variables. The failure tests look for a code or
// words in RendererError, and several also count white and yellow pixels in the grabbed window.
struct Size {
    int width;
    int height;
};

// Changes the working directory for the life of the object.
class WorkingDirectory {
public:
    // The old path is read in the initializer, before the body changes directory. If the change
    // throws, the destructor does not run, and there is nothing to put back.
    explicit WorkingDirectory(const std::filesystem::path& path) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    // Runs on an early return as well, so an ASSERT that leaves CreateView halfway still puts the
    // old directory back.
    ~WorkingDirectory() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

// The limit on blue keeps white text from passing as yellow, and the limit on red keeps out the
// background, whose red is about 0. A darker yellow such as (180, 180, 90) still passes.
bool IsYellow(QRgb c)
{
    return qRed(c) >= 180 && qGreen(c) >= 180 && qBlue(c) <= 90;
}

// The cleared colour is (0, 77, 128), with one step of tolerance in each channel for rounding: (1,
// 76, 129) passes and (2, 77, 128) does not.
bool IsBackground(QRgb c)
{
    return std::abs(qRed(c) - 0) <= 1 && std::abs(qGreen(c) - 77) <= 1 && std::abs(qBlue(c) - 128) <= 1;
}

class ViewRenderer : public testing::Test {
protected:
    // The count is taken as a baseline because it may already hold messages from earlier tests. It
    // is read once per test, so a loop that calls TearDown after each case compares with the same
    // starting number.
    void SetUp() override { m_validationBefore = D3D11ValidationMessageCount(); }

    // Can run more than once: loops call it by hand and the framework calls it again at the end.
    // The pointers are cleared, so a second run skips the view and deletes a null document, which
    // does nothing. The view goes first because it was created with a pointer to the document.
    void TearDown() override
    {
        if (m_view) {
            m_view->DestroyWindow();  // the view deletes itself with its window
            m_view = nullptr;
        }
        delete m_document;
        m_document = nullptr;
        // Events still queued by the window's destruction are handled before the count is read, so
        // a message they cause is charged to this test.
        QApplication::processEvents();
        EXPECT_EQ(D3D11ValidationMessageCount(), m_validationBefore) << "the validation layer reported a problem";
    }

    // Creates the view at size from the shaders in `directory`.
    void CreateView(Size size, const std::filesystem::path& directory = KINETROPE_SHADER_DIR,
                    D3D_DRIVER_TYPE driverType = D3D_DRIVER_TYPE_WARP)
    {
        // The shaders are found through the working directory while the view is being created, so
        // the change has to last through Create and the first events. It ends with this method;
        // later frames are drawn from the old directory.
        WorkingDirectory cwd(directory);
        m_document = static_cast<CKinetropeDoc*>(RUNTIME_CLASS(CKinetropeDoc)->CreateObject());
        m_view = new CKinetropeView;
        // Set before Create, because the device is already made or refused when CreateView
        // returns.
        m_view->m_driverType = driverType;
        CCreateContext context;
        context.m_pCurrentDoc = m_document;
        // A failed ASSERT leaves this method but not the test that called it. Success says only
        // that the window exists: with a broken shader Create still succeeds, so callers check
        // m_bRendererReady separately.
        ASSERT_TRUE(m_view->Create(nullptr, "Kinetrope", WS_VISIBLE, CRect(0, 0, size.width, size.height), nullptr,
                                   AFX_IDW_PANE_FIRST, &context));
        m_view->ShowWindow(SW_SHOW);
        QApplication::processEvents();
    }

    void Resize(Size size)
    {
        // The top-level window is resized, and the events are then run so that the new size has
        // reached the view before the caller looks at it.
        Window()->window()->resize(size.width, size.height);
        QApplication::processEvents();
    }

    // Looked up from the handle at each call, so it needs a view whose window still exists.
    win32::LayerWindow* Window() const { return win32::LayerWindow::FromHandle(m_view->m_hWnd); }

    // Paints the view now and returns the frame it presented.
    QImage Frame()
    {
        ::RedrawWindow(m_view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        // RDW_UPDATENOW has the paint done before RedrawWindow returns, so this reads the new
        // frame. If the view presents nothing, the earlier frame comes back, which
        // EmptyClientAreaDrawsNoFrame relies on. RGB32 gives the colour tests one pixel format.
        return Window()->PresentedFrame().convertToFormat(QImage::Format_RGB32);
    }

    // Where a world point lands in a frame of the given size, for the camera
    // at eyeX: the window shows x from eyeX - 2 to eyeX + 2 and y around 1.
    static QPointF PixelOf(float x, float y, Size size, float eyeX = 0.0f)
    {
        // One world unit is the same number of pixels in both directions. At 800 x 600 the ratio
        // is 0.75, so y runs from 1 - 1.5 to 1 + 1.5 and both axes get 200 pixels per unit. With
        // eyeX 0, point (0, 1) lands at (400, 300) and (2, 2.5) at (800, 0); y is flipped because
        // pixel rows count downwards.
        const double ratio = static_cast<double>(size.height) / size.width;
        const double clipX = 0.5 * (static_cast<double>(x) - static_cast<double>(eyeX));
        const double clipY = (static_cast<double>(y) - 1.0) / (2.0 * ratio);
        return QPointF((clipX + 1.0) / 2.0 * size.width, (1.0 - clipY) / 2.0 * size.height);
    }

    // True when a pixel within one pixel of p is drawn in the figure's yellow.
    static bool YellowNear(const QImage& frame, QPointF p)
    {
        // Rounding down picks the pixel that holds p: (400.7, 299.2) searches columns 399 to 401
        // and rows 298 to 300. Neighbours outside the frame are skipped, so a point far outside
        // gives false rather than a bad read.
        const int cx = static_cast<int>(std::floor(p.x()));
        const int cy = static_cast<int>(std::floor(p.y()));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (frame.valid(cx + dx, cy + dy) && IsYellow(frame.pixel(cx + dx, cy + dy)))
                    return true;
        return false;
    }

    // Checks that every limb segment of `pose` is drawn where the camera puts
    // it, and that the background shows a few pixels beside it.
    void ExpectPoseDrawn(const QImage& frame, const PoseKey& pose, Size size, float eyeX)
    {
        // Pairs of indexes into the pose's joints. The 12 segments link joints 0 to 12 into one
        // tree, so a pose needs at least 13 joints; joints 1 and 6 are where it branches.
        static constexpr int kSegments[12][2] = {{0, 1}, {1, 2}, {2, 3}, {1, 4}, {4, 5}, {1, 6},
                                                 {6, 7}, {7, 8}, {8, 9}, {6, 10}, {10, 11}, {11, 12}};
        for (const auto& segment : kSegments) {
            const Float3& a = pose.joints[segment[0]].position;
            const Float3& b = pose.joints[segment[1]].position;
            const QPointF pa = PixelOf(a.x, a.y, size, eyeX);
            const QPointF pb = PixelOf(b.x, b.y, size, eyeX);
            // The middle is tested rather than the ends, because a joint shared with a
            // neighbouring segment could be yellow even if this segment were missing.
            const QPointF mid = (pa + pb) / 2.0;
            EXPECT_TRUE(YellowNear(frame, mid)) << "segment " << segment[0] << "-" << segment[1] << " at " << mid.x()
                                                << ", " << mid.y();
            // Eight pixels off the segment, across it, is background.
            const QPointF along = pb - pa;
            const double length = std::hypot(along.x(), along.y());
            // Turns the segment's direction by a right angle and scales it to 8 pixels: along (30,
            // 40) has length 50 and gives (-6.4, 4.8). The two joints must land on different
            // points, since their distance is the divisor.
            const QPointF across(-along.y() / length * 8.0, along.x() / length * 8.0);
            for (const QPointF side : {mid + across, mid - across}) {
                const QRgb c = frame.pixel(side.toPoint());
                // Passes on any colour but yellow. The pose must therefore have no other limb
                // lying at this spot.
                if (!IsYellow(c))
                    continue;
                ADD_FAILURE() << "segment " << segment[0] << "-" << segment[1] << " is too wide or misplaced";
            }
        }
    }

    UINT m_validationBefore = 0;
    // Owned by the fixture and deleted in TearDown, after the view that was given it.
    CKinetropeDoc* m_document = nullptr;
    // Not to be deleted here: DestroyWindow makes the view delete itself. A test that destroys the
    // view early must set this to null, or TearDown would use a dead pointer.
    CKinetropeView* m_view = nullptr;
};

TEST_F(ViewRenderer, StillFigureAtTwoSizes)
{
    // Two shapes, so that a mistake in the height to width ratio shows: 800 x 600 covers y from
    // -0.5 to 2.5, while 640 x 640 covers -1 to 3.
    for (const Size size : {Size{800, 600}, Size{640, 640}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        CreateView(size);
        ASSERT_TRUE(m_view->m_bRendererReady) << m_view->RendererError();
        const QImage frame = Frame();
        ASSERT_EQ(frame.size(), QSize(size.width, size.height));
        for (const QPoint corner : {QPoint(0, 0), QPoint(size.width - 1, 0), QPoint(0, size.height - 1),
                                    QPoint(size.width - 1, size.height - 1)})
            EXPECT_TRUE(IsBackground(frame.pixel(corner))) << QColor(frame.pixel(corner)).name().toStdString();

        // Animation has not been switched on, so the expected picture is the first key pose with
        // the camera at x = 0.
        ExpectPoseDrawn(frame, m_view->m_figure.m_keys[0], size, 0.0f);

        // The head is an outline around a point above and in front of the neck.
        const Float3 neck = m_view->m_figure.m_keys[0].joints[0].position;
        const float cx = neck.x + 1.249f / 20.0f;
        const float cy = neck.y + 2.0265f / 20.0f;
        // In world units the radius is about 0.117, which is some 23 pixels at 800 x 600 and 19 at
        // 640 x 640. That leaves room between the outline and the centre for the check below that
        // the head is hollow.
        const float r = 2.3330326f / 20.0f;
        for (const auto& [dx, dy] : {std::pair{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}})
            EXPECT_TRUE(YellowNear(frame, PixelOf(cx + dx * r, cy + dy * r, size))) << dx << "," << dy;
        EXPECT_TRUE(IsBackground(frame.pixel(PixelOf(cx, cy, size).toPoint()))) << "the head is not filled";

        // CreateView overwrites both pointers without freeing what they held, so the view and
        // document of this size have to go before the next round.
        TearDown();
    }
}

TEST_F(ViewRenderer, AnimateFollowsThePhaseAndPathWalkMovesTheCamera)
{
    const Size size{800, 600};
    CreateView(size);
    ASSERT_TRUE(m_view->m_bRendererReady) << m_view->RendererError();

    struct Case {
        double phase;
        bool pathWalk;
        std::size_t key;  // the key pose shown exactly at this phase
        float eyeX;
    };
    // The camera moves from 1.5 to 0 as the phase goes from 0 to 1, which puts world x = 0 at
    // pixel column 100, 250 and then 400. The last case repeats phase 0.5 without path walk: the
    // same key pose, but the camera stays at 0.
    const Case cases[] = {
        {0.0, true, 0, 1.5f}, {0.5, true, 4, 0.75f}, {1.0, true, 7, 0.0f}, {0.5, false, 4, 0.0f},
    };
    m_view->m_bAnimate = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << (c.pathWalk ? " path walk" : ""));
        m_view->m_bPathWalk = c.pathWalk;
        // Writing the phase directly makes the frame repeatable; no time has to pass to reach a
        // pose.
        m_view->m_clock.m_phase = c.phase;
        ExpectPoseDrawn(Frame(), m_view->m_figure.m_keys[c.key], size, c.eyeX);
    }

    // Path walk alone does nothing while the figure is not animated.
    m_view->m_bAnimate = false;
    m_view->m_bPathWalk = true;
    // With animation on, this phase would show key 4 from x = 0.75, as in the table above. Key 0
    // from x = 0 shows that both the phase and the camera are held still.
    m_view->m_clock.m_phase = 0.5;
    ExpectPoseDrawn(Frame(), m_view->m_figure.m_keys[0], size, 0.0f);
}

TEST_F(ViewRenderer, ResizeRegistersTheViewAndKeepsDrawing)
{
    CreateView({800, 600});
    ASSERT_TRUE(m_view->m_bRendererReady) << m_view->RendererError();
    // Kept to compare addresses after the resize: the view must resize the swap chain it has, not
    // build a new device or chain.
    ID3D11Device* device = m_view->m_pDevice;
    IDXGISwapChain* swapChain = m_view->m_pSwapChain;
    EXPECT_EQ(theApp.m_pRenderView, nullptr) << "creation alone does not register the view";

    const Size resized{640, 480};
    Resize(resized);
    EXPECT_EQ(theApp.m_pRenderView, m_view);
    EXPECT_EQ(m_view->m_pDevice, device);
    EXPECT_EQ(m_view->m_pSwapChain, swapChain);
    // A viewport left at 800 x 600 would draw the figure at the wrong scale in the smaller
    // buffers.
    EXPECT_EQ(m_view->m_viewport.Width, 640.0f);
    EXPECT_EQ(m_view->m_viewport.Height, 480.0f);
    const QImage frame = Frame();
    ASSERT_EQ(frame.size(), QSize(640, 480));
    ExpectPoseDrawn(frame, m_view->m_figure.m_keys[0], resized, 0.0f);

    // Destroyed here rather than in TearDown so that the registration can be checked afterwards.
    // With m_view cleared, TearDown only has the document left to delete.
    m_view->DestroyWindow();
    m_view = nullptr;
    EXPECT_EQ(theApp.m_pRenderView, nullptr) << "a destroyed view is never left registered";
}

TEST_F(ViewRenderer, EmptyClientAreaDrawsNoFrame)
{
    CreateView({800, 600});
    ASSERT_TRUE(m_view->m_bRendererReady) << m_view->RendererError();
    // Puts an 800 x 600 frame in the window first; the check after the empty resize recognises
    // that same frame by its size.
    Frame();
    Resize({800, 0});
    const QImage frame = Frame();
    EXPECT_EQ(frame.size(), QSize(800, 600)) << "no frame is presented for an empty client area";
    // Going back to a real size shows that the empty one did not leave the view unable to draw.
    Resize({800, 600});
    EXPECT_EQ(Frame().size(), QSize(800, 600));
}

// The calls of a resize, and Present, that can fail.
enum class FailingCall { ResizeBuffers, GetBuffer, CreateRenderTargetView, CreateTexture2D, CreateDepthStencilView, Present };

// Test double base: wraps the view's real Interface object and takes over
// the view's reference to it; the chosen call fails with the chosen result
// while m_failing is set.
template <class Interface>
class FailingDouble : public Interface {
public:
    // Adds no reference to the real object: it takes the one the view held, and its own count
    // starts at 1 to stand for it. The view's pointer can thus be swapped without a Release, and
    // the view's later Release reaches the real object through the double.
    FailingDouble(Interface* real, FailingCall call, HRESULT result) : m_real(real), m_call(call), m_result(result) {}
    // Hands out the real object's interface, so calls made through a pointer obtained here bypass
    // the double and cannot be made to fail.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override { return m_real->QueryInterface(riid, ppvObject); }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The count is copied to a local because the object is gone after delete this, and the
        // return must not read a member. The real object is released once, with the double's last
        // reference.
        const ULONG left = --m_references;
        if (left == 0) {
            m_real->Release();
            delete this;
        }
        return left;
    }

    // Starts set, so the chosen call fails as soon as the double is in place. A test clears it to
    // let the same double pass calls through again.
    bool m_failing = true;

protected:
    // Virtual, so that delete this in Release destroys the whole derived double.
    ~FailingDouble() override = default;
    // Whether call fails now; a failing call's out-pointer is cleared.
    template <class Out = void>
    bool Fails(FailingCall call, Out** out = nullptr) const
    {
        // Any call other than the chosen one goes through to the real object, so a case tests one
        // point of failure. Out defaults to void for calls such as Present and ResizeBuffers that
        // have no out-pointer to clear.
        if (!m_failing || m_call != call)
            return false;
        if (out)
            *out = nullptr;
        return true;
    }

    Interface* m_real;
    FailingCall m_call;
    HRESULT m_result;

private:
    // Counts references to the double, separately from those of the real object.
    ULONG m_references = 1;
};

// The view's swap chain, whose ResizeBuffers, GetBuffer or Present can fail.
class FailingSwapChainDouble final : public FailingDouble<IDXGISwapChain> {
public:
    using FailingDouble::FailingDouble;
    HRESULT Present(UINT SyncInterval, UINT Flags) override
    {
        // On failure the real Present is not reached, so no new frame gets to the window.
        return Fails(FailingCall::Present) ? m_result : m_real->Present(SyncInterval, Flags);
    }
    HRESULT GetBuffer(UINT Buffer, REFIID riid, void** ppSurface) override
    {
        return Fails(FailingCall::GetBuffer, ppSurface) ? m_result : m_real->GetBuffer(Buffer, riid, ppSurface);
    }
    HRESULT ResizeBuffers(UINT BufferCount, UINT Width, UINT Height, DXGI_FORMAT NewFormat, UINT Flags) override
    {
        // On failure the real chain is left untouched and its buffers keep their old size, while
        // the window already has the new one.
        return Fails(FailingCall::ResizeBuffers) ? m_result
                                                 : m_real->ResizeBuffers(BufferCount, Width, Height, NewFormat, Flags);
    }
};

// The view's device, whose target-creating calls can fail.
class FailingDeviceDouble final : public FailingDouble<ID3D11Device> {
public:
    using FailingDouble::FailingDouble;
    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                         ID3D11Buffer** ppBuffer) override
    {
        // Passed straight through, since FailingCall has no value for it; the shader and input
        // layout calls below are the same.
        return m_real->CreateBuffer(pDesc, pInitialData, ppBuffer);
    }
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* pDesc, const D3D11_SUBRESOURCE_DATA* pInitialData,
                            ID3D11Texture2D** ppTexture2D) override
    {
        return Fails(FailingCall::CreateTexture2D, ppTexture2D) ? m_result
                                                                 : m_real->CreateTexture2D(pDesc, pInitialData, ppTexture2D);
    }
    HRESULT CreateRenderTargetView(ID3D11Resource* pResource, const D3D11_RENDER_TARGET_VIEW_DESC* pDesc,
                                   ID3D11RenderTargetView** ppRTView) override
    {
        return Fails(FailingCall::CreateRenderTargetView, ppRTView)
                   ? m_result
                   : m_real->CreateRenderTargetView(pResource, pDesc, ppRTView);
    }
    HRESULT CreateDepthStencilView(ID3D11Resource* pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* pDesc,
                                   ID3D11DepthStencilView** ppDepthStencilView) override
    {
        return Fails(FailingCall::CreateDepthStencilView, ppDepthStencilView)
                   ? m_result
                   : m_real->CreateDepthStencilView(pResource, pDesc, ppDepthStencilView);
    }
    HRESULT CreateVertexShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage* pClassLinkage,
                               ID3D11VertexShader** ppVertexShader) override
    {
        return m_real->CreateVertexShader(pShaderBytecode, BytecodeLength, pClassLinkage, ppVertexShader);
    }
    HRESULT CreateGeometryShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage* pClassLinkage,
                                 ID3D11GeometryShader** ppGeometryShader) override
    {
        return m_real->CreateGeometryShader(pShaderBytecode, BytecodeLength, pClassLinkage, ppGeometryShader);
    }
    HRESULT CreatePixelShader(const void* pShaderBytecode, SIZE_T BytecodeLength, ID3D11ClassLinkage* pClassLinkage,
                              ID3D11PixelShader** ppPixelShader) override
    {
        return m_real->CreatePixelShader(pShaderBytecode, BytecodeLength, pClassLinkage, ppPixelShader);
    }
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* pInputElementDescs, UINT NumElements,
                              const void* pShaderBytecodeWithInputSignature, SIZE_T BytecodeLength,
                              ID3D11InputLayout** ppInputLayout) override
    {
        return m_real->CreateInputLayout(pInputElementDescs, NumElements, pShaderBytecodeWithInputSignature,
                                         BytecodeLength, ppInputLayout);
    }
};

// Yellow figure pixels and white text pixels in what the window shows.
struct Shown {
    // The two counts cannot share a pixel: yellow needs blue at 90 or less, white needs 240 or
    // more.
    int yellow = 0;
    int white = 0;
};

Shown WhatTheWindowShows(QWidget* window)
{
    // Grabbing renders the widget as it paints itself, text included, whereas Frame reads the last
    // frame presented to it. Comparisons add 0 or 1 per pixel, and the blended edges of letters
    // fall below the white limit, so the counts are lower bounds on what is written.
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Shown counts;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            counts.yellow += IsYellow(p);
            counts.white += qRed(p) >= 240 && qGreen(p) >= 240 && qBlue(p) >= 240;
        }
    return counts;
}

TEST_F(ViewRenderer, FailedResizeStopsDrawingShowsWhyAndRecoversAtTheNextSize)
{
    struct Case {
        const char* name;
        FailingCall call;
        HRESULT result;
        const char* code;
    };
    // One case for each value of FailingCall except Present, which has its own test. The code is
    // the HRESULT in hexadecimal, as the message must spell it.
    const Case cases[] = {
        {"ResizeBuffers", FailingCall::ResizeBuffers, E_OUTOFMEMORY, "0x8007000E"},
        {"GetBuffer", FailingCall::GetBuffer, DXGI_ERROR_DEVICE_REMOVED, "0x887A0005"},
        {"CreateRenderTargetView", FailingCall::CreateRenderTargetView, E_OUTOFMEMORY, "0x8007000E"},
        {"CreateTexture2D", FailingCall::CreateTexture2D, E_OUTOFMEMORY, "0x8007000E"},
        {"CreateDepthStencilView", FailingCall::CreateDepthStencilView, E_INVALIDARG, "0x80070057"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateView({800, 600});
        ASSERT_TRUE(m_view->m_bRendererReady) << m_view->RendererError();
        // Creation alone does not register the view, so a working resize comes first. Without it,
        // the later check that the view is no longer registered would pass for nothing.
        Resize({820, 620});
        ASSERT_EQ(theApp.m_pRenderView, m_view);

        FailingSwapChainDouble* swapChain = nullptr;
        FailingDeviceDouble* device = nullptr;
        // The right side is evaluated first, so the double wraps the old pointer before it
        // replaces it. The local pointer holds no reference; it serves to switch the failure off
        // and is valid only while the view keeps the double.
        if (c.call == FailingCall::ResizeBuffers || c.call == FailingCall::GetBuffer)
            m_view->m_pSwapChain = swapChain = new FailingSwapChainDouble(m_view->m_pSwapChain, c.call, c.result);
        else
            m_view->m_pDevice = device = new FailingDeviceDouble(m_view->m_pDevice, c.call, c.result);
        // Just one of the two doubles exists in each case, hence the null checks.
        const auto setFailing = [&](bool failing) {
            if (swapChain)
                swapChain->m_failing = failing;
            if (device)
                device->m_failing = failing;
        };

        // The failed size: no targets, not animated, the reason in the window.
        Resize({640, 480});
        EXPECT_EQ(m_view->m_pRenderTargetView, nullptr);
        EXPECT_EQ(m_view->m_pDepthStencilView, nullptr);
        EXPECT_NE(theApp.m_pRenderView, m_view) << "a view without targets is not animated";
        EXPECT_NE(m_view->RendererError().find(c.code), std::string::npos) << m_view->RendererError();
        // The message names the size that failed. After the second failure it must say 700 x 500,
        // which shows that it was written anew and not left over.
        EXPECT_NE(m_view->RendererError().find("640 x 480"), std::string::npos) << m_view->RendererError();
        ::RedrawWindow(m_view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Shown shown = WhatTheWindowShows(Window());
        EXPECT_EQ(shown.yellow, 0) << "no figure is drawn";
        EXPECT_GT(shown.white, 50) << "the reason is written in the window";

        // Failing again from a view that has no targets to release.
        Resize({700, 500});
        EXPECT_EQ(m_view->m_pRenderTargetView, nullptr);
        EXPECT_NE(m_view->RendererError().find("700 x 500"), std::string::npos) << m_view->RendererError();

        // The next size that works brings the figure back.
        setFailing(false);
        const Size recovered{720, 540};
        Resize(recovered);
        // An empty text means no error: recovery must clear the old reason as well as make new
        // targets.
        EXPECT_EQ(m_view->RendererError(), "");
        EXPECT_EQ(theApp.m_pRenderView, m_view);
        const QImage frame = Frame();
        ASSERT_EQ(frame.size(), QSize(recovered.width, recovered.height));
        ExpectPoseDrawn(frame, m_view->m_figure.m_keys[0], recovered, 0.0f);
        TearDown();
    }
}

TEST_F(ViewRenderer, FailedPresentStopsTheFigureAndShowsWhy)
{
    struct Case {
        const char* name;
        HRESULT result;
        const char* code;
    };
    for (const Case& c : {Case{"device removed", DXGI_ERROR_DEVICE_REMOVED, "0x887A0005"},
                          Case{"out of memory", E_OUTOFMEMORY, "0x8007000E"}}) {
        SCOPED_TRACE(c.name);
        CreateView({800, 600});
        ASSERT_TRUE(m_view->m_bRendererReady) << m_view->RendererError();
        Resize({820, 620});
        ASSERT_EQ(theApp.m_pRenderView, m_view);
        // No pointer to the double is kept, because this test does not switch the failure off.
        m_view->m_pSwapChain = new FailingSwapChainDouble(m_view->m_pSwapChain, FailingCall::Present, c.result);

        ::RedrawWindow(m_view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_NE(theApp.m_pRenderView, m_view) << "a view whose frames fail is not animated";
        EXPECT_NE(m_view->RendererError().find(c.code), std::string::npos) << m_view->RendererError();
        Shown shown = WhatTheWindowShows(Window());
        EXPECT_EQ(shown.yellow, 0) << "no figure is shown";
        EXPECT_GT(shown.white, 50) << "the reason is written in the window";

        // A new size does not bring back a device that failed.
        Resize({640, 480});
        // Present is the failing call here, so ResizeBuffers and GetBuffer go through to the real
        // chain. The view must stay stopped even so, unlike after a failed resize, where the next
        // good size brings the figure back.
        EXPECT_NE(theApp.m_pRenderView, m_view);
        EXPECT_NE(m_view->RendererError().find(c.code), std::string::npos) << m_view->RendererError();
        TearDown();
    }
}

// Shader folders with one file broken, missing or not a regular file.
class BrokenShaders : public ViewRenderer {
protected:
    // The order matters: the test turns a value into an index into kKindNames, so a new kind needs
    // its name at the same place there.
    enum class Kind { Text, Missing, Fifo, Folder, Unreadable };

    // Fills the temporary folder with the three shaders, replacing the one named by broken; a null
    // broken copies all three intact. The folder must hold none of these files beforehand, because
    // copy_file refuses to overwrite.
    std::filesystem::path CopyShaders(const char* broken, Kind kind, const char* text)
    {
        const std::filesystem::path dir = m_dir.path().toStdString();
        for (const char* name : {"VertexShader.hlsl", "Geometry_Shader.hlsl", "PixelShader.hlsl"}) {
            const std::filesystem::path path = dir / name;
            if (broken && std::string(name) == broken) {
                switch (kind) {
                case Kind::Text:
                case Kind::Unreadable: {
                    QFile file(QString::fromStdString(path.string()));
                    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write(text ? text : "");
                    // The permissions go while the file is still open. The open handle may still
                    // write, so the text is flushed when the QFile closes at the end of this
                    // block.
                    if (kind == Kind::Unreadable)
                        std::filesystem::permissions(path, std::filesystem::perms::none);
                    break;
                }
                case Kind::Missing:
                    // Nothing is made, and the continue below skips the copy.
                    break;
                case Kind::Fifo:
                    // The owner may read and write the FIFO, so a refusal has to come from its
                    // type and not from its permissions.
                    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
                    break;
                case Kind::Folder:
                    std::filesystem::create_directory(path);
                    break;
                }
                continue;
            }
            std::filesystem::copy_file(std::filesystem::path(KINETROPE_SHADER_DIR) / name, path);
        }
        return dir;
    }

    // One folder per test, shared by its cases and removed with the fixture.
    QTemporaryDir m_dir;
};

TEST_F(BrokenShaders, ViewShowsWhyAndDrawsNoFigure)
{
    struct Case {
        const char* file;
        Kind kind;
        const char* text;
        // Every one of these must appear somewhere in RendererError; their order does not matter.
        std::vector<const char*> mentions;
    };
    const Case cases[] = {
        {"VertexShader.hlsl", Kind::Missing, nullptr, {"could not be read", "VertexShader.hlsl", "not found"}},
        {"PixelShader.hlsl", Kind::Missing, nullptr, {"PixelShader.hlsl", "working folder"}},
        {"Geometry_Shader.hlsl", Kind::Text, "// broken\n\nthis is not a shader;\n",
         {"did not compile", "Geometry_Shader.hlsl:3"}},
        {"VertexShader.hlsl", Kind::Text,
         "float4 VS(float3 p : POSITION, float3 n : NORMAL) : SV_POSITION { return float4(p + n, 1); }\n",
         {"POSITION and COLOR"}},
        // Reading a FIFO would wait for a writer that never comes.
        {"VertexShader.hlsl", Kind::Fifo, nullptr, {"VertexShader.hlsl", "not a regular file", "FIFO"}},
        {"PixelShader.hlsl", Kind::Folder, nullptr, {"PixelShader.hlsl", "not a regular file", "folder"}},
        {"Geometry_Shader.hlsl", Kind::Unreadable, "", {"Geometry_Shader.hlsl", "cannot be read", "Permission denied"}},
    };
    for (const Case& c : cases) {
        static const char* const kKindNames[] = {"text", "missing", "FIFO", "folder", "unreadable"};
        SCOPED_TRACE(std::string(c.file) + ", " + kKindNames[static_cast<int>(c.kind)]);
        ASSERT_TRUE(m_dir.isValid());
        const std::filesystem::path dir = CopyShaders(c.file, c.kind, c.text);
        // Whoever may read every file, root above all, cannot be refused one.
        if (c.kind == Kind::Unreadable && access((dir / c.file).c_str(), R_OK) == 0) {
            // The skipped case has already filled the folder, so it is emptied here as at the end
            // of the loop; otherwise the next copy would meet existing files.
            std::filesystem::remove_all(dir);
            std::filesystem::create_directory(dir);
            continue;
        }
        CreateView({640, 480}, dir);
        EXPECT_FALSE(m_view->m_bRendererReady);
        for (const char* part : c.mentions)
            EXPECT_NE(m_view->RendererError().find(part), std::string::npos)
                << "lacks \"" << part << "\": " << m_view->RendererError();
        // For a view that can draw, this resize is what registers it, so the check that follows
        // would mean little without it.
        Resize({700, 500});
        EXPECT_NE(theApp.m_pRenderView, m_view) << "a view that cannot draw is not animated";
        const QImage shown = Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int yellow = 0;
        int white = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = shown.pixel(x, y);
                yellow += IsYellow(p);
                white += qRed(p) >= 240 && qGreen(p) >= 240 && qBlue(p) >= 240;
            }
        EXPECT_EQ(yellow, 0) << "no figure is drawn";
        EXPECT_GT(white, 50) << "the reason is written in the window";
        TearDown();
        // Deleting the unreadable file works because that needs permission on the folder, not on
        // the file. The folder is made again at the same path, since m_dir still refers to it.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
    }
}

TEST_F(ViewRenderer, NoDeviceOfTheDriverTypeShowsWhy)
{
    CreateView({640, 480}, KINETROPE_SHADER_DIR, D3D_DRIVER_TYPE_HARDWARE);
    // With a graphics processor present the device is made and there is no failure to look at, so
    // the test is skipped rather than failed.
    if (m_view->m_pDevice)
        GTEST_SKIP() << "this machine has a graphics processor";
    EXPECT_FALSE(m_view->m_bRendererReady);
    EXPECT_EQ(m_view->m_pContext, nullptr);
    EXPECT_EQ(m_view->m_pSwapChain, nullptr);
    EXPECT_NE(m_view->RendererError().find("0x887A0004"), std::string::npos) << m_view->RendererError();
    // Also sends a size to a view with no context, swap chain or device, which it has to get
    // through without using them.
    Resize({700, 500});
    EXPECT_EQ(m_view->m_pContext, nullptr) << "creation is not retried on every resize";
}

// Every code device creation can fail with gets its cause in words, what to
// do about it, and the code itself for a report.
TEST(DeviceFailureText, EveryCodeSaysWhyAndWhatToDo)
{
    struct Case {
        HRESULT result;
        const char* code;
        std::vector<const char*> says;
    };
    // The last three share their advice and ask for a report, so the code in the text is what
    // tells them apart.
    const Case cases[] = {
        {DXGI_ERROR_UNSUPPORTED, "0x887A0004", {"processor (CPU)", "sudo apt install mesa-vulkan-drivers"}},
        {E_FAIL, "0x80004005", {"no working Vulkan driver", "sudo apt install libvulkan1 mesa-vulkan-drivers"}},
        {E_OUTOFMEMORY, "0x8007000E", {"not enough memory", "Close other programs"}},
        {DXGI_ERROR_DEVICE_REMOVED, "0x887A0005", {"stopped working", "--reinstall mesa-vulkan-drivers"}},
        {DXGI_ERROR_INVALID_CALL, "0x887A0001", {"could not be set up", "--reinstall mesa-vulkan-drivers", "report"}},
        {E_INVALIDARG, "0x80070057", {"could not be set up", "--reinstall mesa-vulkan-drivers", "report"}},
        {E_NOINTERFACE, "0x80004002", {"could not be set up", "--reinstall mesa-vulkan-drivers", "report"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string text = DeviceFailureText(c.result);
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // text begins with the phrase.
        EXPECT_EQ(text.rfind("Kinetrope cannot draw: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.code), std::string::npos) << text;
        for (const char* part : c.says)
            EXPECT_NE(text.find(part), std::string::npos) << "lacks \"" << part << "\": " << text;
    }
}

// Changes an environment variable for the life of the object.
class EnvironmentVariable {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned. The final 1 has an existing value replaced.
    EnvironmentVariable(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value, 1);
    }
    ~EnvironmentVariable()
    {
        // A variable that was set to empty text is put back as empty, while one that did not exist
        // is removed again; the optional keeps the two apart.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST_F(ViewRenderer, WithoutAnyVulkanDriverTheViewSaysWhichPackageToInstall)
{
    // The Vulkan loader finds no driver at all, as on a machine without
    // Mesa's Vulkan drivers.
    const EnvironmentVariable drivers("VK_DRIVER_FILES", "/nonexistent/no-driver.json");
    // The loader also accepts this older name, so both are pointed at a missing file. The objects
    // are named so that they last to the end of the test body; an unnamed temporary would restore
    // the variable at once.
    const EnvironmentVariable oldName("VK_ICD_FILENAMES", "/nonexistent/no-driver.json");
    // Nothing is drawn, and the loader's complaint about the missing driver
    // is what this test causes, not a fault: the validation layer stays off.
    const EnvironmentVariable validation("KINETROPE_VALIDATION", "0");
    // Uses the default WARP driver type, with which the other tests get a device; what is missing
    // here is the Vulkan driver beneath it.
    CreateView({640, 480});
    EXPECT_FALSE(m_view->m_bRendererReady);
    EXPECT_EQ(m_view->m_pDevice, nullptr);
    EXPECT_NE(m_view->RendererError().find("sudo apt install"), std::string::npos) << m_view->RendererError();
    EXPECT_NE(m_view->RendererError().find("mesa-vulkan-drivers"), std::string::npos) << m_view->RendererError();
    const QImage shown = Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int white = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            white += qRed(shown.pixel(x, y)) >= 240 && qGreen(shown.pixel(x, y)) >= 240 && qBlue(shown.pixel(x, y)) >= 240;
    EXPECT_GT(white, 50) << "the reason is written in the window";
}

}  // namespace
