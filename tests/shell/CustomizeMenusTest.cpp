// The contents of the menus in customise mode on the real program on the
// offscreen platform: a menu bar's menu opens for customisation when
// clicked while the customisation dialog is open; an item dragged off it is
// gone, dragged within it moves, and a command dropped on the menu bar or
// into a shown menu (the frame's or a context menu) is added and runs its
// command; the item's menu groups and deletes; the Menu page's Reset buttons
// give the resource's menus back; the changes last across a restart of the
// main frame, and damaged saved menus are ignored.

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "platform/mfc/FrameHost.h"
#include "platform/mfc/MenuLayout.h"
#include "platform/mfc/ToolBar.h"
#include "platform/win32/LayerWindow.h"
#include "res/Resource.h"
#include "tests/shell/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment);

const QString kMenuKey = QStringLiteral("Workspace/%1").arg(QLatin1String(kMenuLayoutEntry));
const QString kContextKey = QStringLiteral("Workspace/%1").arg(QLatin1String(kContextMenuLayoutEntry));

std::unique_ptr<QSettings> Settings()
{
    return std::make_unique<QSettings>(QString::fromStdString(theApp.GetRegistryKey().Str()),
                                       QString::fromStdString(theApp.GetAppName().Str()));
}

QWidget* FrameWidget()
{
    return Frame() ? win32::LayerWindow::FromHandle(Frame()->m_hWnd) : nullptr;
}

mfc::FrameHost& Host()
{
    return *Frame()->GetHost();
}

QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// Items as text: commands by id, "-" for a separator, a submenu by its
// text with its items in brackets.
std::string Describe(const std::vector<MENUITEMTEMPLATE>& items)
{
    std::string text;
    for (const MENUITEMTEMPLATE& item : items) {
        if (!text.empty())
            text += ' ';
        if (item.mtOption & MF_POPUP)
            text += Plain(QString::fromStdString(item.mtString)).toStdString() + "[" + Describe(item.popup) + "]";
        else if (item.mtOption & MF_SEPARATOR)
            text += "-";
        else
            text += std::to_string(item.mtID);
    }
    return text;
}

// The commands a menu shows, 0 for a separator.
std::vector<UINT> Commands(const QMenu* menu)
{
    std::vector<UINT> ids;
    for (QAction* action : menu->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
    return ids;
}

// The menu bar's menu titled title (without its mnemonic).
QMenu* BarMenu(const QString& title)
{
    for (QAction* action : Host().MenuBar()->actions())
        if (Plain(action->text()) == title)
            return action->menu();
    return nullptr;
}

std::vector<UINT> BarMenuCommands(const QString& title)
{
    QMenu* menu = BarMenu(title);
    return menu ? Commands(menu) : std::vector<UINT>{999999};
}

// The windows showing menus for customisation.
std::vector<QMenu*> ShownWindows()
{
    std::vector<QMenu*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible() && !menu->isHidden() &&
                                                       (menu->objectName() == QStringLiteral("CustomizeMenuWindow") ||
                                                        menu->objectName() == QStringLiteral("CustomizedContextMenu")))
            shown.push_back(menu);
    return shown;
}

// Clicks the menu bar's item titled title; the window that then shows its
// menu for customisation.
QMenu* OpenBarMenu(const QString& title)
{
    QMenuBar* bar = Host().MenuBar();
    QMenu* menu = BarMenu(title);
    if (!menu)
        return nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
    Settle();
    for (QMenu* window : ShownWindows())
        if (window->objectName() == QStringLiteral("CustomizeMenuWindow") &&
            window->geometry().topLeft() ==
                bar->mapToGlobal(bar->actionGeometry(BarMenu(title)->menuAction()).bottomLeft()))
            return window;
    return nullptr;
}

QAction* ItemOf(QMenu* window, UINT nID)
{
    for (QAction* action : window->actions())
        if (!action->isSeparator() && action->data().toUInt() == nID)
            return action;
    return nullptr;
}

