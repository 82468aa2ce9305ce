// The program's shell on the offscreen platform: the application object
// starts the real program (document, main frame, view, bars) for each test,
// in a process of its own, with its settings in a temporary folder, and the
// tests drive it through its menus, buttons, keys and mouse.

#include "app/KinetropeApp.h"
#include "doc/KinetropeDoc.h"
#include "frame/MainFrame.h"
#include "platform/mfc/DockingManager.h"
#include "platform/mfc/FrameHost.h"
#include "platform/mfc/VisualManager.h"
#include "platform/mfc/VisualManagerOffice2003.h"
#include "platform/mfc/VisualManagerOffice2007.h"
#include "platform/mfc/VisualManagerOfficeXP.h"
#include "platform/mfc/VisualManagerVS2005.h"
#include "platform/mfc/VisualManagerVS2008.h"
#include "platform/mfc/VisualManagerWindows.h"
#include "platform/mfc/VisualManagerWindows7.h"
#include "platform/mfc/looks/ApplicationLook.h"
#include "platform/win32/LayerWindow.h"
#include "res/Resource.h"
#include "tests/shell/ProgramEnvironment.h"
#include "view/KinetropeView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <ostream>
#include <string>
#include <iterator>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using kinetrope::looks::Look;

// Registration happens in the initialiser, during static initialisation, so the environment is in
// place before any test body runs. GoogleTest takes ownership of the registered object, so nothing
// here may delete it.
const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// The view is looked up on every call instead of being kept in a pointer, so the result follows
// the frame that exists now. The result is null when there is no frame, and also when the active
// view is of another class, because the cast is checked.
CKinetropeView* View()
{
    return Frame() ? dynamic_cast<CKinetropeView*>(Frame()->GetActiveView()) : nullptr;
}

// Turns the frame's window handle into the Qt widget behind it, which is what QTest needs for
// sending keys and for activation. Null when there is no frame.
QWidget* FrameWidget()
{
    CMainFrame* frame = Frame();
    return frame ? win32::LayerWindow::FromHandle(frame->m_hWnd) : nullptr;
}

QWidget* ViewWidget()
{
    CKinetropeView* view = View();
    return view ? win32::LayerWindow::FromHandle(view->m_hWnd) : nullptr;
}

// Needs a live frame, because Frame() is dereferenced without a check. ShellTest::SetUp has
// asserted one before a test body calls this; after a test has closed the frame it must not be
// called.
QMenuBar* MenuBar()
{
    return Frame()->GetMenuBarPane().GetMenuBar();
}

CString Caption()
{
    CString caption;
    Frame()->GetWindowText(caption);
    return caption;
}

class ShellTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body. That is why the bodies and the
    // helpers above may use Frame() and View() without testing them for null again.
    void SetUp() override
    {
        ASSERT_NE(Frame(), nullptr);
        ASSERT_NE(View(), nullptr);
        // The tests read enabled and checked states straight from the actions, mostly without
        // entering the program's loop, so the states are brought up to date here.
        Frame()->UpdateCommandUI();
    }
};

// The caption is the document's title followed by " - Kinetrope", while the document itself holds
// the bare title. The class check shows that the new document is the program's own type and not
// just some CDocument.
TEST_F(ShellTest, NewDocumentIsUntitledInTheCaption)
{
    theApp.OnFileNew();
    EXPECT_EQ(Caption(), "Untitled - Kinetrope");
    EXPECT_EQ(Frame()->GetActiveDocument()->GetTitle(), "Untitled");
    EXPECT_TRUE(Frame()->GetActiveDocument()->IsKindOf(RUNTIME_CLASS(CKinetropeDoc)));
}

// The menu bar shows menu 128 item by item: text, command and order.
void ExpectMenuMatches(const QList<QAction*>& actions, const std::vector<MENUITEMTEMPLATE>& items,
                       const QString& path)
{
    // The sizes must agree before the loop indexes both lists. ASSERT only returns from this call:
    // in a recursive call the caller goes on with its next item, so one wrong submenu does not
    // hide the differences in the others.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size())) << path.toStdString();
    for (size_t i = 0; i < items.size(); ++i) {
        const MENUITEMTEMPLATE& item = items[i];
        QAction* action = actions[static_cast<qsizetype>(i)];
        // The position is built up level by level for the failure messages: "menu/0/2" is the
        // third entry of the first menu.
        const QString where = path + QStringLiteral("/%1").arg(i);
        if (item.mtOption & MF_SEPARATOR) {
            EXPECT_TRUE(action->isSeparator()) << where.toStdString();
            continue;
        }
        // A shortcut label after a tab is the item's shortcut, not its text.
        const QString text = QString::fromStdString(item.mtString);
        // With "Cu&t", a tab and "Ctrl+X", the text is "Cu&t" and the shortcut "Ctrl+X". Without a
        // tab indexOf gives -1, for which left() returns the whole string, and the action must
        // then have no shortcut at all.
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        EXPECT_EQ(action->text(), text.left(tab)) << where.toStdString();
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), tab < 0 ? QString() : text.mid(tab + 1))
            << where.toStdString();
        // Popups are compared by descending into them and carry no command check of their own; a
        // leaf is compared by the command id kept in its action's data. MenuItem below relies on
        // the same id.
        if (item.mtOption & MF_POPUP) {
            ASSERT_NE(action->menu(), nullptr) << where.toStdString();
            // The toolbars item is replaced by the list of panes.
            if (item.popup.size() == 1 && item.popup[0].mtID == ID_VIEW_TOOLBAR)
                continue;
            ExpectMenuMatches(action->menu()->actions(), item.popup, where);
        } else {
            EXPECT_EQ(action->data().toUInt(), item.mtID) << where.toStdString();
        }
    }
}

