// The application looks on the real main frame (offscreen platform), chosen
// through the frame's look commands and read back from the pixels of its
// bars, menus and dialogs: every look draws the bars and the About box
// differently from every other look, switching away and back gives the exact
// pixels again, a checked menu item with an image shows the image framed,
// disabled push buttons look disabled, and nothing of a look makes Qt warn.
// The program starts once per test process (ProgramEnvironment.h).

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "platform/win32/LayerWindow.h"
#include "res/Resource.h"
#include "tests/shell/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Starts the program with its main window at one size for every grab, so
// the bars of two looks line up.
class LooksEnvironment : public ProgramEnvironment {
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramEnvironment::SetUp());
        win32::LayerWindow::FromHandle(theApp.m_pMainWnd->m_hWnd)->window()->resize(800, 600);
    }
};

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new LooksEnvironment);

// The eleven looks: the ten of the View menu and Windows 7, which only the
// stored look reaches; the frame's command range takes it all the same.
struct LookCommand {
    UINT id;
    const char* name;
};

constexpr std::array<LookCommand, 11> kLooks = {{
    {ID_LOOK_WINDOWS_2000, "Windows2000"},
    {ID_LOOK_OFFICE_XP, "OfficeXP"},
    {ID_LOOK_WINDOWS_XP, "WindowsXP"},
    {ID_LOOK_OFFICE_2003, "Office2003"},
    {ID_LOOK_VS_2005, "VisualStudio2005"},
    {ID_LOOK_VS_2008, "VisualStudio2008"},
    {ID_LOOK_OFFICE_2007_BLUE, "Office2007Blue"},
    {ID_LOOK_OFFICE_2007_BLACK, "Office2007Black"},
    {ID_LOOK_OFFICE_2007_SILVER, "Office2007Silver"},
    {ID_LOOK_OFFICE_2007_AQUA, "Office2007Aqua"},
    {ID_LOOK_WINDOWS_7, "Windows7"},
}};

void PrintTo(const LookCommand& look, std::ostream* out)
{
    *out << look.name;
}

void ChooseLook(const LookCommand& look)
{
    ASSERT_TRUE(Frame()->ExecuteCommand(look.id)) << look.name;
    ASSERT_EQ(theApp.m_applicationLook, look.id);
    Settle();
}

// Mean absolute difference per colour channel, 0 to 255, over the overlap of
// two images placed at the same top-left corner; rows or columns that only
// one image has count as fully different, so a bar that changed size differs.
double MeanChannelDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(x.width(), y.width());
    const int height = std::min(x.height(), y.height());
    const double total = static_cast<double>(std::max(x.width(), y.width())) * std::max(x.height(), y.height());
    if (total == 0.0)
        return 0.0;
    double sum = 0.0;
    for (int row = 0; row < height; ++row) {
        const auto* px = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* py = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < width; ++col) {
            sum += (std::abs(qRed(px[col]) - qRed(py[col])) + std::abs(qGreen(px[col]) - qGreen(py[col])) +
                    std::abs(qBlue(px[col]) - qBlue(py[col]))) / 3.0;
        }
    }
    sum += 255.0 * (total - static_cast<double>(width) * height);
    return sum / total;
}

// The darkest grey level of an image inside a margin: on a button, its text.
int DarkestInside(const QImage& image, int margin)
{
    int darkest = 255;
    for (int y = margin; y < image.height() - margin; ++y)
        for (int x = margin; x < image.width() - margin; ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

int LargestChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

enum Bar { MenuBar, ToolBar, StatusBar, BarCount };
constexpr std::array<const char*, BarCount> kBarNames = {"menu bar", "toolbar", "status bar"};
using BarPixels = std::array<QImage, BarCount>;

// The bars as they are drawn; the view between them draws the animation,
// which is no part of a look.
BarPixels GrabBars()
{
    BarPixels bars;
    bars[MenuBar] = Frame()->GetMenuBarPane().GetWidget()->grab().toImage();
    bars[ToolBar] = Frame()->GetToolBarPane().GetWidget()->grab().toImage();
    bars[StatusBar] = Frame()->GetStatusBarPane().GetWidget()->grab().toImage();
    return bars;
}

// The About box and its push button, as drawn.
struct AboutPixels {
    QImage dialog;
    QImage button;
};

AboutPixels GrabAboutBox()
{
    AboutPixels pixels;
    const int seen = WithModal([] { Frame()->ExecuteCommand(ID_APP_ABOUT); }, [&pixels](QWidget* dialog) {
        pixels.dialog = dialog->grab().toImage();
        if (auto* button = dialog->findChild<QPushButton*>())
            pixels.button = button->grab().toImage();
    });
    EXPECT_EQ(seen, 1);
    return pixels;
}

QMenu* TopMenu(const QString& text)
{
    for (QAction* action : Frame()->GetMenuBarPane().GetMenuBar()->actions())
        if (action->text() == text)
            return action->menu();
    return nullptr;
}

// The menu, opened under its menu bar item as a click opens it, drawn with no
// item under the pointer.
QImage GrabOpenMenu(QMenu* menu)
{
    QMenuBar* bar = Frame()->GetMenuBarPane().GetMenuBar();
    menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
    Settle();
    menu->setActiveAction(nullptr);
    const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    menu->close();
    Settle();
    return image;
}

// Identical looks give 0 and anti-aliasing noise stays far below 1. A mean of
// 5 levels over a whole bar is a plainly visible change of tone; the three bars
// together must differ by more, so two looks cannot pass on one bar alone.
constexpr double kDistinctBar = 5.0;
constexpr double kDistinctBars = 8.0;

class LooksTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const LookCommand& look : kLooks) {
            ChooseLook(look);
            s_bars[look.id] = GrabBars();
        }
    }
    static void TearDownTestSuite() { s_bars.clear(); }

    static std::map<UINT, BarPixels> s_bars;
};