QPoint ItemCentre(QMenu* window, UINT nID)
{
    QAction* action = ItemOf(window, nID);
    return action ? window->actionGeometry(action).center() : QPoint(-1, -1);
}

// A plain drag from local point `from` of source to global point `to`.
void Drag(QWidget* source, QPoint from, QPoint to)
{
    QTest::mousePress(source, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(source, source->mapFromGlobal(to));
    QTest::mouseRelease(source, Qt::LeftButton, Qt::NoModifier, source->mapFromGlobal(to));
    Settle();
}

// Drops command nID, as the Commands page sends it, on target at local
// point `at`; whether the drop was taken.
bool DropCommand(QWidget* target, QPoint at, UINT nID)
{
    QMimeData mime;
    mime.setData(kToolBarCommandMimeType, QByteArray::number(nID));
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    Settle();
    return drop.isAccepted();
}

// Chooses the item of menu whose text, without its mnemonic, is text.
bool Choose(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (Plain(action->text()) == text && action->isEnabled()) {
            action->trigger();
            menu->close();
            Settle();
            return true;
        }
    menu->close();
    Settle();
    return false;
}

// Answers the first message box that action opens with button.
int AnswerMessageBox(const std::function<void()>& action, QMessageBox::StandardButton button)
{
    int seen = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++seen;
        box->button(button)->click();
    });
    timer.start();
    action();
    timer.stop();
    return seen;
}

// Runs action and closes the About box it opens; whether it opened.
bool OpensAbout(const std::function<void()>& action)
{
    QString title;
    const int seen = WithModal(action, [&title](QWidget* modal) { title = modal->windowTitle(); });
    return seen == 1 && title == QStringLiteral("About Kinetrope");
}

QDialog* OpenDialogAt(const QString& page)
{
    Frame()->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS, 0);
    Settle();
    QDialog* dialog = CustomizeDialog();
    auto* tabs = dialog ? dialog->findChild<QTabWidget*>(QStringLiteral("Pages")) : nullptr;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->tabText(i) == page)
            tabs->setCurrentIndex(i);
    return dialog;
}

// Shows the "Edit" context menu from the Menu page for customisation.
QMenu* ShowEditContextMenu(QDialog* dialog)
{
    auto* menus = dialog->findChild<QComboBox*>(QStringLiteral("ContextMenus"));
    if (!menus)
        return nullptr;
    const int edit = menus->findText(QStringLiteral("Edit"));
    menus->setCurrentIndex(edit);
    emit menus->activated(edit);
    Settle();
    for (QMenu* window : ShownWindows())
        if (window->objectName() == QStringLiteral("CustomizedContextMenu"))
            return window;
    return nullptr;
}

std::vector<UINT> EditContextCommands()
{
    return theApp.GetContextMenuManager()->GetMenuCommands(IDR_EDIT_POPUP);
}

const std::vector<UINT> kEditContext = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};

class CustomizeMenusTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Frame(), nullptr);
        ResetAll();
    }
    void TearDown() override { ResetAll(); }

    static void ResetAll()
    {
        if (QDialog* dialog = CustomizeDialog())
            dialog->close();
        Settle();
        if (!Frame())
            return;
        Frame()->ResetMenu();
        theApp.GetContextMenuManager()->ResetMenu(IDR_EDIT_POPUP);
        theApp.GetKeyboardManager()->ResetAll();
        Settle();
    }
};

