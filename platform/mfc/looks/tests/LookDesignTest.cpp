// Checks of each look's design as Qt reads it: every colour parses, the base
// style exists, and applying a look installs exactly its palette and sheet.
#include "platform/mfc/looks/ApplicationLook.h"
#include "platform/mfc/looks/tests/LookParamName.h"
#include "platform/mfc/looks/LookDesign.h"
#include "platform/mfc/looks/LookPalette.h"
#include "platform/mfc/looks/LookStyleSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QStyleFactory>

#include <set>
#include <string>

namespace kinetrope::looks {
namespace {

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

// Whether Qt can use every rule of a sheet shows only when widgets are
// polished with it: the shell tests draw the program's frame, menus and
// dialogs in every look and watch for Qt's warnings.
TEST_P(LookDesignTest, ApplyingInstallsPaletteAndSheet)
{
    ASSERT_TRUE(ApplyApplicationLook(GetParam()));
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
