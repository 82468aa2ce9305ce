// Each look is applied to a real main window on the offscreen platform and the
// window is grabbed: the menu bar, toolbar and status bar of every look must
// differ visibly from those of every other look, and switching away from a look
// and back must give its exact pixels again.
#include "platform/mfc/looks/ApplicationLook.h"
#include "platform/mfc/looks/tests/LookParamName.h"
#include "platform/mfc/looks/LookSampleWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cstdlib>
#include <map>
#include <string>

namespace kinetrope::looks {
namespace {

// Mean absolute difference per colour channel, 0 to 255, over the overlap of
// two images placed at the same top-left corner; rows or columns that only
// one image has count as fully different, so a bar that changed size differs.
double MeanChannelDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(x.width(), y.width());
    const int height = std::min(x.height(), y.height());
    const double total = static_cast<double>(std::max(x.width(), y.width()))
                       * std::max(x.height(), y.height());
    if (total == 0.0)
        return 0.0;
    double sum = 0.0;
    for (int row = 0; row < height; ++row) {
        const auto* px = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* py = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < width; ++col) {
            sum += (std::abs(qRed(px[col]) - qRed(py[col])) + std::abs(qGreen(px[col]) - qGreen(py[col]))
                    + std::abs(qBlue(px[col]) - qBlue(py[col]))) / 3.0;
        }
    }
    sum += 255.0 * (total - static_cast<double>(width) * height);
    return sum / total;
}

enum Bar { MenuBar, ToolBar, StatusBar, BarCount };
constexpr std::array<const char*, BarCount> kBarNames = {"menu bar", "toolbar", "status bar"};

struct BarPixels {
    std::array<QImage, BarCount> bars;
    QImage window;
};

BarPixels GrabWithLook(LookSampleWindow& window, Look look)
{
    EXPECT_TRUE(ApplyApplicationLook(look)) << LookName(look);
    QApplication::processEvents();
    BarPixels pixels;
    pixels.window = window.grab().toImage();
    pixels.bars[MenuBar] = pixels.window.copy(window.MenuBarRect());
    pixels.bars[ToolBar] = pixels.window.copy(window.ToolBarRect());
    pixels.bars[StatusBar] = pixels.window.copy(window.StatusBarRect());
    return pixels;
}

class LookPixels : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_window = new LookSampleWindow;
        s_window->show();
        QApplication::processEvents();
        for (Look look : kAllLooks)
            s_pixels[look] = GrabWithLook(*s_window, look);
    }
    static void TearDownTestSuite()
    {
        delete s_window;
        s_window = nullptr;
        s_pixels.clear();
    }

    static LookSampleWindow* s_window;
    static std::map<Look, BarPixels> s_pixels;
};

LookSampleWindow* LookPixels::s_window = nullptr;
std::map<Look, BarPixels> LookPixels::s_pixels;

// Identical looks give 0 and anti-aliasing noise stays far below 1. A mean of
// 5 levels over a whole bar is a plainly visible change of tone; the three bars
// together must differ by more, so two looks cannot pass on one bar alone.
constexpr double kDistinctBar = 5.0;
constexpr double kDistinctBars = 8.0;

TEST_F(LookPixels, BarsOfEveryLookDifferFromEveryOtherLook)
{
    for (std::size_t i = 0; i < kAllLooks.size(); ++i) {
        for (std::size_t j = i + 1; j < kAllLooks.size(); ++j) {
            const BarPixels& a = s_pixels.at(kAllLooks[i]);
            const BarPixels& b = s_pixels.at(kAllLooks[j]);
            double combined = 0.0;
            for (int bar = 0; bar < BarCount; ++bar) {
                const double difference = MeanChannelDifference(a.bars[bar], b.bars[bar]);
                EXPECT_GE(difference, kDistinctBar)
                    << kBarNames[bar] << ": " << LookName(kAllLooks[i]) << " vs "
                    << LookName(kAllLooks[j]);
                combined += difference / static_cast<double>(BarCount);
            }
            EXPECT_GE(combined, kDistinctBars)
                << LookName(kAllLooks[i]) << " vs " << LookName(kAllLooks[j]);
        }
    }
}

TEST_F(LookPixels, BarsAreNotBlank)
{
    // A bar drawn as one flat colour would mean its rules failed to apply: each
    // carries text, icons or borders in every look.
    for (Look look : kAllLooks) {
        for (int bar = 0; bar < BarCount; ++bar) {
            const QImage& image = s_pixels.at(look).bars[bar];
            ASSERT_FALSE(image.isNull()) << kBarNames[bar] << " in " << LookName(look);
            const QRgb first = image.pixel(0, 0);
            bool varied = false;
            for (int y = 0; y < image.height() && !varied; ++y)
                for (int x = 0; x < image.width() && !varied; ++x)
                    varied = image.pixel(x, y) != first;
            EXPECT_TRUE(varied) << kBarNames[bar] << " in " << LookName(look);
        }
    }
}

// A dialog as the program shows one: text and two push buttons, one default.
QImage GrabDialogWithLook(Look look)
{
    EXPECT_TRUE(ApplyApplicationLook(look)) << LookName(look);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Kinetrope, Version 1.0"), &dialog));
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(new QPushButton(QStringLiteral("Cancel"), &dialog));
    layout->addLayout(buttons);
    dialog.show();
    QApplication::processEvents();
    return dialog.grab().toImage();
}

TEST(LookDialogPixels, DialogsOfEveryLookDifferFromEveryOtherLook)
{
    std::map<Look, QImage> dialogs;
    for (Look look : kAllLooks)
        dialogs[look] = GrabDialogWithLook(look);
    for (std::size_t i = 0; i < kAllLooks.size(); ++i) {
        for (std::size_t j = i + 1; j < kAllLooks.size(); ++j) {
            EXPECT_GE(MeanChannelDifference(dialogs.at(kAllLooks[i]), dialogs.at(kAllLooks[j])), kDistinctBar)
                << LookName(kAllLooks[i]) << " vs " << LookName(kAllLooks[j]);
        }
    }
}

class LookSwitch : public LookPixels, public testing::WithParamInterface<Look> {};

TEST_P(LookSwitch, SwitchingAwayAndBackRestoresExactPixels)
{
    const Look look = GetParam();
    const QImage& reference = s_pixels.at(look).window;
    for (Look other : kAllLooks) {
        if (other == look)
            continue;
        (void)GrabWithLook(*s_window, other);
        const BarPixels again = GrabWithLook(*s_window, look);
        EXPECT_EQ(MeanChannelDifference(again.window, reference), 0.0)
            << LookName(look) << " after " << LookName(other);
    }
}

INSTANTIATE_TEST_SUITE_P(AllLooks, LookSwitch, testing::ValuesIn(kAllLooks), LookParamName);

} // namespace
} // namespace kinetrope::looks
