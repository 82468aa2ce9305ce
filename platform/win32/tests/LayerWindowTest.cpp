// Layer windows on the offscreen platform: the messages a minimised window
// hears, painting only what is seen, and presented frames reaching the
// window system only where they changed.
#include "platform/win32/LayerWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>

#include <vector>

namespace {

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Records the messages of one window and, when painting, presents a frame
// the test has prepared.
class RecordingProcedure final : public WindowProcedure {
public:
    // Only binds the reference; the window learns of the procedure through SetProcedure, which the
    // fixture calls in SetUp.
    explicit RecordingProcedure(win32::LayerWindow& window) : m_window(window) {}
    virtual ~RecordingProcedure() = default;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before any frame is presented, so a WM_PAINT counts even when the null frame
        // makes it present nothing.
        messages.push_back({message, wParam, lParam});
        if (message == WM_PAINT && !frame.isNull())
            m_window.ShowFrame(frame.constBits(), frame.format(), frame.size(), frame.bytesPerLine(), damage);
        return 0;
    }

    int Count(UINT message) const
    {
        int count = 0;
        for (const Message& seen : messages)
            count += seen.message == message ? 1 : 0;
        return count;
    }

    std::vector<Message> messages;
    // While null, painting presents nothing. Otherwise its pixels go to ShowFrame as a raw
    // pointer, with damage naming the part that changed.
    QImage frame;
    QRect damage;

private:
    win32::LayerWindow& m_window;
};

// Collects the regions the window system asks a widget to paint.
class PaintRegions : public QObject {
public:
    std::vector<QRegion> regions;

protected:
    // Returning false lets the event travel on to the widget, so watching the paints does not
    // suppress them.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

QImage Filled(QSize size, QRgb color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class LayerWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The procedure is attached before the window is sized and shown. Those start-up messages
        // are then cleared, so each test counts only what it causes itself.
        m_window.SetProcedure(&m_procedure);
        m_window.resize(200, 100);
        m_window.show();
        QApplication::processEvents();
        m_procedure.messages.clear();
    }

    // Declared before m_procedure, whose initialiser binds a reference to it.
    win32::LayerWindow m_window;
    RecordingProcedure m_procedure{m_window};
};

