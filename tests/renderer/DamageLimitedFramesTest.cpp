// Frames that are cleared, resolved, read back and shown only where they
// can have changed must be the frames the whole-window path makes: two real
// views, one of them told to draw whole frames, render the same phases and
// sizes, and every pixel of every frame is compared.
#include "doc/KinetropeDoc.h"
#include "platform/d3d11/Validation.h"
#include "platform/win32/LayerWindow.h"
#include "view/KinetropeView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Size {
    int width;
    int height;
};

// The regions the window system was asked to paint on a view.
class PaintRegions : public QObject {
public:
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->region().boundingRect());
        return false;
    }
};

// A real view with its own device, swap chain and window.
class ViewUnderTest {
public:
    ViewUnderTest(Size size, bool wholeFrames)
    {
        // The swap chain reads the switch when it is made.
        if (wholeFrames)
            setenv("KINETROPE_FULL_FRAMES", "1", 1);
        else
            unsetenv("KINETROPE_FULL_FRAMES");
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(KINETROPE_SHADER_DIR);
        m_document.reset(static_cast<CKinetropeDoc*>(RUNTIME_CLASS(CKinetropeDoc)->CreateObject()));
        m_view = new CKinetropeView;
        CCreateContext context;
        context.m_pCurrentDoc = m_document.get();
        m_created = m_view->Create(nullptr, "Kinetrope", WS_VISIBLE, CRect(0, 0, size.width, size.height), nullptr,
                                   AFX_IDW_PANE_FIRST, &context);
        m_view->ShowWindow(SW_SHOW);
        QApplication::processEvents();
        std::filesystem::current_path(previous);
        unsetenv("KINETROPE_FULL_FRAMES");
        Window()->installEventFilter(&paints);
    }
    ~ViewUnderTest()
    {
        Window()->removeEventFilter(&paints);
        m_view->DestroyWindow(); // the view deletes itself with its window
        QApplication::processEvents();
    }

    bool Ready() const { return m_created && m_view->m_bRendererReady; }
    win32::LayerWindow* Window() const { return win32::LayerWindow::FromHandle(m_view->m_hWnd); }

    void Resize(Size size)
    {
        Window()->resize(size.width, size.height);
        QApplication::processEvents();
    }

    // Paints the view for this phase and camera and returns what it shows.
    QImage Frame(double phase, bool animate, bool pathWalk)
    {
        m_view->m_clock.m_phase = phase;
        m_view->m_bAnimate = animate;
        m_view->m_bPathWalk = pathWalk;
        ::RedrawWindow(m_view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return Window()->PresentedFrame().convertToFormat(QImage::Format_RGB32);
    }

    PaintRegions paints;

private:
    std::unique_ptr<CKinetropeDoc> m_document;
    CKinetropeView* m_view = nullptr;
    BOOL m_created = FALSE;
};

// The first pixel where two frames differ, as text; empty when none does.
std::string FirstDifference(const QImage& a, const QImage& b)
{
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

class DamageLimitedFrames : public testing::Test {
protected:
    void SetUp() override { m_validationBefore = D3D11ValidationMessageCount(); }
    void TearDown() override
    {
        EXPECT_EQ(D3D11ValidationMessageCount(), m_validationBefore) << "the validation layer reported a problem";
        EXPECT_EQ(D3D11LiveObjectCount(), 0u) << "objects of the layer left alive";
    }

    UINT m_validationBefore = 0;
};

TEST_F(DamageLimitedFrames, MatchWholeFramesPixelForPixel)
{
    // Sizes odd, tiny and large, and a resize in the middle of each run.
    const std::vector<std::pair<Size, Size>> runs = {
        {{800, 600}, {1024, 333}}, {{641, 479}, {640, 480}}, {{37, 23}, {3, 2}}, {{1600, 1200}, {800, 600}}};
    for (const auto& [first, second] : runs) {
        SCOPED_TRACE(testing::Message() << first.width << "x" << first.height << " then " << second.width << "x"
                                        << second.height);
        ViewUnderTest bounded(first, false);
        ViewUnderTest whole(first, true);
        ASSERT_TRUE(bounded.Ready() && whole.Ready());
        int limited = 0;
        constexpr int kFrames = 60;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == kFrames / 2) {
                bounded.Resize(second);
                whole.Resize(second);
            }
            // Both camera modes, the still pose, and phases across the whole
            // cycle, with jumps as the wrap makes them.
            const double phase = (frame * 0.137) - 2.0 * static_cast<int>(frame * 0.137 / 2.0);
            const bool animate = frame % 7 != 3;
            const bool pathWalk = frame % 3 != 0;
            bounded.paints.rects.clear();
            const QImage expected = whole.Frame(phase, animate, pathWalk);
            const QImage actual = bounded.Frame(phase, animate, pathWalk);
            ASSERT_EQ(FirstDifference(actual, expected), "") << "frame " << frame << ", phase " << phase;
            for (const QRect& rect : bounded.paints.rects)
                if (rect.width() * rect.height() < actual.width() * actual.height())
                    ++limited;
        }
        // Not a test of anything unless the bounded view did bound its frames.
        if (first.width >= 640) {
            EXPECT_GT(limited, kFrames / 2) << "frames the bounded view sent to the window in part";
        }
    }
}

TEST_F(DamageLimitedFrames, AFigureThatMovesFarLeavesNoTrace)
{
    const Size size{800, 600};
    ViewUnderTest bounded(size, false);
    ViewUnderTest whole(size, true);
    ASSERT_TRUE(bounded.Ready() && whole.Ready());
    // A few frames at the left of the walk, then one at the far right.
    for (double phase : {0.0, 0.01, 0.02})
        bounded.Frame(phase, true, true);
    const QImage before = bounded.Frame(0.03, true, true);
    const QImage after = bounded.Frame(1.9, true, true);
    const QImage expected = whole.Frame(1.9, true, true);
    EXPECT_EQ(FirstDifference(after, expected), "");
    // Where the figure was, the background shows again.
    int moved = 0;
    int traces = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != expected.pixel(x, y)) {
                ++moved;
                traces += after.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
            }
    EXPECT_GT(moved, 100) << "the figure did not move";
    EXPECT_EQ(traces, 0) << "pixels of the earlier frame left behind";
}

} // namespace