TEST_F(ShellTest, MenuBarShowsTheMainMenuResource)
{
    const MENUTEMPLATE* menu = FindMenu(IDR_MAINFRAME);
    ASSERT_NE(menu, nullptr);
    ExpectMenuMatches(MenuBar()->actions(), menu->items, QStringLiteral("menu"));
}

// A command id and whether it is expected to be enabled while an untitled document is open.
struct CommandState {
    UINT id;
    bool enabled;
};

TEST_F(ShellTest, MenuCommandsAreGreyedExactlyWhenNobodyOffersThem)
{
    const CommandState table[] = {
        {ID_FILE_NEW, true},        {ID_FILE_OPEN, true},       {ID_FILE_SAVE, false},
        {ID_FILE_SAVE_AS, false},   {ID_FILE_MRU_FILE1, false}, {ID_APP_EXIT, true},
        {ID_EDIT_UNDO, false},      {ID_EDIT_CUT, false},       {ID_EDIT_COPY, false},
        {ID_EDIT_PASTE, false},     {ID_VIEW_STATUS_BAR, true}, {ID_LOOK_VS_2008, true},
        {ID_LOOK_WINDOWS_2000, true}, {ID_CONTROL_ANIMATE, true}, {ID_CONTROL_PATH_WALK, true},
        {ID_APP_ABOUT, true},       {ID_FILE_PRINT, false},     {ID_NEXT_PANE, false},
        {ID_PREV_PANE, false},
    };
    // The recent-file placeholder is greyed only while the list is empty.
    const bool recentFiles = !theApp.GetRecentFileList().empty();
    for (const CommandState& row : table) {
        // The recent-file row is the one entry whose table value is not used: its state depends on
        // whether the list holds files, so the expectation is taken from the list itself.
        const bool expected = row.id == ID_FILE_MRU_FILE1 ? recentFiles : row.enabled;
        // The frame's answer and the state of the shown action are checked separately, since an
        // action could keep an old state although the frame already answers differently. Comparing
        // with FALSE turns the BOOL into a bool for the comparison.
        EXPECT_EQ(Frame()->IsCommandEnabled(row.id) != FALSE, expected) << "command " << row.id;
        EXPECT_EQ(Frame()->GetCommandAction(row.id)->isEnabled(), expected) << "action " << row.id;
    }
}

TEST_F(ShellTest, HighColourToolbarHasTenButtonsInThreeGroups)
{
    // The list below holds for the high-colour icons, so the test stops here if the program runs
    // without them.
    ASSERT_TRUE(theApp.m_highColorIcons);
    // A zero stands for a separator. The twelve entries are therefore ten buttons and two
    // separators, which split them into groups of three, three and four.
    const std::vector<UINT> expected = {ID_FILE_NEW,  ID_FILE_OPEN,  ID_FILE_SAVE,  0,
                                        ID_EDIT_CUT,  ID_EDIT_COPY,  ID_EDIT_PASTE, 0,
                                        ID_FILE_PRINT, ID_APP_ABOUT, ID_CONTROL_ANIMATE, ID_CONTROL_PATH_WALK};
    EXPECT_EQ(Frame()->GetToolBarPane().GetButtonIDs(), expected);

    // The twelve entries, then the customise button.
    const QList<QAction*> actions = Frame()->GetToolBarPane().GetToolBar()->actions();
    ASSERT_EQ(actions.size(), 13);
    EXPECT_EQ(Frame()->GetToolBarPane().GetToolBar()->widgetForAction(actions[12]),
              Frame()->GetToolBarPane().GetCustomizeButton());
    int buttons = 0;
    for (qsizetype i = 0; i < 12; ++i) {
        const UINT id = expected[static_cast<size_t>(i)];
        EXPECT_EQ(actions[i]->isSeparator(), id == 0);
        // A separator has neither command nor icon, so the remaining checks, and the count of
        // buttons, leave it out.
        if (id == 0)
            continue;
        ++buttons;
        EXPECT_EQ(actions[i]->data().toUInt(), id);
        EXPECT_FALSE(actions[i]->icon().isNull()) << id;
        // These five stay grey with an untitled document, matching their rows in the menu command
        // table above; the button and the menu item share one action.
        const bool greyed = id == ID_EDIT_CUT || id == ID_EDIT_COPY || id == ID_EDIT_PASTE ||
                            id == ID_FILE_PRINT || id == ID_FILE_SAVE;
        EXPECT_EQ(actions[i]->isEnabled(), !greyed) << id;
    }
    EXPECT_EQ(buttons, 10);
    EXPECT_EQ(CString(Frame()->GetToolBarPane().GetToolBar()->windowTitle().toStdString()), "Standard");
}

TEST_F(ShellTest, ToolbarCellBackgroundIsTransparent)
{
    QAction* animate = Frame()->GetCommandAction(ID_CONTROL_ANIMATE);
    // Conversion to ARGB32 gives every pixel an alpha channel to read. qRgb() yields a fully
    // opaque value, so the later comparison with green also proves that making the background
    // transparent has left the drawing itself opaque.
    const QImage cell = animate->icon().pixmap(QSize(16, 15)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(cell.isNull());
    // Corner: background, now transparent; row 7 at column 5: the green triangle.
    EXPECT_EQ(qAlpha(cell.pixel(0, 0)), 0);
    EXPECT_EQ(cell.pixel(5, 7), qRgb(0, 255, 0));
}

TEST_F(ShellTest, AnimateAndPathWalkButtonsArePressedWhileOn)
{
    struct Row {
        UINT id;
        // A pointer to member lets the same steps run on both flags of the view.
        bool CKinetropeView::*flag;
    };
    for (const Row& row : {Row{ID_CONTROL_ANIMATE, &CKinetropeView::m_bAnimate},
                           Row{ID_CONTROL_PATH_WALK, &CKinetropeView::m_bPathWalk}}) {
        QAction* action = Frame()->GetCommandAction(row.id);
        // The starting value is read and not assumed, so the test works whichever way the flag is
        // set. The first command must flip it, the second must bring it back, which also leaves
        // the view as it was found.
        const bool before = View()->*row.flag;
        ASSERT_TRUE(Frame()->ExecuteCommand(row.id));
        EXPECT_EQ(View()->*row.flag, !before);
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), !before);
        // The button is the same action: it shows pressed.
        auto* button = qobject_cast<QToolButton*>(Frame()->GetToolBarPane().GetToolBar()->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isChecked(), !before);
        ASSERT_TRUE(Frame()->ExecuteCommand(row.id));
        EXPECT_EQ(View()->*row.flag, before);
        EXPECT_EQ(action->isChecked(), before);
    }
}

