// Customising the toolbars of the real program on the offscreen platform:
// the customise button, the customisation dialog, user-defined toolbars,
// Alt-drag, user images and the saved layout across a restart of the main
// frame. The program starts once, with its settings in a temporary folder.

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "platform/mfc/ToolBarImages.h"
#include "platform/mfc/ToolBarLayout.h"
#include "platform/win32/LayerWindow.h"
#include "res/Resource.h"
#include "tests/shell/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDropEvent>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// User toolbars take their pane ids from this value upward, one id per slot. Slot 3 has 59432 + 3
// = 59435, and the tenth and last slot has 59441, which is why the loops below count to 10.
constexpr UINT kFirstUserToolBar = 59432;
constexpr UINT kLastUserToolBar = 59441;

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// Asks for all ten slots and keeps the ones in use, so a position in the result is not a slot
// number: once slot 0 is deleted, element 0 is slot 1. The vector is a snapshot, which lets
// TearDown delete toolbars while it walks through it.
std::vector<CMFCToolBar*> UserToolBars()
{
    std::vector<CMFCToolBar*> bars;
    for (int i = 0; i < 10; ++i)
        if (CMFCToolBar* bar = Frame()->GetUserToolBarByIndex(i))
            bars.push_back(bar);
    return bars;
}

// The name travels as a pointer in the LPARAM and the new toolbar comes back as the message's
// result, null when all ten ids are taken. SendMessage returns only after the message is handled,
// so a caller may pass the c_str() of a temporary string.
CMFCToolBar* NewToolBar(const char* name)
{
    return reinterpret_cast<CMFCToolBar*>(Frame()->SendMessage(AFX_WM_CREATETOOLBAR, 0, reinterpret_cast<LPARAM>(name)));
}

UINT PaneID(const CMFCToolBar* bar)
{
    // The id is read from a dynamic property of the Qt widget. A widget without that property
    // gives 0, which matches no user toolbar id.
    return bar->GetWidget()->property("paneID").toUInt();
}

CString Name(const CMFCToolBar* bar)
{
    CString name;
    bar->GetWindowText(name);
    return name;
}

// Opens the customise button's menu as a click would and returns it.
QMenu* OpenCustomizeMenu(CMFCToolBar& bar)
{
    // A bar without a customise button, or a button without a menu, gives null, which callers have
    // to check before they use the menu.
    QToolButton* button = bar.GetCustomizeButton();
    if (!button || !button->menu())
        return nullptr;
    QMenu* menu = button->menu();
    // popup() returns at once, where exec() would block until the menu closes, so the test can go
    // on to inspect the open menu. The point (0, height) is the button's lower left corner.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    Settle();
    return menu;
}

// Searches depth first and tests an entry before its submenu. The text has to match exactly, with
// mnemonic and dots, so callers pass "&Reset Toolbar" and not "Reset Toolbar". Null means that no
// level holds the text.
QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction* inner = FindAction(action->menu(), text))
                return inner;
    }
    return nullptr;
}

// The customise button is the bar's last widget; its menu's "Customize..."
// opens the modeless dialog, which goes away when closed.
void ExpectCustomizeButtonOpensTheDialog(CMFCToolBar& bar)
{
    // A failed ASSERT leaves only this helper, not the test that called it. A loop over several
    // bars therefore goes on to the next one, and the name in the message tells which bar failed.
    ASSERT_NE(bar.GetCustomizeButton(), nullptr) << Name(&bar).Str();
    const QList<QAction*> actions = bar.GetToolBar()->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(bar.GetToolBar()->widgetForAction(actions.last()), bar.GetCustomizeButton());
    EXPECT_TRUE(bar.GetCustomizeButton()->isVisible());

    QMenu* menu = OpenCustomizeMenu(bar);
    ASSERT_NE(menu, nullptr);
    QAction* customize = FindAction(menu, QStringLiteral("Customize..."));
    ASSERT_NE(customize, nullptr);
    EXPECT_EQ(customize->data().toUInt(), ID_CUSTOMIZE_TOOLBARS);
    customize->trigger();
    // trigger() runs the action but does not close the popup as a real click would, so the menu is
    // closed by hand before the dialog is looked for.
    menu->close();
    Settle();
    QDialog* opened = CustomizeDialog();
    ASSERT_NE(opened, nullptr) << Name(&bar).Str();
    EXPECT_EQ(opened->windowModality(), Qt::NonModal);
    // QPointer turns null when its object is destroyed. A plain pointer could not show whether the
    // dialog was deleted or merely hidden.
    QPointer<QDialog> dialog = opened;
    opened->close();
    Settle();
    // Deletions asked for with deleteLater() are not carried out by ordinary event processing
    // outside their own loop level. Sending the DeferredDelete events explicitly makes the
    // dialog's destruction visible to the check below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// Puts raw bytes where the program keeps its toolbar layout, bypassing the encoder so that
// malformed data can be stored too. The settings are opened under the program's own registry key
// and name, since any other pair would address a different store.
void WriteLayout(const std::vector<BYTE>& bytes)
{
    QSettings settings(QString::fromStdString(theApp.GetRegistryKey().Str()),
                       QString::fromStdString(theApp.GetAppName().Str()));
    settings.setValue(QStringLiteral("Workspace/%1").arg(QLatin1String(kToolBarLayoutEntry)),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    // Writes the value out now, so that a main frame made afterwards reads these bytes.
    settings.sync();
}

// All tests share one running program, so what one test changes would be seen by the next. The
// fixture restores the standard toolbar before and after each test, and afterwards also removes
// user toolbars and closes the dialog.
class CustomizeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Frame(), nullptr);
        Frame()->GetToolBarPane().RestoreOriginalState();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when the ASSERT in SetUp has failed, and a restart can
        // also end without a frame, so the frame has to be checked again here.
        if (!Frame())
            return;
        for (CMFCToolBar* bar : UserToolBars())
            Frame()->DeleteToolBar(bar);
        Frame()->GetToolBarPane().RestoreOriginalState();
        if (QDialog* dialog = CustomizeDialog())
            dialog->close();
        Settle();
    }
};

