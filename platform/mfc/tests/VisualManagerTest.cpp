// The visual managers: their classes, the one that is current, the Office 2007
// style and the look applied to the whole application; and the docking
// settings. The frame's choice of them per look is tested with the shell.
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

namespace {

using kinetrope::looks::Look;
using Office2007 = CMFCVisualManagerOffice2007;

// Checks that the look is what the application shows: its sheet and its face
// colour are installed application-wide.
void ExpectApplied(Look look)
{
    // The expected sheet and colour are derived from the look's design, so a changed design needs
    // no change here. A QApplication has to exist, since both are read from it.
    const auto& design = kinetrope::looks::DesignOf(look);
    EXPECT_EQ(kinetrope::looks::AppliedApplicationLook(), look);
    EXPECT_EQ(qApp->styleSheet(), kinetrope::looks::BuildLookStyleSheet(design));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(QLatin1String(design.face)));
}

// The base is compared as the direct parent, so a class inserted into the chain fails its row even
// though IsDerivedFrom would still hold. The first row passes IsDerivedFrom because a class counts
// as derived from itself.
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
        EXPECT_EQ(row.cls->m_pBaseClass, row.base);
        EXPECT_TRUE(row.cls->IsDerivedFrom(RUNTIME_CLASS(CMFCVisualManager)));
        // The caller owns the object, hence the delete at the end of the loop. A class that cannot
        // be created dynamically gives null, and the assertion stops the test before the pointer
        // is used.
        CObject* object = row.cls->CreateObject();
        ASSERT_NE(object, nullptr);
        // Comparing the object's own runtime class catches a class whose creation or runtime
        // information is inherited from its base.
        EXPECT_EQ(object->GetRuntimeClass(), row.cls);
        delete object;
    }
}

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
    // The style is static and decides which look the Office 2007 manager has. Setting it first
    // keeps the result independent of tests that ran earlier.
    ASSERT_TRUE(Office2007::SetStyle(Office2007::Office2007_LunaBlue));
    // Eight classes in both loops give 64 ordered pairs, including each class chosen twice in a
    // row.
    for (CRuntimeClass* first : classes) {
        for (CRuntimeClass* second : classes) {
            CMFCVisualManager::SetDefaultManager(first);
            CMFCVisualManager::SetDefaultManager(second);
            // Fetched after the second choice, because the manager made by the first one need not
            // be current any more.
            CMFCVisualManager* current = CMFCVisualManager::GetInstance();
            EXPECT_EQ(current->GetRuntimeClass(), second)
                << first->m_lpszClassName << " then " << second->m_lpszClassName;
            EXPECT_EQ(kinetrope::looks::AppliedApplicationLook(), current->GetLook());
        }
    }
}

TEST(VisualManager, ClassesThatAreNoManagerChangeNothing)
{
    // Sets a known starting point, so that the look expected after each refused class is certain
    // whatever ran before.
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerVS2005));
    CMFCVisualManager* before = CMFCVisualManager::GetInstance();
    // CObject is the base of the manager class and not derived from it, so it is a real class that
    // still has to be refused. The cast gives both list entries the same type, without which the
    // loop's list type could not be deduced.
    for (CRuntimeClass* bad : {static_cast<CRuntimeClass*>(nullptr), RUNTIME_CLASS(CObject)}) {
        CMFCVisualManager::SetDefaultManager(bad);
        // Compares pointers, not classes: replacing the manager with a new one of the same class
        // would also be a failure.
        EXPECT_EQ(CMFCVisualManager::GetInstance(), before);
        ExpectApplied(Look::VisualStudio2005);
    }
}

TEST(VisualManagerOffice2007, NewStyleShowsAtOnceOnlyWhenItsManagerIsCurrent)
{
    // Starts from another style, so that Silver is a real change and its look cannot be left over
    // from before.
    ASSERT_TRUE(Office2007::SetStyle(Office2007::Office2007_LunaBlue));
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerOffice2007));
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    ASSERT_TRUE(Office2007::SetStyle(Office2007::Office2007_Silver));
    // A new style must restyle the application through the manager already in place; pointers
    // obtained earlier stay the current one.
    EXPECT_EQ(CMFCVisualManager::GetInstance(), manager);
    ExpectApplied(Look::Office2007Silver);

    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerVS2008));
    // The style is accepted although another manager is current, but the sheet and palette of that
    // manager's look have to stay untouched.
    ASSERT_TRUE(Office2007::SetStyle(Office2007::Office2007_ObsidianBlack));
    ExpectApplied(Look::VisualStudio2008);
}

TEST(VisualManagerOffice2007, AStyleFromAResourcePathIsRefused)
{
    ASSERT_TRUE(Office2007::SetStyle(Office2007::Office2007_Aqua));
    // No library of style resources exists here, so a path always fails.
    EXPECT_FALSE(Office2007::SetStyle(Office2007::Office2007_Silver, "styles.dll"));
    // Reading the style back shows that the refused call did not store Silver before failing.
    EXPECT_EQ(Office2007::GetStyle(), Office2007::Office2007_Aqua);
}

TEST(VisualManagerWindows, XPTabsFlagOutlivesOtherManagers)
{
    CMFCVisualManagerWindows::m_b3DTabsXPTheme = TRUE;
    CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CMFCVisualManagerWindows));
    // The flag is a static member, so it belongs to no single manager object. Switching to an
    // unrelated manager and to the base class must not reset it.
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
    // The theme is expected back even with modes other than DT_SMART, so it is stored regardless
    // of the mode. Order matters: the last row leaves DT_SMART and AFX_SDT_VS2008 behind, which
    // the loop below expects to find.
    for (const Row& row : {Row{DT_SMART, AFX_SDT_DEFAULT}, Row{DT_STANDARD, AFX_SDT_VS2005},
                           Row{DT_IMMEDIATE, AFX_SDT_DEFAULT}, Row{DT_SMART, AFX_SDT_VS2008}}) {
        CDockingManager::SetDockingMode(row.mode, row.theme);
        EXPECT_EQ(CDockingManager::GetDockingMode(), row.mode);
        EXPECT_EQ(CDockingManager::GetSmartDockingTheme(), row.theme);
    }

    // Modes that do not exist leave the stored one alone.
    for (AFX_DOCK_TYPE bad : {DT_UNDEFINED, static_cast<AFX_DOCK_TYPE>(0x40)}) {
        // No theme is passed here, so the parameter takes its default. The stored theme has to
        // survive too, which means the mode is checked before either value is written.
        CDockingManager::SetDockingMode(bad);
        EXPECT_EQ(CDockingManager::GetDockingMode(), DT_SMART);
        EXPECT_EQ(CDockingManager::GetSmartDockingTheme(), AFX_SDT_VS2008);
    }
}

} // namespace