// Takes the way of a real user, through mouse events on the toolbar's widget, where the test above
// sends the command directly. Two clicks leave the flag at its first value.
TEST_F(ShellTest, ClickingTheAnimateButtonTogglesTheView)
{
    QAction* action = Frame()->GetCommandAction(ID_CONTROL_ANIMATE);
    QWidget* button = Frame()->GetToolBarPane().GetToolBar()->widgetForAction(action);
    const bool before = View()->m_bAnimate;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(View()->m_bAnimate, !before);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(View()->m_bAnimate, before);
}

TEST_F(ShellTest, LookItemsCarryTheRadioMarkOfTheCurrentLook)
{
    // The look is chosen explicitly first, so the marks checked below do not depend on the look
    // the program started with. Membership of an exclusive action group is what gives an item a
    // radio mark instead of a tick.
    Frame()->ExecuteCommand(ID_LOOK_OFFICE_2003);
    EXPECT_EQ(theApp.m_applicationLook, ID_LOOK_OFFICE_2003);
    for (UINT id : {ID_LOOK_WINDOWS_2000, ID_LOOK_OFFICE_2003, ID_LOOK_VS_2008}) {
        QAction* action = Frame()->GetCommandAction(id);
        EXPECT_TRUE(action->actionGroup() && action->actionGroup()->isExclusive()) << id;
        EXPECT_EQ(action->isChecked(), id == ID_LOOK_OFFICE_2003) << id;
    }
    // The choice must also reach the settings, from which the next start takes it. The default 0
    // is none of the look commands, so a value that was never written cannot pass for a stored
    // one.
    EXPECT_EQ(theApp.GetInt("ApplicationLook", 0), static_cast<int>(ID_LOOK_OFFICE_2003));
    Frame()->ExecuteCommand(ID_LOOK_VS_2008);
    EXPECT_TRUE(Frame()->GetCommandAction(ID_LOOK_VS_2008)->isChecked());
}

using Office2007 = CMFCVisualManagerOffice2007;

// A look the frame is asked for, and what must be current afterwards: the
// visual manager, the Office 2007 style, the docking mode and the look
// applied to the whole program.
struct LookCase {
    UINT id;
    // In the rows for 215 to 218 this differs from the style expected afterwards, so a command
    // that leaves the style alone fails. In the other rows both are equal, which shows that those
    // commands do not touch the style.
    Office2007::Style styleBefore; // the Office 2007 style held beforehand
    CRuntimeClass* manager;
    Office2007::Style style;
    AFX_DOCK_TYPE docking;
    Look look;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe the
// parameter in failure messages, in place of a dump of the struct's bytes.
void PrintTo(const LookCase& c, std::ostream* os)
{
    *os << "look " << c.id;
}

// Test names may hold only letters, digits and underscores and must be unique within the suite.
// The command id meets both: the row for 205 runs as "Id205".
std::string LookCaseName(const testing::TestParamInfo<LookCase>& info)
{
    return "Id" + std::to_string(info.param.id);
}

constexpr auto kBlue = Office2007::Office2007_LunaBlue;
constexpr auto kBlack = Office2007::Office2007_ObsidianBlack;
constexpr auto kAqua = Office2007::Office2007_Aqua;
constexpr auto kSilver = Office2007::Office2007_Silver;

// Every look command, and an id in the command range that names no look:
// the Office 2007 manager in the style it holds.
const LookCase kLookCommands[] = {
    {205, kSilver, RUNTIME_CLASS(CMFCVisualManager), kSilver, DT_IMMEDIATE, Look::Windows2000},
    {206, kBlue, RUNTIME_CLASS(CMFCVisualManagerOfficeXP), kBlue, DT_IMMEDIATE, Look::OfficeXP},
    {207, kBlue, RUNTIME_CLASS(CMFCVisualManagerWindows), kBlue, DT_IMMEDIATE, Look::WindowsXP},
    {208, kAqua, RUNTIME_CLASS(CMFCVisualManagerOffice2003), kAqua, DT_SMART, Look::Office2003},
    {209, kBlue, RUNTIME_CLASS(CMFCVisualManagerVS2005), kBlue, DT_SMART, Look::VisualStudio2005},
    {210, kBlue, RUNTIME_CLASS(CMFCVisualManagerVS2008), kBlue, DT_SMART, Look::VisualStudio2008},
    {215, kBlack, RUNTIME_CLASS(CMFCVisualManagerOffice2007), kBlue, DT_SMART, Look::Office2007Blue},
    {216, kBlue, RUNTIME_CLASS(CMFCVisualManagerOffice2007), kBlack, DT_SMART, Look::Office2007Black},
    {217, kBlue, RUNTIME_CLASS(CMFCVisualManagerOffice2007), kSilver, DT_SMART, Look::Office2007Silver},
    {218, kBlue, RUNTIME_CLASS(CMFCVisualManagerOffice2007), kAqua, DT_SMART, Look::Office2007Aqua},
    {219, kBlue, RUNTIME_CLASS(CMFCVisualManagerWindows7), kBlue, DT_SMART, Look::Windows7},
    {212, kBlack, RUNTIME_CLASS(CMFCVisualManagerOffice2007), kBlack, DT_SMART, Look::Office2007Black},
};

// Checks that the look of c is current, the program shows it and it is stored.
void ExpectLook(const LookCase& c)
{
    // The manager is compared by its runtime class, so the exact class must match; a manager
    // derived from the expected one would fail.
    CMFCVisualManager* current = CMFCVisualManager::GetInstance();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetRuntimeClass(), c.manager);
    EXPECT_EQ(Office2007::GetStyle(), c.style);
    EXPECT_EQ(CDockingManager::GetDockingMode(), c.docking);
    EXPECT_EQ(current->GetLook(), c.look);
    // The manager's own look and the look applied to the whole program are separate states.
    // Checking both catches a switch that installs the manager but leaves the program drawn in the
    // previous look.
    EXPECT_EQ(kinetrope::looks::AppliedApplicationLook(), c.look);
    EXPECT_EQ(theApp.m_applicationLook, c.id);
    EXPECT_EQ(theApp.GetInt("ApplicationLook", 0), static_cast<int>(c.id));
}