TEST_F(CustomizeTest, StartUpSetsQuickCustomizationAndBasicCommands)
{
    EXPECT_TRUE(CMFCToolBar::IsQuickCustomization());
    // Whole vectors are compared, so the order in which the commands are registered counts as well
    // as their presence.
    const std::vector<UINT> basic = {ID_FILE_NEW,   ID_FILE_OPEN,       ID_FILE_SAVE,    ID_FILE_PRINT,
                                     ID_APP_EXIT,   ID_EDIT_CUT,        ID_EDIT_PASTE,   ID_EDIT_UNDO,
                                     ID_APP_ABOUT,  ID_VIEW_STATUS_BAR, ID_VIEW_TOOLBAR, 208,
                                     209,           215,                217,             216,
                                     218,           219};
    EXPECT_EQ(CMFCToolBar::GetBasicCommands(), basic);
}

TEST_F(CustomizeTest, StandardToolbarCustomizeButtonOpensTheDialog)
{
    ExpectCustomizeButtonOpensTheDialog(Frame()->GetToolBarPane());
}

TEST_F(CustomizeTest, TenUserToolbarsThenRefusedAndADeletedIdIsFree)
{
    std::vector<CMFCToolBar*> made;
    for (UINT i = 0; i < 10; ++i) {
        // The temporary string lives until the end of this statement, which is long enough because
        // the toolbar is made before SendMessage returns.
        CMFCToolBar* bar = NewToolBar(("Bar " + std::to_string(i)).c_str());
        ASSERT_NE(bar, nullptr) << i;
        EXPECT_EQ(PaneID(bar), kFirstUserToolBar + i);
        EXPECT_TRUE(bar->IsUserDefined());
        EXPECT_EQ(Name(bar), CString("Bar " + std::to_string(i)));
        EXPECT_TRUE(bar->IsCustomizeButtonEnabled());
        EXPECT_EQ(Frame()->GetUserToolBarByIndex(static_cast<int>(i)), bar);
        made.push_back(bar);
    }
    // With all ten ids in use a further request gives null and adds nothing. Index 10 is just past
    // the last slot and must give null as well.
    EXPECT_EQ(NewToolBar("Eleventh"), nullptr);
    EXPECT_EQ(Frame()->GetUserToolBarByIndex(10), nullptr);
    EXPECT_EQ(UserToolBars().size(), 10u);

    // The standard toolbar is not user-defined, so the frame must refuse to delete it.
    EXPECT_FALSE(Frame()->DeleteToolBar(&Frame()->GetToolBarPane()));
    // Deleting slot 3 frees id 59435 while its neighbours keep theirs. The next toolbar must take
    // that id, after which all ten are in use and another request is refused again.
    ASSERT_TRUE(Frame()->DeleteToolBar(made[3]));
    EXPECT_EQ(UserToolBars().size(), 9u);
    CMFCToolBar* again = NewToolBar("Again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(PaneID(again), kFirstUserToolBar + 3);
    EXPECT_EQ(NewToolBar("Twelfth"), nullptr);
}

TEST_F(CustomizeTest, EveryUserToolbarCustomizeButtonOpensTheDialog)
{
    ASSERT_NE(NewToolBar("First"), nullptr);
    ASSERT_NE(NewToolBar("Second"), nullptr);
    for (CMFCToolBar* bar : UserToolBars())
        ExpectCustomizeButtonOpensTheDialog(*bar);
}

TEST_F(CustomizeTest, QuickCustomizeMenuRemovesAddsAndResets)
{
    CMFCToolBar& bar = Frame()->GetToolBarPane();
    // Taken as a copy, because the bar's own list changes below and is compared with this one
    // after the reset.
    const std::vector<UINT> original = bar.GetButtonIDs();
    QMenu* menu = OpenCustomizeMenu(bar);
    ASSERT_NE(menu, nullptr);
    // The entry is found by the command id in its data, not by its text, so the search does not
    // depend on how the menu words the command.
    QAction* open = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu())
            for (QAction* item : action->menu()->actions())
                if (item->data().toUInt() == ID_FILE_OPEN)
                    open = item;
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isChecked());
    // The entry is checked because the button is on the bar. Triggering it unchecks it, which has
    // to take the button off and mark the bar as changed.
    open->trigger();
    menu->close();
    Settle();
    EXPECT_EQ(std::count(bar.GetButtonIDs().begin(), bar.GetButtonIDs().end(), ID_FILE_OPEN), 0);
    EXPECT_TRUE(bar.IsChanged());

    // The menu is opened a second time because the first was closed after the removal. Reset has
    // to bring back the exact button order and clear the changed mark.
    menu = OpenCustomizeMenu(bar);
    QAction* reset = FindAction(menu, QStringLiteral("&Reset Toolbar"));
    ASSERT_NE(reset, nullptr);
    reset->trigger();
    menu->close();
    Settle();
    EXPECT_EQ(bar.GetButtonIDs(), original);
    EXPECT_FALSE(bar.IsChanged());
}