TEST_F(CustomizeMenusTest, MenuOpensForCustomisationOnlyInCustomiseMode)
{
    QMenuBar* bar = Host().MenuBar();
    QMenu* control = BarMenu(QStringLiteral("Control"));
    ASSERT_NE(control, nullptr);
    ASSERT_FALSE(CMFCToolBar::IsCustomizeMode());
    // Without the dialog a click opens the menu itself, which runs commands.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(control->menuAction()).center());
    Settle();
    EXPECT_TRUE(ShownWindows().empty());
    EXPECT_EQ(QApplication::activePopupWidget(), control);
    control->close();
    Settle();

    ASSERT_NE(OpenDialogAt(QStringLiteral("Commands")), nullptr);
    QMenu* window = OpenBarMenu(QStringLiteral("Control"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Commands(window), (std::vector<UINT>{ID_CONTROL_ANIMATE, ID_CONTROL_PATH_WALK}));
    // A click on an item selects it; it runs nothing.
    const bool animationsBefore = Frame()->GetCommandAction(ID_CONTROL_ANIMATE)->isChecked();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, ItemCentre(window, ID_CONTROL_ANIMATE));
    Settle();
    EXPECT_EQ(Frame()->GetCommandAction(ID_CONTROL_ANIMATE)->isChecked(), animationsBefore);
    // Another menu opened closes the first; closing the dialog closes all.
    QMenu* help = OpenBarMenu(QStringLiteral("Help"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(ShownWindows(), std::vector<QMenu*>{help});
    CustomizeDialog()->close();
    Settle();
    EXPECT_TRUE(ShownWindows().empty());
}

TEST_F(CustomizeMenusTest, ItemDraggedOffAMenuIsGoneAndStaysGoneAfterARestart)
{
    ASSERT_NE(OpenDialogAt(QStringLiteral("Commands")), nullptr);
    QMenu* window = OpenBarMenu(QStringLiteral("Control"));
    ASSERT_NE(window, nullptr);
    Drag(window, ItemCentre(window, ID_CONTROL_PATH_WALK), FrameWidget()->mapToGlobal(FrameWidget()->rect().center()));
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")), std::vector<UINT>{ID_CONTROL_ANIMATE});
    EXPECT_EQ(Commands(window), std::vector<UINT>{ID_CONTROL_ANIMATE});
    EXPECT_TRUE(Settings()->contains(kMenuKey));
    CustomizeDialog()->close();
    Settle();

    CMainFrame* frame = Restart();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")), std::vector<UINT>{ID_CONTROL_ANIMATE});
    EXPECT_TRUE(frame->IsMenuChanged());
    // The rest of the menu is as the resource has it.
    std::vector<MENUITEMTEMPLATE> expected = Host().DefaultMenuItems();
    expected[3].popup.pop_back();
    EXPECT_EQ(Describe(Host().MenuItems()), Describe(expected));
}

// An item dragged within the menus moves there, as the same command: its
// name stays its text, its key (one assigned on the Keyboard page too) its
// shortcut.
TEST_F(CustomizeMenusTest, MovedItemKeepsItsNameAndKeys)
{
    ASSERT_TRUE(theApp.GetKeyboardManager()->AssignKey(ACCEL{FVIRTKEY | FCONTROL, 'K', 0}, ID_CONTROL_PATH_WALK));
    ASSERT_NE(OpenDialogAt(QStringLiteral("Commands")), nullptr);
    QMenu* control = OpenBarMenu(QStringLiteral("Control"));
    ASSERT_NE(control, nullptr);
    const QRect animate = control->actionGeometry(ItemOf(control, ID_CONTROL_ANIMATE));
    Drag(control, ItemCentre(control, ID_CONTROL_PATH_WALK), control->mapToGlobal(animate.topLeft() + QPoint(8, 2)));
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")),
              (std::vector<UINT>{ID_CONTROL_PATH_WALK, ID_CONTROL_ANIMATE}));

    // Paste, dragged from the Edit menu into the Control menu, leaves Edit.
    QMenu* edit = OpenBarMenu(QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    const QPoint paste = ItemCentre(edit, ID_EDIT_PASTE);
    QMenu* shownControl = nullptr;
    // The Control window closed when Edit opened: dragging over its title
    // opens it again, and the item lands in it.
    QMenuBar* bar = Host().MenuBar();
    QTest::mousePress(edit, Qt::LeftButton, Qt::NoModifier, paste);
    const QPoint title = bar->mapToGlobal(bar->actionGeometry(BarMenu(QStringLiteral("Control"))->menuAction()).center());
    QTest::mouseMove(edit, edit->mapFromGlobal(title));
    Settle();
    for (QMenu* window : ShownWindows())
        if (window != edit)
            shownControl = window;
    ASSERT_NE(shownControl, nullptr);
    const QPoint end = shownControl->mapToGlobal(shownControl->rect().bottomLeft() + QPoint(8, -3));
    QTest::mouseMove(edit, edit->mapFromGlobal(end));
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, edit->mapFromGlobal(end));
    Settle();
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")),
              (std::vector<UINT>{ID_CONTROL_PATH_WALK, ID_CONTROL_ANIMATE, ID_EDIT_PASTE}));
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Edit")), (std::vector<UINT>{ID_EDIT_UNDO, 0, ID_EDIT_CUT, ID_EDIT_COPY}));

    struct Case {
        UINT nID;
        const char* text;
        const char* key;
    };
    for (const Case& c : {Case{ID_CONTROL_PATH_WALK, "Path Walk", "Ctrl+K"}, Case{ID_EDIT_PASTE, "Paste", "Ctrl+V"}}) {
        QAction* item = ItemOf(BarMenu(QStringLiteral("Control")), c.nID);
        ASSERT_NE(item, nullptr) << c.text;
        EXPECT_EQ(Plain(item->text()), QString::fromLatin1(c.text));
        EXPECT_EQ(item->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(c.key));
    }
}