// Sets the state a look command starts from.
void PrepareLook(const LookCase& c)
{
    // Every value set here is one that the command must change or deliberately keep. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(Office2007::SetStyle(c.styleBefore));
    // The rows expecting DT_SMART can pass only if the command changes the mode. The rows for 205
    // to 207 expect the mode to be immediate afterwards as well.
    CDockingManager::SetDockingMode(DT_IMMEDIATE);
    // Cleared so that TRUE after the command can come only from the command itself, which is
    // expected of the Windows XP look alone.
    CMFCVisualManagerWindows::m_b3DTabsXPTheme = FALSE;
}

// Combines the fixture with a parameter, so ShellTest::SetUp checks the frame and view before each
// row.
class LookCommandTest : public ShellTest, public testing::WithParamInterface<LookCase> {};

TEST_P(LookCommandTest, ChoosesManagerStyleDockingAndLook)
{
    const LookCase& c = GetParam();
    PrepareLook(c);
    // The id goes in as a window message because the table also holds 212, which no look item
    // offers and which therefore could not be triggered through an action of the menu.
    Frame()->SendMessage(WM_COMMAND, c.id, 0);
    ExpectLook(c);
    // The Windows XP look's tabs.
    EXPECT_EQ(CMFCVisualManagerWindows::m_b3DTabsXPTheme, c.id == ID_LOOK_WINDOWS_XP ? TRUE : FALSE);
}

INSTANTIATE_TEST_SUITE_P(Commands, LookCommandTest, testing::ValuesIn(kLookCommands), LookCaseName);

TEST_F(ShellTest, StoredLookOutsideTheMenuIsOffice2007InItsStyle)
{
    // The id 300 is expected to survive the start unchanged, both in the application object and in
    // the settings, although the look shown is Office 2007. Which of its colours is shown follows
    // from the style held beforehand, here silver.
    const LookCase stored = {300, kSilver, RUNTIME_CLASS(CMFCVisualManagerOffice2007), kSilver, DT_SMART,
                             Look::Office2007Silver};
    // No look command is sent here. The state is prepared in the callable given to Restart(), so
    // what ExpectLook finds must come from the program starting with 300 in its settings.
    ASSERT_NE(Restart([&] {
        PrepareLook(stored);
        theApp.WriteInt("ApplicationLook", 300);
    }), nullptr);
    ExpectLook(stored);
}

TEST_F(ShellTest, StatusBarShowsPromptsAndReady)
{
    CMFCStatusBar& bar = Frame()->GetStatusBarPane();
    // The count is asserted before panes are read by index. Pane 0 carries the messages and panes
    // 1 to 3 the lock indicators, an order the next test relies on too.
    ASSERT_EQ(bar.GetCount(), 4);
    const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar.GetItemID(i), ids[i]);
    EXPECT_EQ(bar.GetPaneText(0), "Ready");

    struct Row {
        UINT id;
        const char* prompt;
        const char* tip;
    };
    const Row rows[] = {
        {ID_FILE_NEW, "Create a new document", "New"},
        {ID_FILE_OPEN, "Open an existing document", "Open"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard", "Cut"},
        {ID_APP_ABOUT, "Display program information, version number and copyright", "About"},
    };
    QToolBar* toolBar = Frame()->GetToolBarPane().GetToolBar();
    for (const Row& row : rows) {
        QAction* action = Frame()->GetCommandAction(row.id);
        EXPECT_EQ(action->toolTip().toStdString(), row.tip);
        // What a button does when the pointer enters it.
        action->showStatusText(toolBar->widgetForAction(action));
        EXPECT_EQ(bar.GetPaneText(0), row.prompt);
        // And when it leaves.
        toolBar->widgetForAction(action)->setStatusTip(QString());
        // An empty status tip means that there is no prompt left to show. Pane 0 must then fall
        // back to "Ready" and not stay blank or keep the last prompt.
        QStatusTipEvent leave{QString()};
        QApplication::sendEvent(toolBar, &leave);
        EXPECT_EQ(bar.GetPaneText(0), "Ready");
    }
}

TEST_F(ShellTest, LockIndicatorsFollowTheLockKeys)
{
    CMFCStatusBar& bar = Frame()->GetStatusBarPane();
    struct Row {
        int pane;
        Qt::Key key;
        const char* text;
    };
    for (const Row& row : {Row{1, Qt::Key_CapsLock, "CAP"}, Row{2, Qt::Key_NumLock, "NUM"},
                           Row{3, Qt::Key_ScrollLock, "SCRL"}}) {
        // Keys come through the window system's path to the frame's window.
        QWindow* window = FrameWidget()->windowHandle();
        ASSERT_NE(window, nullptr);
        // Whether a lock is on at the start is not known, so no fixed order is expected: the text
        // must change with the key, and one of the two texts must be the label. Going from "CAP"
        // to another text passes as well as the reverse.
        const CString before = bar.GetPaneText(row.pane);
        QTest::keyClick(window, row.key);
        const CString after = bar.GetPaneText(row.pane);
        EXPECT_NE(before, after) << row.text;
        EXPECT_TRUE(before == row.text || after == row.text) << row.text;
        // The second press brings the lock back to its first state and shows that the indicator
        // follows in both directions.
        QTest::keyClick(window, row.key);
        EXPECT_EQ(bar.GetPaneText(row.pane), before) << row.text;
    }
}