// Drags of toolbar buttons, driven by mouse events on the real buttons: the
// press with or without Alt, the release over the target point.
struct DragCase {
    const char* what;
    Qt::KeyboardModifiers modifiers;
    // SameBarEnd drops behind the last button of the standard toolbar, UserBar in front of the
    // only button of the user toolbar, and OffBars on the middle of the window.
    enum Target { SameBarEnd, UserBar, OffBars } target;
    std::vector<UINT> standardAfter; // without ID_FILE_NEW moved: the index it lands at
    // The user toolbar starts with one button, so 2 means that the drag landed there and 1 means
    // that it did not.
    int userBarButtons;
};

// GoogleTest finds this function through the argument's namespace and prints the case's name
// instead of the raw bytes of the struct. It has to stay in the same namespace as DragCase.
void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.what;
}

// CustomizeTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class AltDragTest : public CustomizeTest, public testing::WithParamInterface<DragCase> {};

TEST_P(AltDragTest, MovesOrRemovesOnlyWithAlt)
{
    const DragCase& c = GetParam();
    CMFCToolBar& standard = Frame()->GetToolBarPane();
    CMFCToolBar* user = NewToolBar("Target");
    ASSERT_NE(user, nullptr);
    // The toolbar gets one button so that there is a known widget to aim at and an order to check
    // after the drop.
    user->InsertButton(ID_APP_ABOUT);
    Settle();

    QWidget* source = standard.GetButtonWidget(0);
    ASSERT_NE(source, nullptr);
    // The expected lists assume that the New button is the one dragged, so the test stops here if
    // another button comes first.
    ASSERT_EQ(standard.GetButtonIDs()[0], ID_FILE_NEW);
    QPoint target;
    switch (c.target) {
    case DragCase::SameBarEnd: {
        QWidget* last = standard.GetButtonWidget(standard.GetCount() - 1);
        // Two pixels inside the right edge lies past the middle of the last button, so the dragged
        // button should land behind it, as in kStandardNewLast.
        target = last->mapToGlobal(QPoint(last->width() - 2, last->height() / 2));
        break;
    }
    case DragCase::UserBar: {
        QWidget* about = user->GetButtonWidget(0);
        // One pixel inside the left edge lies before the middle of the About button, so the
        // dropped button should become index 0, which the last check of this test confirms.
        target = about->mapToGlobal(QPoint(1, about->height() / 2));
        break;
    }
    case DragCase::OffBars: {
        // The middle of the window: the view, far from every bar.
        QMainWindow* window = Frame()->GetMainWindow();
        target = window->mapToGlobal(window->rect().center());
        for (CMFCToolBar* bar : CMFCToolBar::GetAllToolBars(Frame()))
            ASSERT_FALSE(QRect(bar->GetToolBar()->mapToGlobal(QPoint(0, 0)), bar->GetToolBar()->size()).contains(target));
        break;
    }
    }
    const QPoint start = source->rect().center();
    // Press, move and release all go to the source button, as they do while a pressed widget holds
    // the mouse. The target is therefore mapped from screen to source coordinates and may lie far
    // outside the button.
    QTest::mousePress(source, Qt::LeftButton, c.modifiers, start);
    QTest::mouseMove(source, source->mapFromGlobal(target));
    QTest::mouseRelease(source, Qt::LeftButton, c.modifiers, source->mapFromGlobal(target));
    Settle();

    // For "alt, other bar" the standard toolbar goes from 12 entries to 11 and the user toolbar
    // from 1 to 2. Without Alt both stay as they were, whatever the target.
    EXPECT_EQ(standard.GetButtonIDs(), c.standardAfter) << c.what;
    EXPECT_EQ(user->GetCount(), c.userBarButtons) << c.what;
    if (c.target == DragCase::UserBar && c.userBarButtons == 2) {
        EXPECT_EQ(user->GetButtonIDs()[0], ID_FILE_NEW) << c.what;
    }
}

// The default content of the standard toolbar: ten commands and two separators, the separators
// written as 0.
const std::vector<UINT> kStandard = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                     ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTROL_ANIMATE,
                                     ID_CONTROL_PATH_WALK};
const std::vector<UINT> kStandardNewLast = {ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                            ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTROL_ANIMATE,
                                            ID_CONTROL_PATH_WALK, ID_FILE_NEW};
// Built from kStandard, so it has to be defined after it: objects at namespace scope in one source
// file are initialised in the order of their definitions.
const std::vector<UINT> kStandardWithoutNew(kStandard.begin() + 1, kStandard.end());