// While an item is dragged, a thin bar in the look's text colour shows
// where it would land: here along the top edge of Animate, before which
// Path Walk then lands.
TEST_F(CustomizeMenusTest, DraggedItemShowsWhereItWouldLand)
{
    ASSERT_NE(OpenDialogAt(QStringLiteral("Commands")), nullptr);
    QMenu* window = OpenBarMenu(QStringLiteral("Control"));
    ASSERT_NE(window, nullptr);
    const QRect animate = window->actionGeometry(ItemOf(window, ID_CONTROL_ANIMATE));
    const QColor text = window->palette().color(QPalette::WindowText);
    // The largest share of a row along Animate's top edge in the text colour.
    auto marked = [&] {
        const QImage image = window->grab().toImage();
        const qreal ratio = window->devicePixelRatioF();
        double most = 0;
        for (int y = animate.top(); y <= animate.top() + 2; ++y) {
            int hits = 0, total = 0;
            for (int x = animate.left() + 6; x < animate.right() - 6; ++x, ++total)
                if (image.pixelColor(QPointF(x * ratio, y * ratio).toPoint()) == text)
                    ++hits;
            most = std::max(most, static_cast<double>(hits) / total);
        }
        return most;
    };
    EXPECT_LT(marked(), 0.5);
    const QPoint over = animate.topLeft() + QPoint(10, 3);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, ItemCentre(window, ID_CONTROL_PATH_WALK));
    QTest::mouseMove(window, over);
    Settle();
    EXPECT_GT(marked(), 0.9);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, over);
    Settle();
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")),
              (std::vector<UINT>{ID_CONTROL_PATH_WALK, ID_CONTROL_ANIMATE}));
}

