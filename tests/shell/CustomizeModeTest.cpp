// Customise mode on the real program on the offscreen platform: while the
// customisation dialog is open, a plain drag moves or removes a toolbar
// button, a click selects it (framed) instead of running its command, and a
// right-click opens the button's menu, whose choices last across a restart
// of the main frame.

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "platform/mfc/FrameHost.h"
#include "res/Resource.h"
#include "tests/shell/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <ostream>
#include <vector>

namespace {

// The initialiser registers the environment while globals are constructed, before the tests run.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The button order the tests expect after RestoreOriginalState(), with 0 for a separator. The
// tests rely on positions in it: "New" is at 0, "Open" at 1 and "Save" at 2.
const std::vector<UINT> kStandard = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                     ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTROL_ANIMATE,
                                     ID_CONTROL_PATH_WALK};

// Creates the bar by sending the frame a message: the name travels as the LPARAM and the result is
// cast back to a pointer, which the caller checks for null.
CMFCToolBar* NewToolBar(const char* name)
{
    return reinterpret_cast<CMFCToolBar*>(Frame()->SendMessage(AFX_WM_CREATETOOLBAR, 0, reinterpret_cast<LPARAM>(name)));
}

// Returns the first position holding nID, or -1 if there is none. Separators take up positions
// too, so in kStandard "Cut" is at 4, not 3.
int IndexOf(const CMFCToolBar& bar, UINT nID)
{
    const std::vector<UINT>& ids = bar.GetButtonIDs();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == nID)
            return static_cast<int>(i);
    return -1;
}

// Takes its argument by value because remove() edits the string in place. Every ampersand goes,
// not just the one marking the mnemonic.
QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

void OpenDialog()
{
    Frame()->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS, 0);
    Settle();
}

// Right-clicks the button at index and returns the menu that opened.
QMenu* RightClick(CMFCToolBar& bar, int index)
{
    QWidget* button = bar.GetButtonWidget(index);
    if (!button)
        return nullptr;
    QTest::mouseClick(button, Qt::RightButton, Qt::NoModifier, button->rect().center());
    Settle();
    // The cast gives null both when no popup is open and when the open popup is not a menu, so
    // callers can test for either with one check.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Chooses the item of menu whose text, without its mnemonic, is text.
bool Choose(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (Plain(action->text()) == text && action->isEnabled()) {
            // The function returns straight after the trigger rather than carrying on through the
            // loop, so at most one item runs.
            action->trigger();
            menu->close();
            Settle();
            return true;
        }
    menu->close();
    Settle();
    return false;
}

// Takes target in global coordinates. QTest wants positions relative to the widget that receives
// the events, and all three events go to source, so the target is mapped into source even when it
// lies far outside it.
void Drag(QWidget* source, QPoint target)
{
    QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, source->rect().center());
    QTest::mouseMove(source, source->mapFromGlobal(target));
    QTest::mouseRelease(source, Qt::LeftButton, Qt::NoModifier, source->mapFromGlobal(target));
    Settle();
}

// Starts each test with the default toolbar and the dialog open, and afterwards removes what the
// test left behind, since the frame is shared between tests.
class CustomizeModeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Frame(), nullptr);
        // Restoring before the dialog opens keeps a layout left by an earlier test from upsetting
        // the positions the tests count on.
        Frame()->GetToolBarPane().RestoreOriginalState();
        OpenDialog();
        ASSERT_NE(CustomizeDialog(), nullptr);
        ASSERT_TRUE(CMFCToolBar::IsCustomizeMode());
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when an assertion in SetUp failed, so the frame may be
        // null here.
        if (!Frame())
            return;
        // Some tests close the dialog themselves, so it may already be gone.
        if (QDialog* dialog = CustomizeDialog())
            dialog->close();
        Settle();
        // Counting down from 9 to 0 means that deleting a bar cannot shift one that is still to be
        // visited.
        for (int i = 9; i >= 0; --i)
            if (CMFCToolBar* bar = Frame()->GetUserToolBarByIndex(i))
                Frame()->DeleteToolBar(bar);
        Frame()->GetToolBarPane().RestoreOriginalState();
        Settle();
    }
};