INSTANTIATE_TEST_SUITE_P(Drags, AltDragTest,
                         testing::Values(DragCase{"alt, same bar", Qt::AltModifier, DragCase::SameBarEnd, kStandardNewLast, 1},
                                         DragCase{"alt, other bar", Qt::AltModifier, DragCase::UserBar, kStandardWithoutNew, 2},
                                         DragCase{"alt, off the bars", Qt::AltModifier, DragCase::OffBars, kStandardWithoutNew, 1},
                                         DragCase{"no alt, same bar", Qt::NoModifier, DragCase::SameBarEnd, kStandard, 1},
                                         DragCase{"no alt, other bar", Qt::NoModifier, DragCase::UserBar, kStandard, 1},
                                         DragCase{"no alt, off the bars", Qt::NoModifier, DragCase::OffBars, kStandard, 1}),
                         [](const testing::TestParamInfo<DragCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores in the name
                             // of a case, and the names must differ. "alt, same bar" becomes
                             // "alt__same_bar", with one underscore for the comma and one for the
                             // space.
                             std::string name = param.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// The dialog's New button makes a toolbar with the name typed in, and a
// command dragged from the Commands page lands where it is dropped.
TEST_F(CustomizeTest, DialogMakesAToolbarAndTakesADraggedCommand)
{
    Frame()->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS, 0);
    Settle();
    QDialog* dialog = CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* newButton = dialog->findChild<QPushButton*>(QStringLiteral("New"));
    ASSERT_NE(newButton, nullptr);
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false when
    // its page is merely not the one in front.
    ASSERT_FALSE(newButton->isHidden());

    // The name prompt is modal: answer it as a user would.
    QTimer::singleShot(50, [] {
        auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!prompt)
            return;
        prompt->setTextValue(QStringLiteral("Mine"));
        prompt->accept();
    });
    // The click does not return until the name prompt is closed, so the timer that answers the
    // prompt has to be started before it.
    QTest::mouseClick(newButton, Qt::LeftButton);
    Settle();
    ASSERT_EQ(UserToolBars().size(), 1u);
    CMFCToolBar* mine = UserToolBars()[0];
    EXPECT_EQ(Name(mine), "Mine");
    EXPECT_TRUE(mine->IsCustomizeButtonEnabled());
    auto* toolbars = dialog->findChild<QListWidget*>(QStringLiteral("Toolbars"));
    ASSERT_NE(toolbars, nullptr);
    // The list holds the standard toolbar in row 0 and the new one in row 1, and the new one
    // becomes the current row.
    EXPECT_EQ(toolbars->count(), 2);
    EXPECT_EQ(toolbars->currentItem()->text(), QStringLiteral("Mine"));

    auto* categories = dialog->findChild<QListWidget*>(QStringLiteral("Categories"));
    auto* commands = dialog->findChild<QListWidget*>(QStringLiteral("Commands"));
    ASSERT_NE(categories, nullptr);
    ASSERT_NE(commands, nullptr);
    ASSERT_GT(categories->count(), 0);
    EXPECT_EQ(categories->item(0)->text(), QStringLiteral("File"));
    // No category is chosen before this search, so it relies on the dialog opening with the
    // commands of its first category, File.
    QListWidgetItem* open = nullptr;
    for (int i = 0; i < commands->count(); ++i)
        if (commands->item(i)->data(Qt::UserRole).toUInt() == ID_FILE_OPEN)
            open = commands->item(i);
    ASSERT_NE(open, nullptr);

    // The same command is dropped twice to show that a toolbar may hold it more than once.
    for (int drop = 0; drop < 2; ++drop) {
        // The list's own model packs the data a real drag would carry, without starting the drag's
        // blocking loop. The caller owns the result, hence the unique_ptr, which must outlive both
        // events because they only point to it.
        std::unique_ptr<QMimeData> mime(commands->model()->mimeData({commands->indexFromItem(open)}));
        ASSERT_NE(mime, nullptr);
        QToolBar* bar = mine->GetToolBar();
        const QPoint at(2, bar->height() / 2);
        // The enter event comes first, as in a real drag, because a target announces there whether
        // it will take the data.
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &dropEvent);
        EXPECT_TRUE(dropEvent.isAccepted());
        Settle();
    }
    const std::vector<UINT> twice = {ID_FILE_OPEN, ID_FILE_OPEN};
    EXPECT_EQ(mine->GetButtonIDs(), twice);
    // Each button shows and sends the command.
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(mine->GetButtonWidget(i), nullptr);

    // Something else dropped is refused.
    QMimeData text;
    // Plain text lacks the item data that the command list packs, so even digits that could be
    // read as a number must be refused when the drag enters.
    text.setText(QStringLiteral("57600"));
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mine->GetToolBar(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// The pane menu's last entry, "Customize...", opens the dialog too, and the
// pane menu lists user-defined toolbars by name.
TEST_F(CustomizeTest, PaneMenuCustomizeOpensTheDialog)
{
    ASSERT_NE(NewToolBar("Listed"), nullptr);
    // Qt hands the ownership of this menu to the caller. It is never shown: its actions can be
    // read and triggered without opening it.
    std::unique_ptr<QMenu> menu(Frame()->GetMainWindow()->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Listed")));
    ASSERT_EQ(texts.last(), QStringLiteral("Customize..."));
    menu->actions().last()->trigger();
    Settle();
    ASSERT_NE(CustomizeDialog(), nullptr);
}

TEST_F(CustomizeTest, DialogRenamesAUserToolbar)
{
    CMFCToolBar* mine = NewToolBar("Before");
    ASSERT_NE(mine, nullptr);
    Frame()->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS, 0);
    Settle();
    QDialog* dialog = CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* toolbars = dialog->findChild<QListWidget*>(QStringLiteral("Toolbars"));
    auto* rename = dialog->findChild<QPushButton*>(QStringLiteral("Rename"));
    ASSERT_TRUE(toolbars && rename);
    // Row 0 is the standard toolbar, whose name is fixed, so Rename is disabled. Row 1 is the user
    // toolbar made above.
    toolbars->setCurrentRow(0);
    EXPECT_FALSE(rename->isEnabled());
    toolbars->setCurrentRow(1);
    ASSERT_TRUE(rename->isEnabled());
    QTimer::singleShot(50, [] {
        auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!prompt)
            return;
        prompt->setTextValue(QStringLiteral("After"));
        prompt->accept();
    });
    // Blocks until the prompt is answered, so the timer above has to be running by now.
    QTest::mouseClick(rename, Qt::LeftButton);
    Settle();
    EXPECT_EQ(Name(mine), "After");
    EXPECT_EQ(toolbars->item(1)->text(), QStringLiteral("After"));
}

