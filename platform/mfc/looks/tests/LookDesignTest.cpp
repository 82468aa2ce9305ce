// Checks of each look's design as Qt reads it: every colour parses, the style
// sheet parses without a warning, and applying a look installs exactly its
// palette and sheet.
#include "platform/mfc/looks/ApplicationLook.h"
#include "platform/mfc/looks/tests/LookParamName.h"
#include "platform/mfc/looks/LookDesign.h"
#include "platform/mfc/looks/LookPalette.h"
#include "platform/mfc/looks/LookStyleSheet.h"
#include "platform/mfc/looks/LookSampleWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <set>
#include <string>
#include <vector>

namespace kinetrope::looks {
namespace {

std::vector<std::string> g_warnings;

void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The offscreen platform warns that it cannot pass size hints to a window
    // system; that is no fault of a look.
    if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("propagateSizeHints")))
        g_warnings.push_back(message.toStdString());
}

class LookDesignTest : public testing::TestWithParam<Look> {};

TEST_P(LookDesignTest, PaletteColoursAreValid)
{
    const LookDesign& d = DesignOf(GetParam());
    for (const char* colour : {d.face, d.text, d.base, d.highlight, d.highlightText, d.light,
                               d.dark, d.shadow, d.frameBackground, d.menuSeparator,
                               d.dockTitleText, d.dialogBackground, d.dialogText}) {
        EXPECT_TRUE(QColor(QLatin1String(colour)).isValid()) << colour;
    }
    EXPECT_TRUE(QStyleFactory::keys().contains(QLatin1String(d.baseStyle), Qt::CaseInsensitive))
        << d.baseStyle;
}

TEST_P(LookDesignTest, ApplyingInstallsPaletteAndSheetWithoutWarnings)
{
    // Qt reports an unparsable style sheet only as a warning when a widget is
    // polished with it, so a styled window is shown while warnings are collected.
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarnings);
    ASSERT_TRUE(ApplyApplicationLook(GetParam()));
    {
        LookSampleWindow window;
        window.show();
        QDialog dialog(&window);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
        dialog.show();
        QApplication::processEvents();
        (void)window.grab();
        (void)dialog.grab();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.empty()) << g_warnings.front();

    const LookDesign& d = DesignOf(GetParam());
    EXPECT_EQ(AppliedApplicationLook(), GetParam());
    EXPECT_EQ(qApp->styleSheet(), BuildLookStyleSheet(d));
    const QPalette expected = BuildLookPalette(d);
    const QPalette actual = QApplication::palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        if (r == QPalette::NoRole)
            continue;
        EXPECT_EQ(actual.color(QPalette::Active, r), expected.color(QPalette::Active, r)) << role;
        EXPECT_EQ(actual.color(QPalette::Disabled, r), expected.color(QPalette::Disabled, r)) << role;
    }
}

INSTANTIATE_TEST_SUITE_P(AllLooks, LookDesignTest, testing::ValuesIn(kAllLooks), LookParamName);

TEST(LookDesign, NamesAndSheetsAreDistinct)
{
    std::set<std::string_view> names;
    std::set<QString> sheets;
    for (Look look : kAllLooks) {
        names.insert(LookName(look));
        sheets.insert(BuildLookStyleSheet(DesignOf(look)));
    }
    EXPECT_EQ(names.size(), kAllLooks.size());
    EXPECT_EQ(sheets.size(), kAllLooks.size());
}

} // namespace
} // namespace kinetrope::looks