// Plain drags of "New" while the dialog is open: where it is dropped.
struct DragCase {
    // Serves both as the suffix of the test's name and as the printed value, so it may hold only
    // letters, digits and underscores.
    const char* what;
    // Names the kind of drop point only; the test works out the coordinates once the widgets
    // exist.
    enum Target { SameBarEnd, UserBar, OffBars } target;
    std::vector<UINT> standardAfter;
    // The user bar starts with one button, so 1 means it was left alone and 2 means it received
    // "New".
    int userBarButtons;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.what;
}

class PlainDragTest : public CustomizeModeTest, public testing::WithParamInterface<DragCase> {};

TEST_P(PlainDragTest, MovesOrRemovesWithoutAlt)
{
    const DragCase& c = GetParam();
    CMFCToolBar& standard = Frame()->GetToolBarPane();
    CMFCToolBar* user = NewToolBar("Target");
    ASSERT_NE(user, nullptr);
    // Gives the new bar a button whose edge the UserBar case can aim at.
    user->InsertButton(ID_APP_ABOUT);
    Settle();
    QPoint target;
    switch (c.target) {
    case DragCase::SameBarEnd: {
        QWidget* last = standard.GetButtonWidget(standard.GetCount() - 1);
        // Two pixels inside the right edge of the last button, so the drop counts as after it and
        // "New" becomes the last entry.
        target = last->mapToGlobal(QPoint(last->width() - 2, last->height() / 2));
        break;
    }
    case DragCase::UserBar: {
        QWidget* about = user->GetButtonWidget(0);
        // One pixel inside the left edge of the only button, so "New" should land before it, at
        // index 0.
        target = about->mapToGlobal(QPoint(1, about->height() / 2));
        break;
    }
    case DragCase::OffBars: {
        QMainWindow* window = Frame()->GetMainWindow();
        target = window->mapToGlobal(window->rect().center());
        break;
    }
    }
    Drag(standard.GetButtonWidget(0), target);
    EXPECT_EQ(standard.GetButtonIDs(), c.standardAfter);
    EXPECT_EQ(user->GetCount(), c.userBarButtons);
    if (c.target == DragCase::UserBar) {
        EXPECT_EQ(user->GetButtonIDs()[0], ID_FILE_NEW);
    }
}

const std::vector<UINT> kStandardNewLast = {ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                            ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTROL_ANIMATE,
                                            ID_CONTROL_PATH_WALK, ID_FILE_NEW};
// Copies kStandard from its second entry on. This works because globals in one source file are
// initialised in order of definition, so kStandard must stay above this line.
const std::vector<UINT> kStandardWithoutNew(kStandard.begin() + 1, kStandard.end());

// The last argument builds each test's name from its case, giving for instance
// Drags/PlainDragTest.MovesOrRemovesWithoutAlt/same_bar.
INSTANTIATE_TEST_SUITE_P(Drags, PlainDragTest,
                         testing::Values(DragCase{"same_bar", DragCase::SameBarEnd, kStandardNewLast, 1},
                                         DragCase{"other_bar", DragCase::UserBar, kStandardWithoutNew, 2},
                                         DragCase{"off_the_bars", DragCase::OffBars, kStandardWithoutNew, 1}),
                         [](const testing::TestParamInfo<DragCase>& param) { return std::string(param.param.what); });

// While a button is dragged, a thin bar in the look's text colour shows
// where it would land: here before Save, where New then lands.
TEST_F(CustomizeModeTest, DraggedButtonShowsWhereItWouldLand)
{
    CMFCToolBar& standard = Frame()->GetToolBarPane();
    QWidget* first = standard.GetButtonWidget(0);
    QWidget* save = standard.GetButtonWidget(IndexOf(standard, ID_FILE_SAVE));
    ASSERT_TRUE(first && save);
    // Three pixels inside the left edge of "Save", which selects the gap before it rather than the
    // one after.
    const QPoint over = save->mapToGlobal(QPoint(3, save->height() / 2));
    // The press and move are sent separately instead of through Drag(), which would release the
    // button before the marker could be examined.
    QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
    QTest::mouseMove(first, first->mapFromGlobal(over));
    Settle();
    QToolBar* bar = standard.GetToolBar();
    auto* marker = bar->findChild<QWidget*>(QStringLiteral("InsertionMarker"));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isVisible());
    // One pixel of tolerance, because the centre of a rectangle is rounded to whole pixels.
    EXPECT_LE(std::abs(marker->geometry().center().x() - save->geometry().left()), 1);
    EXPECT_EQ(marker->height(), save->height());
    // Read back from the bar as drawn.
    const QImage drawn = bar->grab().toImage();
    const QPoint middle = marker->geometry().center();
    // The grabbed image is in device pixels while the geometry is in logical ones, so the point is
    // scaled first: at a ratio of 2, (50, 12) is read at (100, 24).
    EXPECT_EQ(drawn.pixelColor(QPointF(middle.x() * bar->devicePixelRatioF(), middle.y() * bar->devicePixelRatioF()).toPoint()),
              bar->palette().color(QPalette::WindowText));
    QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, first->mapFromGlobal(over));
    Settle();
    EXPECT_FALSE(marker->isVisible());
    // Taking "New" out leaves "Open" at 0 and "Save" at 1; putting it back before "Save" gives
    // "New" index 1 and moves "Save" to 2.
    EXPECT_EQ(IndexOf(standard, ID_FILE_NEW), 1);
    EXPECT_EQ(IndexOf(standard, ID_FILE_SAVE), 2);
}

