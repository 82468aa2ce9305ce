// The visual managers as the frame drives them: each command path of the look
// menu makes its calls, and the manager that ends up current, its class, the
// Office 2007 style and the look applied to the whole application are checked.
#include "platform/mfc/DockingManager.h"
#include "platform/mfc/VisualManager.h"
#include "platform/mfc/VisualManagerOffice2003.h"
#include "platform/mfc/VisualManagerOffice2007.h"
#include "platform/mfc/VisualManagerOfficeXP.h"
#include "platform/mfc/VisualManagerVS2005.h"
#include "platform/mfc/VisualManagerVS2008.h"
#include "platform/mfc/VisualManagerWindows.h"
#include "platform/mfc/VisualManagerWindows7.h"
#include "platform/mfc/looks/ApplicationLook.h"
#include "platform/mfc/looks/LookDesign.h"
#include "platform/mfc/looks/LookStyleSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QPalette>

#include <cstring>
#include <string>

namespace {

using kinetrope::looks::Look;
using Office2007 = CMFCVisualManagerOffice2007;

// Checks that the look is what the application shows: its sheet and its face
// colour are installed application-wide.
void ExpectApplied(Look look)
{
    // The look the application reports, the installed sheet and the palette are checked
    // separately, so a switch that records the new look but leaves the old sheet or colours in
    // place still fails. The sheet is rebuilt from the design and compared as a whole string.
    const auto& design = kinetrope::looks::DesignOf(look);
    EXPECT_EQ(kinetrope::looks::AppliedApplicationLook(), look);
    EXPECT_EQ(qApp->styleSheet(), kinetrope::looks::BuildLookStyleSheet(design));
    // The Window role stands for the whole palette here: it is the one role compared, and it must
    // equal the design's face colour.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(QLatin1String(design.face)));
}

// Each row holds a class, its direct base and its name. The base must be the nearest one: VS2008
// has to name VS2005, not Office2003 one step further up the chain.
TEST(VisualManagerClasses, HierarchyAndNames)
{
    struct Row {
        CRuntimeClass* cls;
        CRuntimeClass* base;
        const char* name;
    };
    const Row rows[] = {
        {RUNTIME_CLASS(CMFCVisualManager), RUNTIME_CLASS(CObject), "CMFCVisualManager"},
        {RUNTIME_CLASS(CMFCVisualManagerOfficeXP), RUNTIME_CLASS(CMFCVisualManager), "CMFCVisualManagerOfficeXP"},
        {RUNTIME_CLASS(CMFCVisualManagerWindows), RUNTIME_CLASS(CMFCVisualManagerOfficeXP), "CMFCVisualManagerWindows"},
        {RUNTIME_CLASS(CMFCVisualManagerOffice2003), RUNTIME_CLASS(CMFCVisualManagerOfficeXP), "CMFCVisualManagerOffice2003"},
        {RUNTIME_CLASS(CMFCVisualManagerVS2005), RUNTIME_CLASS(CMFCVisualManagerOffice2003), "CMFCVisualManagerVS2005"},
        {RUNTIME_CLASS(CMFCVisualManagerVS2008), RUNTIME_CLASS(CMFCVisualManagerVS2005), "CMFCVisualManagerVS2008"},
        {RUNTIME_CLASS(CMFCVisualManagerOffice2007), RUNTIME_CLASS(CMFCVisualManagerOffice2003), "CMFCVisualManagerOffice2007"},
        {RUNTIME_CLASS(CMFCVisualManagerWindows7), RUNTIME_CLASS(CMFCVisualManagerWindows), "CMFCVisualManagerWindows7"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(row.cls->m_lpszClassName, row.name);
        // Comparing the pointers is enough, as RUNTIME_CLASS yields the address of the one static
        // record of a class.
        EXPECT_EQ(row.cls->m_pBaseClass, row.base);
        EXPECT_TRUE(row.cls->IsDerivedFrom(RUNTIME_CLASS(CMFCVisualManager)));
        // CreateObject makes the manager from its run-time class alone, and the caller owns the
        // result, hence the delete at the end of the pass. The assertion on null has to come
        // before the object is asked for its class.
        CObject* object = row.cls->CreateObject();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetRuntimeClass(), row.cls);
        delete object;
    }
}

// One command path of the look menu: the calls it makes, in order, and what
// must then be current.
struct LookPath {
    // Takes no part in the calls; it only names the test instance, so it has to be unique in the
    // table.
    unsigned id;
    // On the paths that set a style this differs from the new one, so a SetStyle that did nothing
    // would be noticed. Id 216, for instance, starts from Blue and must end at Black.
    Office2007::Style styleBefore;   // the style the platform holds beforehand
    bool setsStyle;                  // the path calls SetStyle ...
    // Read only when setsStyle is true; the other rows carry Blue here as a filler.
    Office2007::Style style;         // ... with this style
    CRuntimeClass* manager;          // then SetDefaultManager with this class
    bool smartDocking;               // then SetDockingMode(DT_SMART)
    // Equals styleBefore on each path that sets no style: choosing a manager must leave the held
    // style alone.
    Office2007::Style styleAfter;
    Look look;
};

class VisualManagerPath : public testing::TestWithParam<LookPath> {};

// Replays one row in the order of its fields: style, manager, docking mode. The results are read
// back only after the last call, so a later call that undid an earlier one would show.
TEST_P(VisualManagerPath, ChoosesManagerStyleAndLook)
{
    const LookPath& path = GetParam();
    // The style and the docking mode are static state that outlives a test, so both get known
    // values before the path runs.
    ASSERT_TRUE(Office2007::SetStyle(path.styleBefore));
    // The starting mode is one that no path asks for. A path without smart docking must still find
    // DT_IMMEDIATE at the end.
    CDockingManager::SetDockingMode(DT_IMMEDIATE);

    if (path.setsStyle) {
        // The null second argument means that no resource path is given; a style with a path is
        // refused, as a later test checks.
        ASSERT_TRUE(Office2007::SetStyle(path.style, nullptr));
    }
    CMFCVisualManager::SetDefaultManager(path.manager);
    if (path.smartDocking)
        CDockingManager::SetDockingMode(DT_SMART, AFX_SDT_DEFAULT);

    CMFCVisualManager* current = CMFCVisualManager::GetInstance();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetRuntimeClass(), path.manager);
    EXPECT_EQ(Office2007::GetStyle(), path.styleAfter);
    // The look of the Office 2007 manager follows the held style: id 212 sets none, finds Black
    // and must give Office2007Black. Other managers ignore the style: id 205 finds Silver and must
    // still give Windows2000.
    EXPECT_EQ(current->GetLook(), path.look);
    EXPECT_EQ(CDockingManager::GetDockingMode(), path.smartDocking ? DT_SMART : DT_IMMEDIATE);
    ExpectApplied(path.look);
}