std::map<UINT, BarPixels> LooksTest::s_bars;

TEST_F(LooksTest, BarsOfEveryLookDifferFromEveryOtherLook)
{
    for (std::size_t i = 0; i < kLooks.size(); ++i) {
        for (std::size_t j = i + 1; j < kLooks.size(); ++j) {
            const BarPixels& a = s_bars.at(kLooks[i].id);
            const BarPixels& b = s_bars.at(kLooks[j].id);
            double combined = 0.0;
            for (int bar = 0; bar < BarCount; ++bar) {
                const double difference = MeanChannelDifference(a[bar], b[bar]);
                EXPECT_GE(difference, kDistinctBar)
                    << kBarNames[bar] << ": " << kLooks[i].name << " vs " << kLooks[j].name;
                combined += difference / static_cast<double>(BarCount);
            }
            EXPECT_GE(combined, kDistinctBars) << kLooks[i].name << " vs " << kLooks[j].name;
        }
    }
}

TEST_F(LooksTest, BarsAreNotBlank)
{
    // A bar drawn as one flat colour would mean its rules failed to apply: each
    // carries text, icons or borders in every look.
    for (const LookCommand& look : kLooks) {
        for (int bar = 0; bar < BarCount; ++bar) {
            const QImage& image = s_bars.at(look.id)[bar];
            ASSERT_FALSE(image.isNull()) << kBarNames[bar] << " in " << look.name;
            const QRgb first = image.pixel(0, 0);
            bool varied = false;
            for (int y = 0; y < image.height() && !varied; ++y)
                for (int x = 0; x < image.width() && !varied; ++x)
                    varied = image.pixel(x, y) != first;
            EXPECT_TRUE(varied) << kBarNames[bar] << " in " << look.name;
        }
    }
}

TEST_F(LooksTest, AboutBoxOfEveryLookDiffersFromEveryOtherLook)
{
    std::map<UINT, AboutPixels> about;
    for (const LookCommand& look : kLooks) {
        ChooseLook(look);
        about[look.id] = GrabAboutBox();
        ASSERT_FALSE(about[look.id].dialog.isNull()) << look.name;
        ASSERT_FALSE(about[look.id].button.isNull()) << look.name;
    }
    // Two looks may share a dialog face and differ in the button, or the
    // other way round: the two together must differ as a bar does.
    for (std::size_t i = 0; i < kLooks.size(); ++i) {
        for (std::size_t j = i + 1; j < kLooks.size(); ++j) {
            const AboutPixels& a = about.at(kLooks[i].id);
            const AboutPixels& b = about.at(kLooks[j].id);
            const double difference =
                (MeanChannelDifference(a.dialog, b.dialog) + MeanChannelDifference(a.button, b.button)) / 2.0;
            EXPECT_GE(difference, kDistinctBar) << kLooks[i].name << " vs " << kLooks[j].name;
        }
    }
}

// Qt reports a style-sheet rule it cannot use only as a warning, when it
// polishes a widget with it: the frame, its menus and both dialogs are
// drawn in every look while warnings are collected.
std::vector<std::string> g_warnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The offscreen platform says what it cannot do for a window system;
    // that is no fault of a look.
    if (type == QtDebugMsg || type == QtInfoMsg || message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_warnings.push_back(message.toStdString());
}

TEST_F(LooksTest, EveryLookDrawsTheFrameMenusAndDialogsWithoutWarnings)
{
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    for (const LookCommand& look : kLooks) {
        ChooseLook(look);
        (void)GrabBars();
        for (const char* menu : {"&File", "&View", "Control"})
            if (QMenu* open = TopMenu(QString::fromLatin1(menu)))
                (void)GrabOpenMenu(open);
        (void)GrabAboutBox();
        Frame()->ExecuteCommand(ID_CUSTOMIZE_TOOLBARS);
        Settle();
        if (QDialog* dialog = CustomizeDialog()) {
            (void)dialog->grab();
            dialog->close();
            Settle();
        }
        for (const std::string& warning : g_warnings)
            ADD_FAILURE() << look.name << ": " << warning;
        g_warnings.clear();
    }
    qInstallMessageHandler(previous);
}