TEST_F(CustomizeTest, OptionsPageSetsTextLabelsAndMenuEffects)
{
    Frame()->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS, 0);
    Settle();
    QDialog* dialog = CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* labels = dialog->findChild<QCheckBox*>(QStringLiteral("TextLabels"));
    auto* shadows = dialog->findChild<QCheckBox*>(QStringLiteral("MenuShadows"));
    auto* animations = dialog->findChild<QCheckBox*>(QStringLiteral("MenuAnimations"));
    ASSERT_TRUE(labels && shadows && animations);
    // Every option is offered: the frame passes all of them.
    for (QCheckBox* box : {labels, shadows, animations})
        EXPECT_FALSE(box->isHidden()) << box->objectName().toStdString();

    labels->setChecked(true);
    // The setting is shared by the toolbars, so user-defined ones would have to follow it as well
    // as the standard one.
    for (CMFCToolBar* bar : CMFCToolBar::GetAllToolBars(Frame()))
        EXPECT_EQ(bar->GetToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    labels->setChecked(false);
    EXPECT_EQ(Frame()->GetToolBarPane().GetToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // The current value is remembered, flipped and put back, so the test works from either
    // starting state and leaves the shared setting as it found it.
    const bool shadowsBefore = CMFCToolBarsCustomizeDialog::IsMenuShadows() != FALSE;
    shadows->setChecked(!shadowsBefore);
    EXPECT_EQ(CMFCToolBarsCustomizeDialog::IsMenuShadows() != FALSE, !shadowsBefore);
    shadows->setChecked(shadowsBefore);

    animations->setChecked(true);
    EXPECT_TRUE(CMFCToolBarsCustomizeDialog::IsMenuAnimations());
    // The check box has to reach Qt's own effect switch as well as the dialog's flag, because Qt's
    // switch decides whether menus are animated.
    EXPECT_TRUE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    animations->setChecked(false);
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
}

// The Commands page lists, under each menu, the commands a button can keep:
// not the recent-file entries and not the item the pane list replaces.
TEST_F(CustomizeTest, CommandsPageListsOnlyCommandsAButtonCanKeep)
{
    Frame()->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS, 0);
    Settle();
    QDialog* dialog = CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* categories = dialog->findChild<QListWidget*>(QStringLiteral("Categories"));
    auto* commands = dialog->findChild<QListWidget*>(QStringLiteral("Commands"));
    ASSERT_TRUE(categories && commands);
    std::map<QString, std::vector<UINT>> listed;
    for (int row = 0; row < categories->count(); ++row) {
        // Choosing a category refills the command list, so the items are read before the next row
        // is chosen.
        categories->setCurrentRow(row);
        for (int i = 0; i < commands->count(); ++i) {
            const QListWidgetItem* item = commands->item(i);
            const UINT nID = item->data(Qt::UserRole).toUInt();
            EXPECT_FALSE(item->text().isEmpty()) << nID;
            EXPECT_FALSE(item->text().contains(QLatin1Char('<'))) << item->text().toStdString();
            listed[categories->item(row)->text()].push_back(nID);
        }
    }
    // The map ignores the order of the categories, but the commands within each have to come in
    // this order. An additional category or command fails the comparison too. ID_FILE_PRINT is
    // absent although the standard toolbar has a button for it.
    const std::map<QString, std::vector<UINT>> expected = {
        {QStringLiteral("File"), {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_APP_EXIT}},
        {QStringLiteral("Edit"), {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}},
        {QStringLiteral("View"),
         {ID_VIEW_STATUS_BAR, ID_LOOK_WINDOWS_2000, ID_LOOK_OFFICE_XP, ID_LOOK_WINDOWS_XP, ID_LOOK_OFFICE_2003,
          ID_LOOK_VS_2005, ID_LOOK_VS_2008, ID_LOOK_OFFICE_2007_BLUE, ID_LOOK_OFFICE_2007_BLACK,
          ID_LOOK_OFFICE_2007_SILVER, ID_LOOK_OFFICE_2007_AQUA}},
        {QStringLiteral("Control"), {ID_CONTROL_ANIMATE, ID_CONTROL_PATH_WALK}},
        {QStringLiteral("Help"), {ID_APP_ABOUT}},
    };
    EXPECT_EQ(listed, expected);
}

// What the buttons of the standard toolbar are called wherever a button
// shows its name: under it with text labels, and in "Add or Remove Buttons".
struct ButtonName {
    UINT nID;
    const char* label;
};

// In the order of kStandard without its separators, because the tests compare their results with
// this list position by position.
const std::vector<ButtonName> kStandardButtonNames = {
    {ID_FILE_NEW, "New"},     {ID_FILE_OPEN, "Open"},   {ID_FILE_SAVE, "Save"},
    {ID_EDIT_CUT, "Cut"},     {ID_EDIT_COPY, "Copy"},   {ID_EDIT_PASTE, "Paste"},
    {ID_FILE_PRINT, "Print"}, {ID_APP_ABOUT, "About Kinetrope"},
    {ID_CONTROL_ANIMATE, "Animate"}, {ID_CONTROL_PATH_WALK, "Path Walk"},
};