// Google Test accepts only letters, digits and underscores in these names and wants each one
// unique. Id 205 becomes "Id205".
std::string LookPathName(const testing::TestParamInfo<LookPath>& param)
{
    return "Id" + std::to_string(param.param.id);
}

constexpr auto Blue = Office2007::Office2007_LunaBlue;
constexpr auto Black = Office2007::Office2007_ObsidianBlack;
constexpr auto Aqua = Office2007::Office2007_Aqua;
constexpr auto Silver = Office2007::Office2007_Silver;

// Row 208 reads as follows: Aqua is held beforehand, no style is set, the Office 2003 manager is
// chosen, smart docking is switched on, Aqua is still held and the look is Office2003.
INSTANTIATE_TEST_SUITE_P(
    LookCommands, VisualManagerPath,
    testing::Values(
        LookPath{205, Silver, false, Blue, RUNTIME_CLASS(CMFCVisualManager), false, Silver, Look::Windows2000},
        LookPath{206, Blue, false, Blue, RUNTIME_CLASS(CMFCVisualManagerOfficeXP), false, Blue, Look::OfficeXP},
        LookPath{207, Blue, false, Blue, RUNTIME_CLASS(CMFCVisualManagerWindows), false, Blue, Look::WindowsXP},
        LookPath{208, Aqua, false, Blue, RUNTIME_CLASS(CMFCVisualManagerOffice2003), true, Aqua, Look::Office2003},
        LookPath{209, Blue, false, Blue, RUNTIME_CLASS(CMFCVisualManagerVS2005), true, Blue, Look::VisualStudio2005},
        LookPath{210, Blue, false, Blue, RUNTIME_CLASS(CMFCVisualManagerVS2008), true, Blue, Look::VisualStudio2008},
        LookPath{215, Black, true, Blue, RUNTIME_CLASS(CMFCVisualManagerOffice2007), true, Blue, Look::Office2007Blue},
        LookPath{216, Blue, true, Black, RUNTIME_CLASS(CMFCVisualManagerOffice2007), true, Black, Look::Office2007Black},
        LookPath{217, Blue, true, Silver, RUNTIME_CLASS(CMFCVisualManagerOffice2007), true, Silver, Look::Office2007Silver},
        LookPath{218, Blue, true, Aqua, RUNTIME_CLASS(CMFCVisualManagerOffice2007), true, Aqua, Look::Office2007Aqua},
        LookPath{219, Blue, false, Blue, RUNTIME_CLASS(CMFCVisualManagerWindows7), true, Blue, Look::Windows7},
        // An id outside the table: the Office 2007 manager with the style the
        // platform holds, whatever it is.
        LookPath{212, Black, false, Blue, RUNTIME_CLASS(CMFCVisualManagerOffice2007), true, Black, Look::Office2007Black},
        LookPath{300, Silver, false, Blue, RUNTIME_CLASS(CMFCVisualManagerOffice2007), true, Silver, Look::Office2007Silver}),
    LookPathName);