// Once the dialog is closed a plain drag is a click again.
TEST_F(CustomizeModeTest, ClosingTheDialogEndsCustomizeMode)
{
    CustomizeDialog()->close();
    Settle();
    EXPECT_FALSE(CMFCToolBar::IsCustomizeMode());
    CMFCToolBar& standard = Frame()->GetToolBarPane();
    QMainWindow* window = Frame()->GetMainWindow();
    Drag(standard.GetButtonWidget(0), window->mapToGlobal(window->rect().center()));
    // The same drag removes "New" in the off_the_bars case, so an unchanged list shows that the
    // mode has ended.
    EXPECT_EQ(standard.GetButtonIDs(), kStandard);
}

// A click selects the button, which is framed, and runs nothing.
TEST_F(CustomizeModeTest, ClickSelectsAndFramesWithoutRunningTheCommand)
{
    CMFCToolBar& standard = Frame()->GetToolBarPane();
    const int animate = IndexOf(standard, ID_CONTROL_ANIMATE);
    ASSERT_GE(animate, 0);
    QWidget* button = standard.GetButtonWidget(animate);
    QAction* command = Frame()->GetCommandAction(ID_CONTROL_ANIMATE);
    // Refreshes the command states before the baseline is read, and again after the click, so that
    // both readings of the check mark are current.
    Frame()->GetHost()->UpdateCommands();
    const bool before = command->isChecked();
    // Grabbed before the click, to prove later that the frame's pixels were not in the text colour
    // already.
    const QImage plain = button->grab().toImage();

    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    Settle();
    Frame()->GetHost()->UpdateCommands();
    EXPECT_EQ(command->isChecked(), before);
    // GetSelected() returns the bar and writes the index through its argument; starting at -1
    // makes a missing write fail the check below.
    int selected = -1;
    EXPECT_EQ(CMFCToolBar::GetSelected(selected), &standard);
    EXPECT_EQ(selected, animate);

    // The frame: the middle of the left and the top edge in the text colour,
    // where the unselected button had none of it.
    const QImage framed = button->grab().toImage();
    const QColor ink = button->palette().color(QPalette::WindowText);
    const double ratio = button->devicePixelRatioF();
    // Both points lie one pixel in from an edge and are scaled to device pixels before the images
    // are read.
    for (QPoint at : {QPoint(1, button->height() / 2), QPoint(button->width() / 2, 1)}) {
        const QPoint pixel(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio));
        EXPECT_EQ(framed.pixelColor(pixel).rgba(), ink.rgba()) << at.x() << "," << at.y();
        EXPECT_NE(plain.pixelColor(pixel).rgba(), ink.rgba()) << at.x() << "," << at.y();
    }

    CustomizeDialog()->close();
    Settle();
    // Closing the dialog must drop the selection along with the mode.
    EXPECT_EQ(CMFCToolBar::GetSelected(selected), nullptr);
}