// A command dropped on a menu, as the Commands page drags it, is added where
// it lands, runs its command, and is there again after a restart.
TEST_F(CustomizeMenusTest, DroppedCommandAppearsAndRunsItsCommand)
{
    QDialog* dialog = OpenDialogAt(QStringLiteral("Menu"));
    ASSERT_NE(dialog, nullptr);
    QMenu* control = OpenBarMenu(QStringLiteral("Control"));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(DropCommand(control, control->rect().bottomLeft() + QPoint(8, -2), ID_APP_ABOUT));
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")),
              (std::vector<UINT>{ID_CONTROL_ANIMATE, ID_CONTROL_PATH_WALK, ID_APP_ABOUT}));
    // Dropped at the menu bar's far end, a command is an item of the bar.
    QMenuBar* bar = Host().MenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(DropCommand(bar, QPoint(bar->width() - 4, bar->height() / 2), ID_FILE_NEW));
    ASSERT_FALSE(Host().MenuItems().empty());
    EXPECT_EQ(Host().MenuItems().back().mtID, UINT{ID_FILE_NEW});
    // The Edit context menu takes one of the frame's commands too.
    QMenu* context = ShowEditContextMenu(dialog);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(DropCommand(context, ItemCentre(context, ID_EDIT_CUT) - QPoint(0, 4), ID_APP_ABOUT));
    EXPECT_EQ(EditContextCommands(), (std::vector<UINT>{ID_APP_ABOUT, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}));
    EXPECT_EQ(Commands(context), EditContextCommands());
    // Something else dropped is refused.
    QMimeData text;
    text.setText(QStringLiteral("57600"));
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &enter);
    EXPECT_FALSE(enter.isAccepted());
    dialog->close();
    Settle();
    // The context menu's added item runs its command, which the view does
    // not handle, from the view's context menu.
    CWnd* view = Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    bool chose = false;
    QString opened;
    QTimer chooser;
    chooser.setInterval(20);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()); popup && !chose) {
            for (QAction* action : popup->actions())
                if (action->data().toUInt() == ID_APP_ABOUT && action->isEnabled()) {
                    chose = true;
                    popup->setActiveAction(action);
                    QTest::keyClick(popup, Qt::Key_Return);
                    return;
                }
            popup->close();
        } else if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            opened = modal->windowTitle();
            modal->reject();
        }
    });
    chooser.start();
    const QPoint at = FrameWidget()->mapToGlobal(FrameWidget()->rect().center());
    EXPECT_TRUE(theApp.GetContextMenuManager()->ShowPopupMenu(IDR_EDIT_POPUP, at.x(), at.y(), view, TRUE, FALSE));
    Settle();
    chooser.stop();
    EXPECT_TRUE(chose);
    EXPECT_EQ(opened, QStringLiteral("About Kinetrope"));

    CMainFrame* frame = Restart();
    ASSERT_NE(frame, nullptr);
    QMenu* menu = BarMenu(QStringLiteral("Control"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Commands(menu), (std::vector<UINT>{ID_CONTROL_ANIMATE, ID_CONTROL_PATH_WALK, ID_APP_ABOUT}));
    EXPECT_EQ(Host().MenuItems().back().mtID, UINT{ID_FILE_NEW});
    EXPECT_EQ(EditContextCommands(), (std::vector<UINT>{ID_APP_ABOUT, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}));

    // The menu bar's added item runs its command.
    QAction* about = ItemOf(menu, ID_APP_ABOUT);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(Plain(about->text()), QStringLiteral("About Kinetrope..."));
    EXPECT_TRUE(OpensAbout([&] { about->trigger(); }));
}

// A right-click on an item in customise mode opens its menu: Start Group
// puts a separator before it (and takes it away again), Delete removes it.
TEST_F(CustomizeMenusTest, ItemMenuStartsGroupsAndDeletes)
{
    ASSERT_NE(OpenDialogAt(QStringLiteral("Commands")), nullptr);
    QMenu* window = OpenBarMenu(QStringLiteral("Control"));
    ASSERT_NE(window, nullptr);
    auto rightClick = [&](UINT nID) {
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, ItemCentre(window, nID));
        Settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->objectName() == QStringLiteral("MenuItemMenu") ? menu : nullptr;
    };
    QMenu* menu = rightClick(ID_CONTROL_PATH_WALK);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(Choose(menu, QStringLiteral("Start Group")));
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")), (std::vector<UINT>{ID_CONTROL_ANIMATE, 0, ID_CONTROL_PATH_WALK}));
    // The first item starts no group; the menu's items are shown again.
    menu = rightClick(ID_CONTROL_ANIMATE);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Choose(menu, QStringLiteral("Start Group")));
    menu = rightClick(ID_CONTROL_PATH_WALK);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(Choose(menu, QStringLiteral("Start Group")));
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")), (std::vector<UINT>{ID_CONTROL_ANIMATE, ID_CONTROL_PATH_WALK}));
    menu = rightClick(ID_CONTROL_ANIMATE);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(Choose(menu, QStringLiteral("Delete")));
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")), std::vector<UINT>{ID_CONTROL_PATH_WALK});
    // A changed submenu goes back to its resource's items from its item on
    // the menu bar.
    QMenuBar* bar = Host().MenuBar();
    QTest::mouseClick(bar, Qt::RightButton, Qt::NoModifier,
                      bar->actionGeometry(BarMenu(QStringLiteral("Control"))->menuAction()).center());
    Settle();
    auto* barItemMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(barItemMenu, nullptr);
    ASSERT_TRUE(Choose(barItemMenu, QStringLiteral("Reset to Default")));
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")), (std::vector<UINT>{ID_CONTROL_ANIMATE, ID_CONTROL_PATH_WALK}));
}