// Eight classes give 64 ordered pairs, including each class followed by itself.
TEST(VisualManager, ChoosingAnotherManagerReplacesTheCurrentOne)
{
    // Every manager class after every other: the one chosen last is current
    // and its look is the one applied, whatever came before.
    CRuntimeClass* const classes[] = {
        RUNTIME_CLASS(CMFCVisualManager),           RUNTIME_CLASS(CMFCVisualManagerOfficeXP),
        RUNTIME_CLASS(CMFCVisualManagerWindows),    RUNTIME_CLASS(CMFCVisualManagerOffice2003),
        RUNTIME_CLASS(CMFCVisualManagerVS2005),     RUNTIME_CLASS(CMFCVisualManagerVS2008),
        RUNTIME_CLASS(CMFCVisualManagerOffice2007), RUNTIME_CLASS(CMFCVisualManagerWindows7),
    };
    // Fixes the style, so the Office 2007 look does not depend on which tests ran before.
    ASSERT_TRUE(Office2007::SetStyle(Office2007::Office2007_LunaBlue));
    for (CRuntimeClass* first : classes) {
        for (CRuntimeClass* second : classes) {
            CMFCVisualManager::SetDefaultManager(first);
            CMFCVisualManager::SetDefaultManager(second);
            // Fetched anew for each pair: a pointer kept from before the switch would refer to the
            // manager that was replaced.
            CMFCVisualManager* current = CMFCVisualManager::GetInstance();
            EXPECT_EQ(current->GetRuntimeClass(), second)
                << first->m_lpszClassName << " then " << second->m_lpszClassName;
            EXPECT_EQ(kinetrope::looks::AppliedApplicationLook(), current->GetLook());
        }
    }
}

TEST(VisualManager, ClassesThatAreNoManagerChangeNothing)
{
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerVS2005));
    // Kept to compare addresses: the same object must stay current, not a new one of the same
    // class.
    CMFCVisualManager* before = CMFCVisualManager::GetInstance();
    // CObject is a real class but does not derive from CMFCVisualManager. The cast on nullptr is
    // needed because a braced list in a range-based for must have a single element type.
    for (CRuntimeClass* bad : {static_cast<CRuntimeClass*>(nullptr), RUNTIME_CLASS(CObject)}) {
        CMFCVisualManager::SetDefaultManager(bad);
        EXPECT_EQ(CMFCVisualManager::GetInstance(), before);
        ExpectApplied(Look::VisualStudio2005);
    }
}