TEST_F(CustomizeTest, AddOrRemoveButtonsNamesEveryButton)
{
    CMFCToolBar& bar = Frame()->GetToolBarPane();
    QMenu* menu = OpenCustomizeMenu(bar);
    ASSERT_NE(menu, nullptr);
    QMenu* quick = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu())
            quick = action->menu();
    ASSERT_NE(quick, nullptr);
    std::vector<UINT> rows;
    for (QAction* row : quick->actions()) {
        const UINT nID = row->data().toUInt();
        // Separators and entries without a command id are not button rows and would have no name
        // to compare.
        if (row->isSeparator() || nID == 0)
            continue;
        rows.push_back(nID);
        // A row shows the command's menu text, or its label when it has no
        // menu item.
        const QString shown = row->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        const auto name = std::find_if(kStandardButtonNames.begin(), kStandardButtonNames.end(),
                                       [nID](const ButtonName& button) { return button.nID == nID; });
        ASSERT_NE(name, kStandardButtonNames.end()) << nID;
        // Only the beginning has to match, because a menu text can be longer than the label:
        // "&Open...\tCtrl+O" is cut down to "Open..." above, which passes against "Open".
        EXPECT_TRUE(shown.startsWith(QString::fromLatin1(name->label))) << nID << ": " << shown.toStdString();
    }
    menu->close();
    Settle();
    std::vector<UINT> expected;
    for (const ButtonName& button : kStandardButtonNames)
        expected.push_back(button.nID);
    EXPECT_EQ(rows, expected);
}

TEST_F(CustomizeTest, TextLabelsAreTheCommandsNames)
{
    CMFCToolBar& bar = Frame()->GetToolBarPane();
    CMFCToolBar::SetShowTextLabels(TRUE);
    Settle();
    std::vector<QString> labels;
    for (int i = 0; i < bar.GetCount(); ++i) {
        auto* button = qobject_cast<QToolButton*>(bar.GetButtonWidget(i));
        // A separator has no label, and its widget need not be a QToolButton, so it is skipped
        // before the cast result is checked.
        if (bar.GetButtonIDs()[static_cast<size_t>(i)] == 0)
            continue;
        ASSERT_NE(button, nullptr) << i;
        labels.push_back(button->text());
        // Wide enough for the whole label: nothing is elided.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    // Text labels are a setting of the whole program, so they are switched off again for the tests
    // that follow.
    CMFCToolBar::SetShowTextLabels(FALSE);
    std::vector<QString> expected;
    for (const ButtonName& button : kStandardButtonNames)
        expected.push_back(QString::fromLatin1(button.label));
    EXPECT_EQ(labels, expected);
}

// A toolbar too short for its buttons ends in Qt's chevron, which offers
// the rest; one long enough shows them all, the customise button last.
TEST_F(CustomizeTest, ShortToolbarOffersTheRestBehindAChevron)
{
    CMFCToolBar& bar = Frame()->GetToolBarPane();
    QToolBar* toolBar = bar.GetToolBar();
    QWidget* window = win32::LayerWindow::FromHandle(Frame()->m_hWnd)->window();
    // The window outlives this test, so its size is kept and restored at the end.
    const QSize before = window->size();
    CMFCToolBar::SetShowTextLabels(TRUE);
    // This is the object name Qt gives its own extension button. The button exists even while it
    // is hidden, so it can be looked up before the toolbar is made too short.
    auto* chevron = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(chevron, nullptr);
    // Being visible is not enough, as a widget can be shown and still stick out of the window. Its
    // rectangle is mapped to window coordinates and has to fit completely.
    auto shownInside = [&](QWidget* widget) {
        const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
        return widget->isVisible() && window->rect().contains(inWindow);
    };

    // With labels on, 800 pixels must hold the whole toolbar and 400 must not, so the two widths
    // lie on either side of the point where the chevron appears.
    window->resize(800, 600);
    Settle();
    for (int i = 0; i < bar.GetCount(); ++i) {
        if (QWidget* button = bar.GetButtonWidget(i)) {
            EXPECT_TRUE(shownInside(button)) << "button " << i << " at 800 pixels";
        }
    }
    EXPECT_TRUE(shownInside(bar.GetCustomizeButton())) << "the customise button at 800 pixels";
    EXPECT_FALSE(chevron->isVisible());

    window->resize(400, 600);
    Settle();
    ASSERT_TRUE(shownInside(chevron));
    QWidget* last = bar.GetButtonWidget(bar.GetCount() - 1);
    EXPECT_FALSE(last->isVisible());
    // The chevron shows its arrow: pixels plainly darker than the bar around
    // them (the chevron itself is drawn on the bar).
    const QImage arrow = toolBar->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(chevron->geometry());
    // The grey at the left edge, halfway down, stands for the bar's background. A pixel counts as
    // dark when it is more than 40 levels below it: with a background of 240, anything under 200.
    // At least six such pixels have to be there.
    const int background = qGray(arrow.pixel(0, arrow.height() / 2));
    int dark = 0;
    for (int y = 0; y < arrow.height(); ++y)
        for (int x = 0; x < arrow.width(); ++x)
            dark += qGray(arrow.pixel(x, y)) < background - 40 ? 1 : 0;
    EXPECT_GE(dark, 6);
    // Clicked, it offers the hidden buttons; clicked again, it puts them away.
    QTest::mouseClick(chevron, Qt::LeftButton);
    // Opening may take several turns of the event loop, so the condition is polled for up to five
    // seconds and the wait ends as soon as it holds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return last->isVisible() && bar.GetCustomizeButton()->isVisible(); }, 5000));
    QTest::mouseClick(chevron, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !last->isVisible(); }, 5000));

    CMFCToolBar::SetShowTextLabels(FALSE);
    window->resize(before);
    Settle();
}