TEST_F(LayerWindowTest, AMinimisedWindowHearsAnEmptyClientAreaAndIsNotPainted)
{
    m_window.showMinimized();
    QApplication::processEvents();
    ASSERT_EQ(m_procedure.Count(WM_SIZE), 1);
    EXPECT_EQ(m_procedure.messages.back().wParam, SIZE_MINIMIZED);
    // Width and height are packed into lParam, so 0 means an empty client area of 0 x 0.
    EXPECT_EQ(m_procedure.messages.back().lParam, 0);

    m_procedure.messages.clear();
    // Both calls succeed because the handle names a live window, yet neither may lead to a
    // WM_PAINT while it is minimised.
    EXPECT_TRUE(RedrawWindow(m_window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
    EXPECT_TRUE(UpdateWindow(m_window.Handle()));
    EXPECT_EQ(m_procedure.Count(WM_PAINT), 0);

    // The same request on the restored window must paint, which shows that the zero count above
    // came from the minimised state.
    m_window.showNormal();
    QApplication::processEvents();
    m_procedure.messages.clear();
    RedrawWindow(m_window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(m_procedure.Count(WM_PAINT), 1);
}

TEST_F(LayerWindowTest, ARestoredWindowHearsItsSizeAgain)
{
    m_window.showMinimized();
    QApplication::processEvents();
    m_procedure.messages.clear();
    m_window.showNormal();
    QApplication::processEvents();
    // At least one, not exactly one: restoring may report the size more than once, and only the
    // last message is examined. The assertion also keeps back() off an empty vector.
    ASSERT_GE(m_procedure.Count(WM_SIZE), 1);
    const Message& size = m_procedure.messages.back();
    EXPECT_EQ(size.message, WM_SIZE);
    EXPECT_EQ(size.wParam, SIZE_RESTORED);
    // Width sits in the low word and height in the high word: 100 x 65536 + 200 = 6553800 for this
    // window.
    EXPECT_EQ(LOWORD(size.lParam), 200);
    EXPECT_EQ(HIWORD(size.lParam), 100);
}

TEST_F(LayerWindowTest, AnUpdateNowPaintsOnceAndSendsOnlyTheChangedPixels)
{
    // The first frame covers the whole window and gives the known colour that must survive outside
    // the later damage.
    m_procedure.frame = Filled(QSize(200, 100), qRgb(0, 77, 128));
    m_procedure.damage = QRect(0, 0, 200, 100);
    RedrawWindow(m_window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    // Installed after the first paint, so regions holds only what the second update causes.
    PaintRegions paints;
    m_window.installEventFilter(&paints);
    m_procedure.messages.clear();
    // The next frame differs inside the damage only; outside it the source
    // holds garbage the window must not take.
    QImage next = Filled(QSize(200, 100), qRgb(255, 0, 255));
    // Covers x 30 to 69 and y 20 to 29. QRect's right() and bottom() are inclusive, hence the <=
    // in the loops.
    const QRect damage(30, 20, 40, 10);
    for (int y = damage.top(); y <= damage.bottom(); ++y)
        for (int x = damage.left(); x <= damage.right(); ++x)
            next.setPixel(x, y, qRgb(255, 255, 0));
    m_procedure.frame = next;
    m_procedure.damage = damage;
    // Taken before the second update: an equal address afterwards shows that the image was neither
    // reallocated nor detached. constBits() is used because bits() could itself detach a shared
    // image.
    const uchar* pixels = m_window.PresentedFrame().constBits();
    RedrawWindow(m_window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);

    EXPECT_EQ(m_procedure.Count(WM_PAINT), 1) << "the procedure paints once per update";
    ASSERT_EQ(paints.regions.size(), 1u);
    EXPECT_EQ(paints.regions[0], QRegion(damage)) << "the window system gets the changed rectangle alone";
    const QImage& shown = m_window.PresentedFrame();
    EXPECT_EQ(shown.constBits(), pixels) << "the window's image was written in place, not copied";
    EXPECT_EQ(shown.pixel(damage.topLeft()), qRgb(255, 255, 0));
    EXPECT_EQ(shown.pixel(damage.bottomRight()), qRgb(255, 255, 0));
    // The pixels at (29, 20) and (30, 30) lie just outside the damage. Copying one column or row
    // too many would turn them magenta.
    EXPECT_EQ(shown.pixel(damage.left() - 1, damage.top()), qRgb(0, 77, 128));
    EXPECT_EQ(shown.pixel(damage.left(), damage.bottom() + 1), qRgb(0, 77, 128));
    EXPECT_EQ(shown.pixel(199, 99), qRgb(0, 77, 128));
    m_window.removeEventFilter(&paints);
}

TEST_F(LayerWindowTest, AFrameOfAnotherSizeOrFormatIsTakenWhole)
{
    m_procedure.frame = Filled(QSize(200, 100), qRgb(1, 2, 3));
    m_procedure.damage = QRect(0, 0, 200, 100);
    RedrawWindow(m_window.Handle(), nullptr, nullptr, RDW_UPDATENOW);

    struct Row {
        QSize size;
        QImage::Format format;
    };
    // The first row changes the size from 200 x 100. The second keeps 120 x 80 and changes the
    // format alone, so each reason for taking the whole frame is tried separately.
    for (const Row& row : {Row{QSize(120, 80), QImage::Format_RGB32}, Row{QSize(120, 80), QImage::Format_RGBA8888}}) {
        QImage frame = Filled(row.size, qRgb(9, 8, 7)).convertToFormat(row.format);
        m_procedure.frame = frame;
        // The damage claims a single changed pixel. The far corner (119, 79) can hold the new
        // colour only if the damage is overridden and the frame copied whole.
        m_procedure.damage = QRect(0, 0, 1, 1);
        RedrawWindow(m_window.Handle(), nullptr, nullptr, RDW_UPDATENOW);
        const QImage& shown = m_window.PresentedFrame();
        EXPECT_EQ(shown.size(), row.size);
        EXPECT_EQ(shown.format(), row.format);
        EXPECT_EQ(shown.pixel(row.size.width() - 1, row.size.height() - 1), qRgb(9, 8, 7));
    }
}

TEST_F(LayerWindowTest, AFramePresentedOutsideAPaintIsScheduledWhereItChanged)
{
    m_procedure.frame = Filled(QSize(200, 100), qRgb(0, 77, 128));
    m_procedure.damage = QRect(0, 0, 200, 100);
    RedrawWindow(m_window.Handle(), nullptr, nullptr, RDW_UPDATENOW);
    // With no frame prepared, a WM_PAINT during processEvents presents nothing, so the pixels
    // checked below come from the direct ShowFrame call.
    m_procedure.frame = QImage();

    PaintRegions paints;
    m_window.installEventFilter(&paints);
    const QImage next = Filled(QSize(200, 100), qRgb(255, 255, 0));
    // The source is yellow all over but only 10 x 10 pixels are declared changed, so (155, 55)
    // must turn yellow while (10, 10) keeps the first colour.
    m_window.ShowFrame(next.constBits(), next.format(), next.size(), next.bytesPerLine(), QRect(150, 50, 10, 10));
    QApplication::processEvents();
    ASSERT_FALSE(paints.regions.empty());
    // Contains rather than equals: the window system may join the scheduled rectangle with other
    // areas, or paint more than once.
    EXPECT_TRUE(paints.regions.back().contains(QRect(150, 50, 10, 10)));
    EXPECT_EQ(m_window.PresentedFrame().pixel(155, 55), qRgb(255, 255, 0));
    EXPECT_EQ(m_window.PresentedFrame().pixel(10, 10), qRgb(0, 77, 128));
    m_window.removeEventFilter(&paints);
}

} // namespace