// A style change is accepted in both halves but reaches the screen only in the first. With the
// Office 2007 manager current the look turns Silver at once; with VS2008 current, setting Black
// leaves the Visual Studio 2008 look in place.
TEST(VisualManagerOffice2007, NewStyleShowsAtOnceOnlyWhenItsManagerIsCurrent)
{
    ASSERT_TRUE(Office2007::SetStyle(Office2007::Office2007_LunaBlue));
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerOffice2007));
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    ASSERT_TRUE(Office2007::SetStyle(Office2007::Office2007_Silver));
    // The look changes under the same manager object; no new manager is made for a new style.
    EXPECT_EQ(CMFCVisualManager::GetInstance(), manager);
    ExpectApplied(Look::Office2007Silver);

    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerVS2008));
    ASSERT_TRUE(Office2007::SetStyle(Office2007::Office2007_ObsidianBlack));
    ExpectApplied(Look::VisualStudio2008);
}

TEST(VisualManagerOffice2007, AStyleFromAResourcePathIsRefused)
{
    // Aqua differs from the Silver asked for next, so a refused call that stored its style anyway
    // would show.
    ASSERT_TRUE(Office2007::SetStyle(Office2007::Office2007_Aqua));
    // No library of style resources exists here, so a path always fails.
    EXPECT_FALSE(Office2007::SetStyle(Office2007::Office2007_Silver, "styles.dll"));
    EXPECT_EQ(Office2007::GetStyle(), Office2007::Office2007_Aqua);
}

TEST(VisualManagerWindows, XPTabsFlagOutlivesOtherManagers)
{
    // A static member belongs to no manager object, so it can be set before its class is chosen.
    CMFCVisualManagerWindows::m_b3DTabsXPTheme = TRUE;
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    for (CRuntimeClass* other : {RUNTIME_CLASS(CMFCVisualManagerOffice2007), RUNTIME_CLASS(CMFCVisualManager)}) {
        CMFCVisualManager::SetDefaultManager(other);
        EXPECT_EQ(CMFCVisualManagerWindows::m_b3DTabsXPTheme, TRUE);
    }
}

TEST(DockingManager, StoresModeAndTheme)
{
    struct Row {
        AFX_DOCK_TYPE mode;
        AFX_SMARTDOCK_THEME theme;
    };
    // Each row changes both the mode and the theme of the row before, so an ignored call cannot
    // pass. The last row, DT_SMART with the VS2008 theme, is also the state that the refused modes
    // below must leave untouched.
    for (const Row& row : {Row{DT_SMART, AFX_SDT_DEFAULT}, Row{DT_STANDARD, AFX_SDT_VS2005},
                           Row{DT_IMMEDIATE, AFX_SDT_DEFAULT}, Row{DT_SMART, AFX_SDT_VS2008}}) {
        CDockingManager::SetDockingMode(row.mode, row.theme);
        EXPECT_EQ(CDockingManager::GetDockingMode(), row.mode);
        EXPECT_EQ(CDockingManager::GetSmartDockingTheme(), row.theme);
    }
    EXPECT_EQ(static_cast<unsigned>(DT_SMART), 0x80u);

    // Modes that do not exist leave the stored one alone.
    for (AFX_DOCK_TYPE bad : {DT_UNDEFINED, static_cast<AFX_DOCK_TYPE>(0x40)}) {
        // No theme is passed, yet the stored theme must stay as well: a refused mode may not reset
        // it through the default argument.
        CDockingManager::SetDockingMode(bad);
        EXPECT_EQ(CDockingManager::GetDockingMode(), DT_SMART);
        EXPECT_EQ(CDockingManager::GetSmartDockingTheme(), AFX_SDT_VS2008);
    }
}

} // namespace