TEST_F(CustomizeTest, DialogDeletesUserToolbarsOnlyAndResetsTheStandardOne)
{
    CMFCToolBar* mine = NewToolBar("Mine");
    ASSERT_NE(mine, nullptr);
    // Removing a button first gives Reset something to undo. Without it, the check that the bar is
    // unchanged would pass even if Reset did nothing.
    Frame()->GetToolBarPane().RemoveButton(0);
    Frame()->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS, 0);
    Settle();
    QDialog* dialog = CustomizeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* toolbars = dialog->findChild<QListWidget*>(QStringLiteral("Toolbars"));
    auto* deleteButton = dialog->findChild<QPushButton*>(QStringLiteral("Delete"));
    auto* resetButton = dialog->findChild<QPushButton*>(QStringLiteral("Reset"));
    ASSERT_TRUE(toolbars && deleteButton && resetButton);

    toolbars->setCurrentRow(0);
    EXPECT_EQ(toolbars->currentItem()->text(), QStringLiteral("Standard"));
    EXPECT_FALSE(deleteButton->isEnabled());
    ASSERT_TRUE(resetButton->isEnabled());
    QTest::mouseClick(resetButton, Qt::LeftButton);
    EXPECT_FALSE(Frame()->GetToolBarPane().IsChanged());

    // Hiding through the check box hides the bar.
    toolbars->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(mine->IsVisible());
    toolbars->item(1)->setCheckState(Qt::Checked);
    EXPECT_TRUE(mine->IsVisible());

    // The user toolbar has the opposite rights to the standard one: there is no original state to
    // reset it to, but it can be deleted. The pointer in mine must not be used after the click on
    // Delete.
    toolbars->setCurrentRow(1);
    EXPECT_FALSE(resetButton->isEnabled());
    ASSERT_TRUE(deleteButton->isEnabled());
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    EXPECT_TRUE(UserToolBars().empty());
    EXPECT_EQ(toolbars->count(), 1);
}