TEST_F(CustomizeModeTest, ButtonMenuOffersTheButtonsChoices)
{
    CMFCToolBar& standard = Frame()->GetToolBarPane();
    QMenu* menu = RightClick(standard, IndexOf(standard, ID_FILE_SAVE));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("ButtonMenu"));
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << Plain(action->text());
    EXPECT_EQ(texts, (QStringList{"Reset to Default", "Copy Button Image", "Delete", "Button Appearance...", "Image",
                                  "Text", "Image and Text", "Start Group"}));
    // The loop would pass if no item matched, but the comparison above has already shown that
    // "Image" is there.
    for (QAction* action : menu->actions())
        if (Plain(action->text()) == QStringLiteral("Image")) {
            EXPECT_TRUE(action->isChecked());
        }
    menu->close();
    Settle();
    // The pane menu does not open over a button in customise mode.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(CustomizeModeTest, DeleteAndStartGroup)
{
    CMFCToolBar& standard = Frame()->GetToolBarPane();
    ASSERT_TRUE(Choose(RightClick(standard, IndexOf(standard, ID_FILE_OPEN)), QStringLiteral("Delete")));
    std::vector<UINT> expected = kStandard;
    // Index 1 is "Open" in kStandard.
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(standard.GetButtonIDs(), expected);

    // "Start Group" puts a separator before the button, and takes it away.
    const int print = IndexOf(standard, ID_FILE_PRINT);
    ASSERT_TRUE(Choose(RightClick(standard, IndexOf(standard, ID_APP_ABOUT)), QStringLiteral("Start Group")));
    // With "Open" gone, "Print" is at 7 and "About" at 8, so the separator goes in at 8 and pushes
    // "About" to 9. The index of "Print" stays valid throughout, as these changes all come after
    // it.
    expected.insert(expected.begin() + print + 1, 0);
    EXPECT_EQ(standard.GetButtonIDs(), expected);
    QMenu* menu = RightClick(standard, IndexOf(standard, ID_APP_ABOUT));
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (Plain(action->text()) == QStringLiteral("Start Group")) {
            EXPECT_TRUE(action->isChecked());
        }
    ASSERT_TRUE(Choose(menu, QStringLiteral("Start Group")));
    expected.erase(expected.begin() + print + 1);
    EXPECT_EQ(standard.GetButtonIDs(), expected);
    // The separator before "Cut" is taken away the same way.
    ASSERT_TRUE(Choose(RightClick(standard, IndexOf(standard, ID_EDIT_CUT)), QStringLiteral("Start Group")));
    // The list goes from New, Save, separator, Cut to New, Save, Cut, so the entry before "Cut" is
    // now "Save".
    EXPECT_EQ(standard.GetButtonIDs()[static_cast<size_t>(IndexOf(standard, ID_EDIT_CUT)) - 1], ID_FILE_SAVE);
}

TEST_F(CustomizeModeTest, AppearanceChoicesAndReset)
{
    CMFCToolBar& standard = Frame()->GetToolBarPane();
    struct Case {
        const char* choice;
        Qt::ToolButtonStyle style;
        BOOL bImage;
        BOOL bText;
    };
    // "Image" comes last, which brings the button back to the default appearance. None of the
    // choices moves the button, so the index found below holds for the whole test.
    const Case cases[] = {{"Text", Qt::ToolButtonTextOnly, FALSE, TRUE},
                          {"Image and Text", Qt::ToolButtonTextBesideIcon, TRUE, TRUE},
                          {"Image", Qt::ToolButtonIconOnly, TRUE, FALSE}};
    const int save = IndexOf(standard, ID_FILE_SAVE);
    for (const Case& c : cases) {
        ASSERT_TRUE(Choose(RightClick(standard, save), QString::fromLatin1(c.choice))) << c.choice;
        // The widget is fetched again after each choice rather than kept, so the test does not
        // depend on the same widget surviving the change.
        auto* button = qobject_cast<QToolButton*>(standard.GetButtonWidget(save));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), c.style) << c.choice;
        EXPECT_EQ(standard.GetButton(save).bImage, c.bImage) << c.choice;
        EXPECT_EQ(standard.GetButton(save).bText, c.bText) << c.choice;
    }

    ASSERT_TRUE(Choose(RightClick(standard, save), QStringLiteral("Text")));
    // Changes the label as well as the style, so that the reset has both to undo.
    ASSERT_TRUE(standard.SetButtonText(save, "Keep"));
    EXPECT_TRUE(standard.IsChanged());
    ASSERT_TRUE(Choose(RightClick(standard, save), QStringLiteral("Reset to Default")));
    // Only the command is given, so the other fields take their defaults: the reset must clear the
    // custom text and both flags' changes.
    EXPECT_EQ(standard.GetButton(save), ToolBarLayoutButton{ID_FILE_SAVE});
    EXPECT_EQ(qobject_cast<QToolButton*>(standard.GetButtonWidget(save))->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(standard.IsChanged());
}