// The Menu page's Reset buttons, once confirmed, give the menu bar and the
// context menu their resource's items again and forget the saved ones.
TEST_F(CustomizeMenusTest, ResetOnTheMenuPageRestoresTheDefaults)
{
    QDialog* dialog = OpenDialogAt(QStringLiteral("Menu"));
    ASSERT_NE(dialog, nullptr);
    QMenu* control = OpenBarMenu(QStringLiteral("Control"));
    ASSERT_NE(control, nullptr);
    Drag(control, ItemCentre(control, ID_CONTROL_ANIMATE), FrameWidget()->mapToGlobal(FrameWidget()->rect().center()));
    QMenu* context = ShowEditContextMenu(dialog);
    ASSERT_NE(context, nullptr);
    Drag(context, ItemCentre(context, ID_EDIT_COPY), FrameWidget()->mapToGlobal(FrameWidget()->rect().center()));
    ASSERT_EQ(EditContextCommands(), (std::vector<UINT>{ID_EDIT_CUT, ID_EDIT_PASTE}));
    ASSERT_TRUE(Settings()->contains(kMenuKey));
    ASSERT_TRUE(Settings()->contains(kContextKey));

    auto* resetFrame = dialog->findChild<QPushButton*>(QStringLiteral("ResetFrameMenu"));
    auto* resetContext = dialog->findChild<QPushButton*>(QStringLiteral("ResetContextMenu"));
    ASSERT_TRUE(resetFrame && resetContext);
    // "No" keeps the changes.
    EXPECT_EQ(AnswerMessageBox([&] { QTest::mouseClick(resetFrame, Qt::LeftButton); }, QMessageBox::No), 1);
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")), std::vector<UINT>{ID_CONTROL_PATH_WALK});
    EXPECT_EQ(AnswerMessageBox([&] { QTest::mouseClick(resetFrame, Qt::LeftButton); }, QMessageBox::Yes), 1);
    EXPECT_EQ(Describe(Host().MenuItems()), Describe(Host().DefaultMenuItems()));
    EXPECT_EQ(BarMenuCommands(QStringLiteral("Control")),
              (std::vector<UINT>{ID_CONTROL_ANIMATE, ID_CONTROL_PATH_WALK}));
    EXPECT_FALSE(Frame()->IsMenuChanged());
    EXPECT_FALSE(Settings()->contains(kMenuKey));
    // The context menu is still changed until its own Reset.
    EXPECT_EQ(EditContextCommands(), (std::vector<UINT>{ID_EDIT_CUT, ID_EDIT_PASTE}));
    ASSERT_TRUE(resetContext->isEnabled());
    EXPECT_EQ(AnswerMessageBox([&] { QTest::mouseClick(resetContext, Qt::LeftButton); }, QMessageBox::Yes), 1);
    EXPECT_EQ(EditContextCommands(), kEditContext);
    EXPECT_FALSE(Settings()->contains(kContextKey));
    // The shown context menu shows the items it got back.
    std::vector<QMenu*> shown = ShownWindows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Commands(shown[0]), kEditContext);
}