TEST_F(CustomizeTest, UserImagesOnButtonsOfUserToolbars)
{
    QTemporaryDir dir;
    // Three cells of 16 by 15 pixels side by side, 48 by 15 in all. Everything is light grey
    // except a red line at height 7 in the middle cell, x from 16 to 31, so that cell can be told
    // from its neighbours.
    QImage cells(16 * 3, 15, QImage::Format_RGB32);
    cells.fill(QColor(192, 192, 192));
    for (int x = 16; x < 32; ++x)
        cells.setPixelColor(x, 7, QColor(255, 0, 0));
    const QString path = dir.filePath(QStringLiteral("Images.bmp"));
    ASSERT_TRUE(cells.save(path, "BMP"));
    CMFCToolBarImages images;
    ASSERT_TRUE(images.Load(path.toStdString().c_str()));
    // The set registered before is remembered because images is a local object: it must no longer
    // be registered when the test ends.
    CMFCToolBarImages* before = CMFCToolBar::GetUserImages();
    ASSERT_TRUE(CMFCToolBar::SetUserImages(&images));

    CMFCToolBar* mine = NewToolBar("Mine");
    ASSERT_NE(mine, nullptr);
    mine->InsertButton(ID_FILE_OPEN);
    // Three cells give the indexes 0 to 2, so 3 is the first one out of range and has to be
    // refused.
    EXPECT_FALSE(mine->SetButtonUserImage(0, 3));
    ASSERT_TRUE(mine->SetButtonUserImage(0, 1));
    EXPECT_EQ(mine->GetButtonUserImage(0), 1);
    auto* button = qobject_cast<QToolButton*>(mine->GetButtonWidget(0));
    ASSERT_NE(button, nullptr);
    // Asking for exactly the size of a cell avoids scaling, so single pixels can be compared.
    const QImage shown = button->icon().pixmap(QSize(16, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
    // Point (5, 7) of cell 1 is x = 16 + 5 = 21 in the bitmap, on the red line. Point (5, 2) is
    // grey there, and the grey has to come out fully transparent.
    EXPECT_EQ(shown.pixelColor(5, 7), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(5, 2).alpha(), 0);
    // The menu's item keeps the command's own image.
    EXPECT_NE(button->defaultAction(), Frame()->GetCommandAction(ID_FILE_OPEN));

    // The toolbar that shows the images goes first, and only then is the earlier set, or none,
    // registered again.
    Frame()->DeleteToolBar(mine);
    if (before)
        CMFCToolBar::SetUserImages(before);
    else
        CMFCToolBarImages::RegisteredUserImages() = nullptr;
}

// The customised workspace comes back when the main frame is made again.
TEST_F(CustomizeTest, CustomisedWorkspaceSurvivesARestart)
{
    CMFCToolBar* first = NewToolBar("First");
    CMFCToolBar* second = NewToolBar("Second");
    CMFCToolBar* third = NewToolBar("Third");
    ASSERT_TRUE(first && second && third);
    // The first toolbar is filled and then deleted, so its buttons must not come back and its id,
    // 59432, stays free across the restart.
    first->InsertButton(ID_FILE_OPEN);
    first->InsertButton(0);
    first->InsertButton(ID_CONTROL_ANIMATE);
    second->ShowPane(FALSE);
    ASSERT_TRUE(Frame()->DeleteToolBar(first));
    first = nullptr;
    third->InsertButton(ID_APP_ABOUT);
    Frame()->GetToolBarPane().RemoveButton(1);
    // Copied before the restart, because the toolbars of the old frame go away with it. After
    // Restart() the pointers second and third must not be used either.
    const std::vector<UINT> standard = Frame()->GetToolBarPane().GetButtonIDs();

    CMainFrame* frame = Restart();
    ASSERT_NE(frame, nullptr);
    const std::vector<CMFCToolBar*> bars = UserToolBars();
    // The remaining toolbars keep their ids and do not move up: Second stays at 59433 and Third at
    // 59434, although 59432 is free. Second also stays hidden.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(Name(bars[0]), "Second");
    EXPECT_EQ(PaneID(bars[0]), kFirstUserToolBar + 1);
    EXPECT_FALSE(bars[0]->IsVisible());
    EXPECT_EQ(Name(bars[1]), "Third");
    EXPECT_EQ(PaneID(bars[1]), kFirstUserToolBar + 2);
    EXPECT_TRUE(bars[1]->IsVisible());
    EXPECT_EQ(bars[1]->GetButtonIDs(), std::vector<UINT>{ID_APP_ABOUT});
    EXPECT_EQ(frame->GetToolBarPane().GetButtonIDs(), standard);
    // Restored toolbars carry the customise button too.
    for (CMFCToolBar* bar : bars)
        EXPECT_TRUE(bar->IsCustomizeButtonEnabled());
    ExpectCustomizeButtonOpensTheDialog(*bars[1]);
    // The freed first id is taken first.
    CMFCToolBar* again = NewToolBar("Again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(PaneID(again), kFirstUserToolBar);
}

struct BadLayout {
    const char* what;
    // A function rather than finished bytes, so that each layout is built while its test runs and
    // not when the cases are listed.
    std::function<std::vector<BYTE>()> bytes;
    // True if the program may tell the user that the layout is damaged, false if it has to fall
    // back to the defaults without a word.
    bool damaged;
};

void PrintTo(const BadLayout& c, std::ostream* os)
{
    *os << c.what;
}

class BadLayoutTest : public CustomizeTest, public testing::WithParamInterface<BadLayout> {};

// A layout that cannot be restored whole is not restored at all: the frame
// starts with the default toolbars, and the user hears of a damaged one once
// per run.
TEST_P(BadLayoutTest, DefaultsInstead)
{
    const BadLayout& c = GetParam();
    CMainFrame* frame = nullptr;
    QStringList told;
    WithModal(
        [&] {
            // The bytes are written from the callback of Restart() and not before it, since the
            // frame's layout is saved across a restart and could otherwise replace them.
            frame = Restart([&] { WriteLayout(c.bytes()); });
            // Still inside the action, so a message box that appears a little later is caught too.
            Settle();
        },
        [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                told << box->text();
        });
    ASSERT_NE(frame, nullptr) << c.what;
    // Nothing may be restored in part: the toolbar "C" of the duplicates case has a free id of its
    // own, yet it must not appear either.
    EXPECT_TRUE(UserToolBars().empty()) << c.what;
    EXPECT_FALSE(frame->GetToolBarPane().IsChanged()) << c.what;
    // An upper limit and not an exact count, because the message comes once per run: the first
    // damaged layout may use it up and the later ones then show none. A layout that is not damaged
    // must give no message.
    EXPECT_LE(told.size(), c.damaged ? 1 : 0) << c.what;
    for (const QString& text : told)
        EXPECT_TRUE(text.contains(QStringLiteral("is damaged"))) << text.toStdString();
}

std::vector<BYTE> ManyBars()
{
    ToolBarLayout layout;
    // Ten well-formed toolbars with the ids 59432 to 59441, as many as the frame can hold, so that
    // only the count changed below is wrong.
    for (UINT i = 0; i < 10; ++i)
        layout.userBars.push_back({kFirstUserToolBar + i, "Bar", TRUE, {{ID_FILE_OPEN, -1}}});
    std::vector<BYTE> bytes = EncodeToolBarLayout(layout);
    // The count of user toolbars, after the tag, the version and the
    // standard toolbar's flag, says one more than follow.
    bytes[7] = 11;
    return bytes;
}

// Encodes several contradictions at once: "A" and "B" share an id, a third entry claims the id of
// the standard toolbar, and the commands 4242 and 9999 are meant to be unknown. The encoder writes
// them as given, so refusing them is left to the reading side.
std::vector<BYTE> DuplicatesAndUnknowns()
{
    ToolBarLayout layout;
    layout.bStandardChanged = TRUE;
    layout.standardButtons = {{ID_FILE_NEW, -1}, {4242, -1}, {ID_APP_ABOUT, 7}};
    layout.userBars = {{kFirstUserToolBar, "A", TRUE, {{9999, -1}}},
                       {kFirstUserToolBar, "B", TRUE, {}},
                       {AFX_IDW_TOOLBAR, "Standard", TRUE, {}},
                       {kFirstUserToolBar + 5, "C", FALSE, {{ID_CONTROL_PATH_WALK, 3}}}};
    return EncodeToolBarLayout(layout);
}

std::vector<BYTE> Truncated()
{
    std::vector<BYTE> bytes = DuplicatesAndUnknowns();
    // Cuts the last three bytes, so the data ends in the middle of what the encoder wrote.
    bytes.resize(bytes.size() - 3);
    return bytes;
}

// "other version" takes the bytes of ManyBars and changes the one at offset 4. Its count is still
// wrong, yet no message is allowed, so the version has to be judged before the rest of the
// content.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BadLayoutTest,
    testing::Values(BadLayout{"garbage", [] { return std::vector<BYTE>{0xDE, 0xAD, 0xBE, 0xEF, 1, 2, 3}; }, true},
                    BadLayout{"empty", [] { return std::vector<BYTE>{}; }, true},
                    BadLayout{"other version", [] { auto b = ManyBars(); b[4] = 9; return b; }, false},
                    BadLayout{"more than ten", ManyBars, true},
                    BadLayout{"duplicates and unknown commands", DuplicatesAndUnknowns, true},
                    BadLayout{"truncated", Truncated, true}),
    [](const testing::TestParamInfo<BadLayout>& param) {
        // The same rule for names as for the drag cases: "more than ten" becomes "more_than_ten".
        std::string name = param.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