TEST_F(ShellTest, FileOpenTakesAnyFileWithoutReadingItAndRemembersFour)
{
    QTemporaryDir dir;
    std::vector<QString> paths;
    // Five files are one more than the recent list keeps, so file0.bin, opened first, must drop
    // out.
    for (int i = 0; i < 5; ++i) {
        const QString path = dir.filePath(QStringLiteral("file%1.bin").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length is given because the data starts with a zero byte, which would end a C string
        // at once. The 20 bytes include the literal's closing zero. Repeating them i + 1 times
        // makes files of 20, 40, 60, 80 and 100 bytes, so no two are alike.
        file.write(QByteArray("\x00\xFF not a document \x01", 20).repeated(i + 1));
        file.close();
        paths.push_back(path);
    }
    for (const QString& path : paths) {
        // The content is read before and after opening, which proves that opening a file as a
        // document does not alter it.
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        CDocument* document = theApp.OpenDocumentFile(path.toStdString().c_str());
        ASSERT_NE(document, nullptr) << path.toStdString();
        EXPECT_EQ(document, Frame()->GetActiveDocument());
        const std::string name = QFileInfo(path).fileName().toStdString();
        EXPECT_EQ(Caption(), (name + " - Kinetrope").c_str());
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before);
    }
    const std::vector<CString>& recent = theApp.GetRecentFileList();
    ASSERT_EQ(recent.size(), 4u);
    // The list runs from newest to oldest: entry 0 is paths[4], the file opened last, and entry 3
    // is paths[1].
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(recent[i], QFileInfo(paths[4 - i]).absoluteFilePath().toStdString().c_str());

    // Kept in the settings and read back at the next start.
    QSettings settings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("Kinetrope"));
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(),
              QFileInfo(paths[4]).absoluteFilePath());
    theApp.LoadStdProfileSettings(4);
    EXPECT_EQ(theApp.GetRecentFileList(), recent);

    // The File menu lists them in place of the placeholder, most recent first.
    QMenu* fileMenu = MenuBar()->actions()[0]->menu();
    // popup() returns at once, where exec() would block, so the items can be read while the menu
    // is up.
    fileMenu->popup(QPoint(0, 0));
    QStringList listed;
    for (QAction* action : fileMenu->actions()) {
        // The File menu holds other items too, so the recent files are picked by their id range.
        // An action without data reads as 0 and falls outside it.
        const UINT id = action->data().toUInt();
        if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)
            listed << action->text();
    }
    fileMenu->hide();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 file4.bin"), QStringLiteral("&2 file3.bin"),
                                   QStringLiteral("&3 file2.bin"), QStringLiteral("&4 file1.bin")}));
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(Frame()->GetCommandAction(ID_FILE_MRU_FILE1)->isEnabled());
    // With four files the valid ids are the first one and the three after it; the next id belongs
    // to no file and must be refused.
    EXPECT_TRUE(Frame()->GetCommandAction(ID_FILE_MRU_FILE1 + 3)->isEnabled());
    EXPECT_FALSE(Frame()->IsCommandEnabled(ID_FILE_MRU_FILE1 + 4));

    // File Open starts where the last document came from, not in the
    // working folder (an installed program's may be anywhere).
    const QString lastFolder = QFileInfo(paths[4]).absolutePath();
    // If the working folder were the same folder, a dialog that simply starts there would pass the
    // check below without remembering anything.
    ASSERT_NE(QDir::current().absolutePath(), lastFolder);
    EXPECT_EQ(WithModal([] { Frame()->ExecuteCommand(ID_FILE_OPEN); },
                        [&](QWidget* modal) {
                            auto* dialog = qobject_cast<QFileDialog*>(modal);
                            ASSERT_NE(dialog, nullptr);
                            EXPECT_EQ(dialog->directory().absolutePath(), lastFolder);
                        }),
              1);

    // Goes back to an untitled document while the temporary folder still exists; dir deletes it
    // with its files at the end of the test.
    theApp.OnFileNew();
    EXPECT_EQ(Caption(), "Untitled - Kinetrope");
}

TEST_F(ShellTest, AFileThatCannotBeOpenedIsNamedInTheMessageAndTheProgramGoesOn)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a folder"));
    const QString fifo = dir.filePath(QStringLiteral("a pipe"));
    const QString locked = dir.filePath(QStringLiteral("locked.bin"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The owner may read and write the pipe, so a refusal can come only from its kind and not from
    // its permissions.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    {
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An empty permission set takes away all access. The file is already open at this point,
        // and the block then closes it before the cases run.
        file.setPermissions(QFileDevice::Permissions());
    }
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.bin")), QStringLiteral("No such file or directory")},
        {folder, QStringLiteral("folder")},
        // Opening a FIFO for reading would wait for a writer forever.
        {fifo, QStringLiteral("not a regular file")},
        {locked, QStringLiteral("Permission denied")},
    };
    for (const auto& c : cases) {
        // Adds the path to every failure reported in this round of the loop, since the same checks
        // run for each case.
        SCOPED_TRACE(c.path.toStdString());
        // Whoever may read every file, root above all, cannot be refused one.
        if (c.path == locked && access(locked.toLocal8Bit().constData(), R_OK) == 0)
            continue;
        QStringList messages;
        // The open call runs inside WithModal because the message box would otherwise hold it up
        // with nobody to answer. It must report failure through a null result in addition to the
        // message.
        const int boxes = WithModal([&] { EXPECT_EQ(theApp.OpenDocumentFile(c.path.toStdString().c_str()), nullptr); },
                                    [&](QWidget* modal) {
                                        if (auto* box = qobject_cast<QMessageBox*>(modal))
                                            messages << box->text();
                                    });
        EXPECT_EQ(boxes, 1);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QLatin1Char('"') + c.path + QLatin1Char('"'))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(c.reason)) << messages[0].toStdString();
        EXPECT_NE(Frame(), nullptr) << "the program goes on";
        // A failed open must leave the current document in place, so the caption never takes on
        // the name of the refused file.
        EXPECT_EQ(Caption(), "Untitled - Kinetrope");
    }
}