TEST_F(CustomizeModeTest, CopyButtonImagePutsTheImageOnTheClipboard)
{
    CMFCToolBar& standard = Frame()->GetToolBarPane();
    // Emptied first, so an image found afterwards can only have been put there by the menu item.
    QApplication::clipboard()->clear();
    const int save = IndexOf(standard, ID_FILE_SAVE);
    ASSERT_TRUE(Choose(RightClick(standard, save), QStringLiteral("Copy Button Image")));
    const QImage copied = QApplication::clipboard()->image();
    const QImage own = Frame()->GetCommandAction(ID_FILE_SAVE)->icon().pixmap(standard.GetToolBar()->iconSize()).toImage();
    ASSERT_FALSE(copied.isNull());
    // QImage's comparison also takes the pixel format into account, so both sides are converted to
    // the same one.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_ARGB32), own.convertToFormat(QImage::Format_ARGB32));
}

// "Button Appearance..." edits the text; the button shows it, and it, a
// group and a deleted button survive a restart.
TEST_F(CustomizeModeTest, AppearanceDialogAndTheChangesSurviveARestart)
{
    CMFCToolBar& standard = Frame()->GetToolBarPane();
    int seen = 0;
    // Choosing the item opens a modal dialog, and Choose() does not return until it closes. The
    // timer keeps firing in the dialog's event loop, which lets it fill in the fields and accept.
    QTimer fill;
    fill.setInterval(20);
    QObject::connect(&fill, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Ticks that come before the dialog is up do nothing and leave the work to a later one.
        if (!dialog || dialog->objectName() != QStringLiteral("ButtonAppearance"))
            return;
        ++seen;
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("ButtonText"));
        auto* both = dialog->findChild<QRadioButton*>(QStringLiteral("ImageAndText"));
        // Rejecting closes the dialog even when a field is not found, so the test fails on its
        // later checks instead of waiting for ever.
        if (!text || !both) {
            dialog->reject();
            return;
        }
        EXPECT_EQ(text->text(), Frame()->GetCommandAction(ID_FILE_SAVE)->iconText());
        text->setText(QStringLiteral("Store"));
        both->setChecked(true);
        dialog->accept();
    });
    fill.start();
    ASSERT_TRUE(Choose(RightClick(standard, IndexOf(standard, ID_FILE_SAVE)), QStringLiteral("Button Appearance...")));
    Settle();
    fill.stop();
    // Exactly one tick met the dialog: it opened, and the first accept() closed it.
    EXPECT_EQ(seen, 1);
    const int save = IndexOf(standard, ID_FILE_SAVE);
    auto* button = qobject_cast<QToolButton*>(standard.GetButtonWidget(save));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Store"));
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    ASSERT_TRUE(Choose(RightClick(standard, IndexOf(standard, ID_APP_ABOUT)), QStringLiteral("Start Group")));
    QMainWindow* window = Frame()->GetMainWindow();
    Drag(standard.GetButtonWidget(IndexOf(standard, ID_FILE_OPEN)), window->mapToGlobal(window->rect().center()));
    // Taken after both the new group and the removal of "Open", as the list the restarted frame
    // must reproduce.
    const std::vector<UINT> changed = standard.GetButtonIDs();
    ASSERT_EQ(IndexOf(standard, ID_FILE_OPEN), -1);
    CustomizeDialog()->close();
    Settle();

    // From here on the checks use only the frame that Restart() returns, not the references and
    // widgets taken from the earlier one.
    CMainFrame* frame = Restart();
    ASSERT_NE(frame, nullptr);
    CMFCToolBar& restored = frame->GetToolBarPane();
    EXPECT_EQ(restored.GetButtonIDs(), changed);
    const int restoredSave = IndexOf(restored, ID_FILE_SAVE);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(restored.GetButton(restoredSave), (ToolBarLayoutButton{ID_FILE_SAVE, -1, "Store", TRUE, TRUE}));
    auto* restoredButton = qobject_cast<QToolButton*>(restored.GetButtonWidget(restoredSave));
    ASSERT_NE(restoredButton, nullptr);
    EXPECT_EQ(restoredButton->text(), QStringLiteral("Store"));
    EXPECT_EQ(restoredButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

} // namespace