class LookTest : public testing::TestWithParam<LookCommand> {};

TEST_P(LookTest, SwitchingAwayAndBackRestoresExactPixels)
{
    const LookCommand& look = GetParam();
    ChooseLook(look);
    const BarPixels reference = GrabBars();
    for (const LookCommand& other : kLooks) {
        if (other.id == look.id)
            continue;
        ChooseLook(other);
        ChooseLook(look);
        const BarPixels again = GrabBars();
        for (int bar = 0; bar < BarCount; ++bar)
            EXPECT_EQ(MeanChannelDifference(again[bar], reference[bar]), 0.0)
                << kBarNames[bar] << " of " << look.name << " after " << other.name;
    }
}

// A checked item with an image has no room for a check mark: its image shows
// framed, as a checked toolbar button does. Around the image, the checked
// item differs clearly from the unchecked one; the image shows in both.
TEST_P(LookTest, CheckedMenuItemsWithAnImageShowItFramed)
{
    const LookCommand& look = GetParam();
    ChooseLook(look);
    QMenu* control = TopMenu(QStringLiteral("Control"));
    ASSERT_NE(control, nullptr);
    for (UINT id : {ID_CONTROL_ANIMATE, ID_CONTROL_PATH_WALK}) {
        QAction* action = Frame()->GetCommandAction(id);
        ASSERT_FALSE(action->icon().isNull()) << id;
        if (action->isChecked()) {
            ASSERT_TRUE(Frame()->ExecuteCommand(id));
        }
        Frame()->UpdateCommandUI();
        ASSERT_FALSE(action->isChecked());
        const QImage unchecked = GrabOpenMenu(control);
        ASSERT_TRUE(Frame()->ExecuteCommand(id));
        Frame()->UpdateCommandUI();
        ASSERT_TRUE(action->isChecked());
        const QImage checked = GrabOpenMenu(control);
        ASSERT_TRUE(Frame()->ExecuteCommand(id));
        ASSERT_EQ(checked.size(), unchecked.size()) << look.name;

        // The image: the pure green of the Animate and Path Walk glyphs, in
        // the item's row.
        const QRect item = control->actionGeometry(action);
        QRect glyph;
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x)
                if (checked.pixel(x, y) == qRgb(0, 255, 0))
                    glyph |= QRect(x, y, 1, 1);
        ASSERT_FALSE(glyph.isEmpty()) << look.name << " " << id << ": no image on the checked item";
        EXPECT_EQ(unchecked.pixel(glyph.center()), checked.pixel(glyph.center())) << look.name << " " << id;

        // The frame: a band up to 7 pixels around the image, inside the item.
        const QRect band = glyph.adjusted(-7, -7, 7, 7) & item;
        int framed = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x)
                if (!glyph.contains(x, y) && LargestChannelDifference(checked.pixel(x, y), unchecked.pixel(x, y)) > 40)
                    ++framed;
        // A frame line along one side of the image alone is over 15 pixels.
        EXPECT_GT(framed, 30) << look.name << " " << id;
    }
}

// In the customisation dialog, with the standard toolbar chosen, "Rename..."
// and "Delete" are disabled and "New..." and "Reset" are not; a disabled
// button's text is plainly lighter than an enabled one's.
TEST_P(LookTest, DisabledPushButtonsLookDisabled)
{
    const LookCommand& look = GetParam();
    ChooseLook(look);
    Frame()->ExecuteCommand(ID_CUSTOMIZE_TOOLBARS);
    Settle();
    QDialog* dialog = CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("Pages"));
    ASSERT_NE(pages, nullptr);
    pages->setCurrentIndex(1);
    Settle();
    struct Row {
        const char* name;
        bool enabled;
    };
    int enabledText = 0;    // the lightest text of an enabled button
    int disabledText = 255; // the darkest text of a disabled button
    for (const Row& row : {Row{"New", true}, Row{"Rename", false}, Row{"Delete", false}, Row{"Reset", true}}) {
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(row.name));
        ASSERT_NE(button, nullptr) << row.name;
        EXPECT_EQ(button->isEnabled(), row.enabled) << look.name << " " << row.name;
        const int text = DarkestInside(button->grab().toImage(), 4);
        if (row.enabled)
            enabledText = std::max(enabledText, text);
        else
            disabledText = std::min(disabledText, text);
    }
    EXPECT_GT(disabledText - enabledText, 40)
        << look.name << ": disabled text " << disabledText << ", enabled text " << enabledText;
    dialog->close();
    Settle();
}

INSTANTIATE_TEST_SUITE_P(AllLooks, LookTest, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<LookCommand>& param) { return std::string(param.param.name); });

} // namespace