TEST_F(ShellTest, SaveCommandsAreInertAndLeaveFilesAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("precious.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content that saving would destroy");
    }
    ASSERT_NE(theApp.OpenDocumentFile(path.toStdString().c_str()), nullptr);
    // Both commands must be refused and show no dialog, although the open document has a file name
    // to save to. The handler is empty because only the number of dialogs matters.
    for (UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        const int dialogs = WithModal([&] { EXPECT_FALSE(Frame()->ExecuteCommand(id)); }, [](QWidget*) {});
        EXPECT_EQ(dialogs, 0);
    }
    // The shortcut is another way to the same command, and the file is read back from disk only
    // after both ways have been tried.
    QTest::keyClick(FrameWidget(), Qt::Key_S, Qt::ControlModifier);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("content that saving would destroy"));
    theApp.OnFileNew();
}

TEST_F(ShellTest, AcceleratorsSendTheirCommands)
{
    // Qt hands shortcuts to the active window, so key clicks sent before activation has arrived
    // could go nowhere and fail the test for the wrong reason.
    FrameWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FrameWidget()));

    // Ctrl+O and the file dialog it opens.
    int dialogs = WithModal([] { QTest::keyClick(FrameWidget(), Qt::Key_O, Qt::ControlModifier); },
                            [](QWidget* modal) { EXPECT_NE(qobject_cast<QFileDialog*>(modal), nullptr); });
    EXPECT_EQ(dialogs, 1);
    // The file dialog has taken the activation away, so it is asked for and waited for again
    // before the next shortcut.
    FrameWidget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FrameWidget()));

    // Ctrl+N: a new document after a file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("any.dat"));
    // Opening for writing creates an empty file; the temporary QFile closes it at the end of the
    // statement.
    QFile(path).open(QIODevice::WriteOnly);
    ASSERT_NE(theApp.OpenDocumentFile(path.toStdString().c_str()), nullptr);
    EXPECT_EQ(Caption(), "any.dat - Kinetrope");
    QTest::keyClick(FrameWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Caption(), "Untitled - Kinetrope");

    // Keys of greyed commands do nothing (F6, Ctrl+X, Alt+Backspace).
    const bool animate = View()->m_bAnimate;
    dialogs = WithModal(
        [] {
            QTest::keyClick(FrameWidget(), Qt::Key_F6);
            QTest::keyClick(FrameWidget(), Qt::Key_X, Qt::ControlModifier);
            QTest::keyClick(FrameWidget(), Qt::Key_Backspace, Qt::AltModifier);
        },
        [](QWidget*) {});
    // Three witnesses show that the keys had no effect: no dialog came up, the view's flag is
    // unchanged and the document is still the untitled one.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(View()->m_bAnimate, animate);
    EXPECT_EQ(Caption(), "Untitled - Kinetrope");
}

TEST_F(ShellTest, AboutBoxIsModalWithItsTemplate)
{
    // The checks have to run in the handler, while the box is up. An ASSERT failing there leaves
    // only the handler, and if the handler never ran its checks would be silently absent, which is
    // why the count is checked at the end.
    int seen = WithModal([] { Frame()->ExecuteCommand(ID_APP_ABOUT); }, [](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("About Kinetrope"));
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("Kinetrope, Version 1.0")));
        QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), QStringLiteral("OK"));
        EXPECT_TRUE(buttons[0]->isDefault());
        // The icon static shows the application icon.
        bool icon = false;
        // One label with a picture is enough; the text labels have a null pixmap.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            icon = icon || !label->pixmap().isNull();
        EXPECT_TRUE(icon);
        // Dialog units of the template: 170 x 62, wider than tall.
        EXPECT_GT(dialog->width(), dialog->height() * 2);
    });
    EXPECT_EQ(seen, 1);
}

