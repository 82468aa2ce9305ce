// Every text the program shows, in every application look, stands out from
// what is drawn behind it by a contrast ratio of at least 4.5:1 (the WCAG
// measure for normal text): the menu bar, the open menus, the status bar, the
// About box and every page of the customisation dialog, on the real main
// frame (offscreen platform). The text colour is the one the widget paints
// its text with; the colour behind it is read back from the pixels of the
// whole window, so a transparent label shows what its parents draw. Disabled
// texts are exempt, as WCAG exempts inactive controls.
// The program starts once per test process (ProgramEnvironment.h).

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "res/Resource.h"
#include "tests/shell/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment);

constexpr double kMinimumContrast = 4.5;

struct LookCommand {
    UINT id;
    const char* name;
};

// The ten looks of the View menu and Windows 7, which only the stored look
// reaches.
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

// Relative luminance of an sRGB colour.
double Luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool Near(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))})
           <= 24;
}

// One text on screen: where it is in its window's image, the colour it is
// painted with, and what to call it in a failure.
struct Text {
    QRect rect;
    QRgb colour;
    std::string name;
};

std::string NameOf(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    return plain.left(40).toStdString();
}

// The texts of one widget; none when it shows none or is disabled.
std::vector<Text> TextsOf(QWidget* widget, QWidget* window)
{
    std::vector<Text> texts;
    if (!widget->isVisible() || !widget->isEnabled())
        return texts;
    const QPoint origin = widget->mapTo(window, QPoint(0, 0));
    const QPalette& palette = widget->palette();
    const QRgb foreground = palette.color(widget->foregroundRole()).rgb();
    if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
        for (QAction* action : bar->actions())
            if (action->isVisible() && !action->text().isEmpty())
                texts.push_back({bar->actionGeometry(action).translated(origin), foreground, NameOf(action->text())});
    } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
        for (QAction* action : menu->actions())
            if (action->isVisible() && action->isEnabled() && !action->isSeparator() && !action->text().isEmpty())
                texts.push_back({menu->actionGeometry(action).translated(origin), foreground, NameOf(action->text())});
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            texts.push_back({tabs->tabRect(i).translated(origin), foreground, NameOf(tabs->tabText(i))});
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        const QPoint viewport = list->viewport()->mapTo(window, QPoint(0, 0));
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const QRect rect = list->visualItemRect(item);
            if (item->text().isEmpty() || !list->viewport()->rect().contains(rect))
                continue;
            const QRgb colour = palette.color(item->isSelected() ? QPalette::HighlightedText : QPalette::Text).rgb();
            texts.push_back({rect.translated(viewport), colour, NameOf(item->text())});
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!label->text().isEmpty())
            texts.push_back({QRect(origin, label->size()), foreground, NameOf(label->text())});
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // A toolbar button that shows only its image draws no text.
        auto* tool = qobject_cast<QToolButton*>(button);
        if (!button->text().isEmpty() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
            texts.push_back({QRect(origin, button->size()), foreground, NameOf(button->text())});
    }
    return texts;
}

// Checks every text of the window (itself and its children) against the
// pixels behind it: in each row of a text's rectangle that holds a pixel of
// the text's colour, the row's most common other colour is its background.
int CheckTexts(QWidget* window, const std::string& place)
{
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    int checked = 0;
    for (QWidget* widget : widgets) {
        for (const Text& text : TextsOf(widget, window)) {
            const QRect rect = text.rect & image.rect();
            double worst = 100.0;
            QRgb worstBackground = 0;
            int rows = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                std::map<QRgb, int> others;
                bool holdsText = false;
                for (int x = rect.left(); x <= rect.right(); ++x) {
                    const QRgb pixel = line[x] | 0xFF000000u;
                    if (Near(pixel, text.colour))
                        holdsText = true;
                    else
                        ++others[pixel];
                }
                if (!holdsText || others.empty())
                    continue;
                ++rows;
                const QRgb background =
                    std::max_element(others.begin(), others.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                    })->first;
                if (const double ratio = Contrast(text.colour, background); ratio < worst) {
                    worst = ratio;
                    worstBackground = background;
                }
            }
            EXPECT_GT(rows, 0) << place << ": \"" << text.name << "\" shows no pixel of its colour #"
                               << std::hex << (text.colour & 0xFFFFFFu) << std::dec;
            EXPECT_GE(worst, kMinimumContrast)
                << place << ": \"" << text.name << "\" #" << std::hex << (text.colour & 0xFFFFFFu) << " on #"
                << (worstBackground & 0xFFFFFFu) << std::dec << ", contrast " << worst << ":1";
            ++checked;
        }
    }
    return checked;
}

QMenu* TopMenu(const char* title)
{
    QMenuBar* bar = Frame()->GetMenuBarPane().GetMenuBar();
    for (QAction* action : bar->actions())
        if (action->text() == QString::fromLatin1(title))
            return action->menu();
    return nullptr;
}

class ContrastTest : public testing::TestWithParam<LookCommand> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Frame()->ExecuteCommand(GetParam().id)) << GetParam().name;
        Settle();
    }
};

// The menu bar, the status bar and any bar with text, as the main window
// shows them.
TEST_P(ContrastTest, MainFrameTexts)
{
    EXPECT_GE(CheckTexts(Frame()->GetMainWindow(), std::string(GetParam().name) + " main window"),
              static_cast<int>(Frame()->GetMenuBarPane().GetMenuBar()->actions().size()) + 1);
}

TEST_P(ContrastTest, OpenMenuTexts)
{
    QMenuBar* bar = Frame()->GetMenuBarPane().GetMenuBar();
    int checked = 0;
    for (const char* title : {"&File", "&Edit", "&View", "Control", "&Help"}) {
        QMenu* menu = TopMenu(title);
        ASSERT_NE(menu, nullptr) << title;
        menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
        Settle();
        menu->setActiveAction(nullptr);
        // The Edit menu may have every item disabled: nothing there to read.
        checked += CheckTexts(menu, std::string(GetParam().name) + " menu " + NameOf(QString::fromLatin1(title)));
        menu->close();
        Settle();
    }
    EXPECT_GT(checked, 5);
}

TEST_P(ContrastTest, AboutBoxTexts)
{
    const int seen = WithModal([] { Frame()->ExecuteCommand(ID_APP_ABOUT); }, [](QWidget* dialog) {
        EXPECT_GE(CheckTexts(dialog, std::string(GetParam().name) + " About box"), 2);
    });
    EXPECT_EQ(seen, 1);
}

TEST_P(ContrastTest, CustomizationDialogTexts)
{
    Frame()->ExecuteCommand(ID_CUSTOMIZE_TOOLBARS);
    Settle();
    QDialog* dialog = CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("Pages"));
    ASSERT_NE(pages, nullptr);
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        Settle();
        EXPECT_GT(CheckTexts(dialog, std::string(GetParam().name) + " customisation dialog, " +
                                         NameOf(pages->tabText(page))),
                  pages->count());
    }
    dialog->close();
    Settle();
}

INSTANTIATE_TEST_SUITE_P(EveryLook, ContrastTest, testing::ValuesIn(kLooks),
                         [](const testing::TestParamInfo<LookCommand>& param) { return std::string(param.param.name); });

} // namespace