struct SavedMenus {
    const char* what;
    std::function<QByteArray()> bytes;
    bool damaged;
};

void PrintTo(const SavedMenus& c, std::ostream* os)
{
    *os << c.what;
}

QByteArray Bytes(const MenuLayout& layout)
{
    const std::vector<BYTE> bytes = EncodeMenuLayout(layout);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A layout of both menus with one command that no menu of the program has.
MenuLayout WithUnknownCommand(UINT menuId)
{
    MenuLayout layout;
    layout.menus[menuId] = {MENUITEMTEMPLATE{MF_STRING, ID_EDIT_CUT, {}, {}}, MENUITEMTEMPLATE{MF_STRING, 4242, {}, {}}};
    return layout;
}

class DamagedMenusTest : public CustomizeMenusTest, public testing::WithParamInterface<SavedMenus> {};

// Saved menus that cannot be shown whole are not shown at all: the program
// starts with the resource's menus, says once that a saved layout was
// damaged, and keeps the damaged value until the user changes a menu.
TEST_P(DamagedMenusTest, ProgramStartsWithTheDefaults)
{
    const SavedMenus& c = GetParam();
    const QByteArray bytes = c.bytes();
    CMainFrame* frame = nullptr;
    QStringList told;
    WithModal(
        [&] {
            frame = Restart([&] {
                auto settings = Settings();
                settings->setValue(kMenuKey, bytes);
                settings->setValue(kContextKey, bytes);
                settings->sync();
            });
            Settle();
        },
        [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                told << box->text();
        });
    ASSERT_NE(frame, nullptr) << c.what;
    EXPECT_EQ(Describe(Host().MenuItems()), Describe(Host().DefaultMenuItems())) << c.what;
    EXPECT_FALSE(frame->IsMenuChanged()) << c.what;
    EXPECT_EQ(EditContextCommands(), kEditContext) << c.what;
    EXPECT_LE(told.size(), c.damaged ? 1 : 0) << c.what;
    for (const QString& text : told)
        EXPECT_TRUE(text.contains(QStringLiteral("is damaged"))) << text.toStdString();
    EXPECT_EQ(Settings()->value(kMenuKey).toByteArray(), bytes) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Saved, DamagedMenusTest,
    testing::Values(
        SavedMenus{"garbage", [] { return QByteArray("not a menu at all"); }, true},
        SavedMenus{"truncated",
                   [] {
                       MenuLayout layout;
                       layout.menus[IDR_MAINFRAME] = {MENUITEMTEMPLATE{MF_STRING, ID_FILE_NEW, {}, {}}};
                       return Bytes(layout).chopped(2);
                   },
                   true},
        SavedMenus{"huge_count",
                   [] {
                       // The tag, the version, one menu, its id and an item
                       // count of 65535 with a few bytes behind it.
                       QByteArray bytes("KMNL\x01\x00\x01", 7);
                       bytes += QByteArray("\x80\x00\x00\x00\xFF\xFF", 6);
                       bytes += QByteArray(64, '\x02');
                       return bytes;
                   },
                   true},
        SavedMenus{"deep_submenus",
                   [] {
                       // Submenus in submenus, 40 deep: deeper than any
                       // menu the program writes.
                       QByteArray deeper("KMNL\x01\x00\x01", 7);
                       deeper += QByteArray("\x80\x00\x00\x00", 4);
                       for (int i = 0; i < 40; ++i)
                           deeper += QByteArray("\x01\x00\x02\x01x", 5);
                       deeper += QByteArray("\x00\x00", 2);
                       return deeper;
                   },
                   true},
        SavedMenus{"unknown_command", [] { return Bytes(WithUnknownCommand(IDR_MAINFRAME)); }, true},
        SavedMenus{"other_version", [] { return QByteArray("KMNL\x07\x00\x00", 7); }, false}),
    [](const testing::TestParamInfo<SavedMenus>& param) { return std::string(param.param.what); });

} // namespace