TEST_F(ShellTest, ClosingTheAboutBoxWithOkChangesNothing)
{
    const bool animate = View()->m_bAnimate;
    const CString caption = Caption();
    // Every push button in the box is clicked; the test above establishes that OK is the only one.
    int seen = WithModal([] { theApp.OnAppAbout(); }, [](QWidget* modal) {
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(View()->m_bAnimate, animate);
    EXPECT_EQ(Caption(), caption);
    // Closing a dialog must neither end the program nor take the frame's place as its main window.
    EXPECT_EQ(theApp.m_pMainWnd, Frame());
}

// Handler for WithModal, shared by the mouse and the keyboard test, so both ways must bring up the
// same menu. Its three entries are expected to be grey, yet to show their shortcuts.
void ExpectGreyedEditPopup(QWidget* modal)
{
    auto* menu = qobject_cast<QMenu*>(modal);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    // The shortcut label of the resource's text is the item's shortcut.
    const char* texts[] = {"Cu&t", "&Copy", "&Paste"};
    const char* keys[] = {"Ctrl+X", "Ctrl+C", "Ctrl+V"};
    const UINT ids[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actions[i]->text().toStdString(), texts[i]);
        EXPECT_EQ(actions[i]->shortcut().toString(QKeySequence::PortableText).toStdString(), keys[i]);
        EXPECT_EQ(actions[i]->data().toUInt(), ids[i]);
        EXPECT_FALSE(actions[i]->isEnabled());
    }
}

TEST_F(ShellTest, RightClickOpensTheEditPopupOnce)
{
    ASSERT_EQ(theApp.GetContextMenuManager()->GetMenuByName("Edit"), IDR_EDIT_POPUP);
    // The counter keeps growing, so only its difference is meaningful. An increase of exactly one
    // rules out a popup shown a second time for the same click.
    const int shownBefore = theApp.GetContextMenuManager()->GetShownCount();
    const int seen = WithModal([] { QTest::mouseClick(ViewWidget(), Qt::RightButton, {}, QPoint(40, 30)); },
                               ExpectGreyedEditPopup);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(theApp.GetContextMenuManager()->GetShownCount(), shownBefore + 1);
}

TEST_F(ShellTest, MenuKeyOpensTheEditPopup)
{
    const int shownBefore = theApp.GetContextMenuManager()->GetShownCount();
    const int seen = WithModal(
        [] {
            // The event is built by hand with the keyboard as its reason. The local and the global
            // position must name the same point, hence the mapping through the view's widget.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10), ViewWidget()->mapToGlobal(QPoint(10, 10)));
            QApplication::sendEvent(ViewWidget(), &event);
        },
        ExpectGreyedEditPopup);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(theApp.GetContextMenuManager()->GetShownCount(), shownBefore + 1);
}

TEST_F(ShellTest, StatusBarCommandHidesAndShowsTheBar)
{
    // isVisibleTo() asks whether the bar would be visible if the main window were, so the answer
    // does not depend on whether the window itself is on screen.
    QStatusBar* bar = Frame()->GetStatusBarPane().GetStatusBar();
    ASSERT_TRUE(bar->isVisibleTo(Frame()->GetMainWindow()));
    EXPECT_TRUE(Frame()->GetCommandAction(ID_VIEW_STATUS_BAR)->isChecked());
    Frame()->ExecuteCommand(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(bar->isVisibleTo(Frame()->GetMainWindow()));
    EXPECT_FALSE(Frame()->GetCommandAction(ID_VIEW_STATUS_BAR)->isChecked());
    // The second command brings the bar back, which checks the other direction and restores the
    // layout.
    Frame()->ExecuteCommand(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(bar->isVisibleTo(Frame()->GetMainWindow()));
}

TEST_F(ShellTest, BarsDockOnEverySideAndFloat)
{
    QMainWindow* window = Frame()->GetMainWindow();
    QToolBar* toolBar = Frame()->GetToolBarPane().GetToolBar();
    // The menu bar's pane is itself a QToolBar that holds the menu bar, so it can go through the
    // same docking checks as the toolbar.
    auto* menuPane = qobject_cast<QToolBar*>(Frame()->GetMenuBarPane().GetWidget());
    ASSERT_NE(menuPane, nullptr);
    for (QToolBar* bar : {menuPane, toolBar}) {
        EXPECT_EQ(window->toolBarArea(bar), Qt::TopToolBarArea);
        EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
        EXPECT_TRUE(bar->isMovable());
        EXPECT_TRUE(bar->isFloatable());
    }
    // The menu bar sits above the toolbar.
    EXPECT_LT(menuPane->geometry().bottom(), toolBar->geometry().top() + 1);
    // Adding a toolbar that the window already holds moves it to the new area, which is how
    // docking elsewhere is tried without dragging. The last call moves it back to the top.
    window->addToolBar(Qt::LeftToolBarArea, toolBar);
    EXPECT_EQ(window->toolBarArea(toolBar), Qt::LeftToolBarArea);
    window->addToolBar(Qt::TopToolBarArea, toolBar);
}

TEST_F(ShellTest, PaneMenuListsTheBarsAndCustomize)
{
    // createPopupMenu() hands the new menu to its caller, so it is deleted at the end of the test.
    QMenu* menu = Frame()->GetMainWindow()->createPopupMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Standard")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Menu Bar")));
    EXPECT_EQ(texts.last(), QStringLiteral("Customize..."));
    delete menu;
}

TEST_F(ShellTest, NonIntegerSettingReadsAsTheDefault)
{
    struct Row {
        QVariant stored;
        int expected;
    };
    // Text counts only if the whole of it is an integer: "12abc" must give the default 210, not
    // 12, and empty text gives 210 too. Numbers kept as text or as integers are both read,
    // negative ones included.
    const Row rows[] = {{QStringLiteral("abc"), 210}, {QStringLiteral("12abc"), 210}, {QStringLiteral(""), 210},
                        {QStringLiteral("219"), 219}, {300, 300},                     {QStringLiteral("-5"), -5}};
    for (const Row& row : rows) {
        {
            // The inner block matters: destroying the QSettings object writes pending changes out
            // before GetInt reads the value. The test also shows that GetInt("Probe") looks under
            // "Workspace/Probe".
            QSettings settings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("Kinetrope"));
            settings.setValue(QStringLiteral("Workspace/Probe"), row.stored);
        }
        EXPECT_EQ(theApp.GetInt("Probe", 210), row.expected) << row.stored.toString().toStdString();
    }
    EXPECT_EQ(theApp.GetInt("NeverWritten", 7), 7);
}

TEST_F(ShellTest, ApplicationObjectSettings)
{
    EXPECT_EQ(theApp.GetAppID(), "Kinetrope.AppID.NoVersion");
    EXPECT_EQ(theApp.m_dwRestartManagerSupportFlags, 0x3Fu);
    // This key and the application name below are the organisation and application names with
    // which other tests open QSettings, so those tests reach the program's own settings only while
    // these two stay as they are.
    EXPECT_EQ(theApp.GetRegistryKey(), "Local AppWizard-Generated Applications");
    EXPECT_EQ(theApp.GetAppName(), "Kinetrope");
    EXPECT_TRUE(theApp.IsResourceSmartUpdate());
    EXPECT_TRUE(theApp.GetTooltipManager()->GetParams(AFX_TOOLTIP_TYPE_TOOLBAR).m_bVislManagerTheme);
    EXPECT_EQ(theApp.GetTooltipManager()->GetToolTipClass(AFX_TOOLTIP_TYPE_DEFAULT), RUNTIME_CLASS(CMFCToolTipCtrl));
}

// The item of the menu bar, at any depth, that sends command id.
QAction* MenuItem(const QList<QAction*>& actions, UINT id)
{
    for (QAction* action : actions) {
        // The search goes depth first and returns the first match. An action that opens a submenu
        // is never returned itself; only its content is searched. Null means that no item sends
        // the command.
        if (action->menu()) {
            if (QAction* found = MenuItem(action->menu()->actions(), id))
                return found;
        } else if (!action->isSeparator() && action->data().toUInt() == id) {
            return action;
        }
    }
    return nullptr;
}

// The window system may make the frame smaller than its minimum (an X server
// without a window manager does), and the layout that the next look switch
// asks for grows it back, deleting the toolbar's overflow menu in the middle
// of the switch. Switching looks under such resizes must keep the program
// whole; the sanitizer build turns any access to a deleted widget into a
// failure, where a plain build crashes only now and then.
TEST_F(ShellTest, LookSwitchesUnderWindowSystemResizesKeepTheProgramDrawing)
{
    // The ten looks of the View menu.
    const UINT looks[] = {ID_LOOK_WINDOWS_2000,     ID_LOOK_OFFICE_XP,         ID_LOOK_WINDOWS_XP,
                          ID_LOOK_OFFICE_2003,      ID_LOOK_VS_2005,           ID_LOOK_VS_2008,
                          ID_LOOK_OFFICE_2007_BLUE, ID_LOOK_OFFICE_2007_BLACK, ID_LOOK_OFFICE_2007_SILVER,
                          ID_LOOK_OFFICE_2007_AQUA};
    const QSize sizes[] = {{2500, 1900}, {1, 1}, {640, 480}};
    // The native window is resized and not the widget, because the case to reproduce is a size
    // imposed from the window system's side.
    QWindow* window = FrameWidget()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QSize before = FrameWidget()->size();
    const UINT lookBefore = theApp.m_applicationLook;
    // Runs on across the cycles. Three sizes and ten looks have no common factor, so after 30
    // switches every look has met every size; the 20 cycles make 60 switches and go through all
    // pairs twice.
    size_t next = 0;
    for (int cycle = 0; cycle < 20; ++cycle) {
        for (const QSize size : sizes) {
            window->resize(size);
            // Delivers the resize before the look is switched. The second call, after the switch,
            // lets the layout and the deletions it has asked for take place before the next round.
            QApplication::processEvents();
            const UINT look = looks[next++ % std::size(looks)];
            // The item is searched for afresh each time and not kept, since a switch may rebuild
            // widgets. Triggering it takes the same way as choosing it from the menu.
            QAction* item = MenuItem(MenuBar()->actions(), look);
            ASSERT_NE(item, nullptr) << "look " << look;
            item->trigger();
            QApplication::processEvents();
            ASSERT_EQ(theApp.m_applicationLook, look) << "cycle " << cycle;
        }
    }

    // The program is whole: the view draws at its size and the loop animates it.
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->RendererError(), "");
    EXPECT_TRUE(View()->m_bRendererReady);
    EXPECT_EQ(theApp.m_pRenderView, View());
    // The drawing area must match the view's present client size; a viewport left over from one of
    // the forced sizes would show here.
    const QSize client = win32::LayerWindow::FromHandle(View()->m_hWnd)->ClientSize();
    EXPECT_EQ(View()->m_viewport.Width, static_cast<float>(client.width()));
    EXPECT_EQ(View()->m_viewport.Height, static_cast<float>(client.height()));

    // Size and look are put back to what they were before the loop.
    FrameWidget()->resize(before);
    Frame()->ExecuteCommand(lookBefore);
    QApplication::processEvents();
}

// Closing the frame ends the program.
TEST_F(ShellTest, ClosingTheFrameEndsTheLoopWithoutTouchingTheView)
{
    // The loop animates the registered view until then.
    ASSERT_EQ(theApp.m_pRenderView, View());
    // Taken beforehand because the counter is compared by its increase: ending the program must
    // add exactly one.
    const int termsBefore = AfxGetOleTermCount();
    // From here on the frame is gone, so the test looks only at theApp and uses none of the
    // helpers that need a frame.
    Frame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    // The loop draws through this pointer, so it must be cleared together with the view; otherwise
    // the Run() below could reach a destroyed object.
    EXPECT_EQ(theApp.m_pRenderView, nullptr);
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(AfxGetOleTermCount(), termsBefore + 1);
}

TEST_F(ShellTest, AMinimisedWindowGetsNoFramesWhileTheLoopRuns)
{
    QWidget* frame = FrameWidget();
    // ViewWidget() gets its widget from LayerWindow::FromHandle, and the cast gives back the type
    // that PresentedFrame() needs.
    auto* view = static_cast<win32::LayerWindow*>(ViewWidget());
    Frame()->ExecuteCommand(ID_CONTROL_ANIMATE);
    // The events are processed before the first key is read, so a frame presented on the way to
    // being minimised is not counted.
    frame->showMinimized();
    QApplication::processEvents();
    // Every frame presented writes the window's image, which changes its key.
    const qint64 before = view->PresentedFrame().cacheKey();
    qint64 after = before;
    // The loop runs as always; closing the frame ends it.
    QTimer::singleShot(400, frame, [&] {
        // The key is read while the view still exists. Closing is posted and not sent, so it is
        // handled only after this callback has returned.
        after = view->PresentedFrame().cacheKey();
        Frame()->PostMessage(WM_CLOSE);
    });
    // Blocks for about 400 milliseconds, until the posted close ends the loop. The variables that
    // the callback captures by reference stay alive all that time.
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(after, before) << "frames rendered while minimised";
}

} // namespace
