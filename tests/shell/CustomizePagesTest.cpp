// The customisation dialog's Keyboard and Menu pages on the real program on
// the offscreen platform: a key assigned on the Keyboard page sends its
// command in the main window at once and after a restart of the main frame;
// the Menu page shows the registered context menus and sets the menu
// animation and the shadow every popup menu casts.

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "platform/mfc/FrameHost.h"
#include "platform/mfc/MenuBar.h"
#include "platform/mfc/MenuShadow.h"
#include "platform/mfc/PopupMenu.h"
#include "platform/win32/LayerWindow.h"
#include "platform/win32/Resources.h"
#include "res/Resource.h"
#include "tests/shell/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment);

QWidget* FrameWidget()
{
    return Frame() ? win32::LayerWindow::FromHandle(Frame()->m_hWnd) : nullptr;
}

CKeyboardManager& Keyboard()
{
    return *theApp.GetKeyboardManager();
}

ACCEL Key(BYTE modifiers, WORD vk)
{
    return ACCEL{static_cast<BYTE>(FVIRTKEY | modifiers), vk, 0};
}

std::vector<WORD> KeysOf(UINT nID)
{
    std::vector<WORD> keys;
    for (const ACCEL& accel : Keyboard().GetKeys(nID))
        keys.push_back(static_cast<WORD>(accel.key | (accel.fVirt << 8)));
    return keys;
}

// The key a command's menu item shows (its shortcut, not part of its name).
QString MenuKey(UINT nID)
{
    QAction* action = Frame()->GetCommandAction(nID);
    return action ? action->shortcut().toString(QKeySequence::PortableText) : QString();
}

WORD Packed(BYTE modifiers, WORD vk)
{
    return static_cast<WORD>(vk | ((FVIRTKEY | modifiers) << 8));
}

QDialog* OpenDialogAt(const QString& page)
{
    Frame()->SendMessage(WM_COMMAND, ID_CUSTOMIZE_TOOLBARS, 0);
    Settle();
    QDialog* dialog = CustomizeDialog();
    if (!dialog)
        return nullptr;
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("Pages"));
    for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->tabText(i) == page)
            tabs->setCurrentIndex(i);
    return dialog;
}

void CloseDialog()
{
    if (QDialog* dialog = CustomizeDialog())
        dialog->close();
    Settle();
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

class CustomizePagesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(Frame(), nullptr); }
    void TearDown() override
    {
        CloseDialog();
        if (!Frame())
            return;
        Keyboard().ResetAll();
        CMFCMenuBar::EnableMenuShadows(TRUE);
        CMFCPopupMenu::SetAnimationType(CMFCPopupMenu::NO_ANIMATION);
        Settle();
    }
};

// The Keyboard page's controls while it is shown.
struct KeyboardPage {
    explicit KeyboardPage(QDialog* dialog)
        : categories(dialog->findChild<QComboBox*>(QStringLiteral("KeyCategories"))),
          commands(dialog->findChild<QListWidget*>(QStringLiteral("KeyCommands"))),
          keys(dialog->findChild<QListWidget*>(QStringLiteral("CurrentKeys"))),
          recorder(dialog->findChild<QLineEdit*>(QStringLiteral("NewKey"))),
          assignedTo(dialog->findChild<QLabel*>(QStringLiteral("AssignedTo"))),
          assign(dialog->findChild<QPushButton*>(QStringLiteral("Assign"))),
          remove(dialog->findChild<QPushButton*>(QStringLiteral("Remove"))),
          resetAll(dialog->findChild<QPushButton*>(QStringLiteral("ResetAll")))
    {
    }
    bool Whole() const { return categories && commands && keys && recorder && assignedTo && assign && remove && resetAll; }

    // Chooses the command nID in whichever category holds it.
    bool Choose(UINT nID)
    {
        for (int c = 0; c < categories->count(); ++c) {
            categories->setCurrentIndex(c);
            for (int i = 0; i < commands->count(); ++i)
                if (commands->item(i)->data(Qt::UserRole).toUInt() == nID) {
                    commands->setCurrentRow(i);
                    return true;
                }
        }
        return false;
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        recorder->setFocus();
        QTest::keyClick(recorder, key, modifiers);
    }
    QStringList Keys() const
    {
        QStringList texts;
        for (int i = 0; i < keys->count(); ++i)
            texts << keys->item(i)->text();
        return texts;
    }

    QComboBox* categories;
    QListWidget* commands;
    QListWidget* keys;
    QLineEdit* recorder;
    QLabel* assignedTo;
    QPushButton* assign;
    QPushButton* remove;
    QPushButton* resetAll;
};

TEST_F(CustomizePagesTest, KeyboardPageListsTheMenusCommandsAndTheirKeys)
{
    QDialog* dialog = OpenDialogAt(QStringLiteral("Keyboard"));
    ASSERT_NE(dialog, nullptr);
    KeyboardPage page(dialog);
    ASSERT_TRUE(page.Whole());
    QStringList categories;
    for (int i = 0; i < page.categories->count(); ++i)
        categories << page.categories->itemText(i);
    QStringList menus;
    for (QAction* action : Frame()->GetHost()->MenuBar()->actions())
        menus << action->text().remove(QLatin1Char('&'));
    EXPECT_EQ(categories, menus);

    struct Case {
        UINT nID;
        QStringList keys;
    };
    const Case cases[] = {{ID_FILE_NEW, {"Ctrl+N"}},
                          {ID_EDIT_UNDO, {"Ctrl+Z", "Alt+Backspace"}},
                          {ID_EDIT_PASTE, {"Ctrl+V", "Shift+Ins"}},
                          {ID_CONTROL_ANIMATE, {}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(page.Choose(c.nID)) << c.nID;
        EXPECT_EQ(page.Keys(), c.keys) << c.nID;
        EXPECT_EQ(page.remove->isEnabled(), !c.keys.isEmpty()) << c.nID;
    }
    // Keys that are taken say by what; a key of its own command cannot be
    // assigned again.
    ASSERT_TRUE(page.Choose(ID_FILE_NEW));
    page.Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(page.recorder->text(), QStringLiteral("Ctrl+N"));
    EXPECT_EQ(page.assignedTo->text(), QStringLiteral("Assigned to: New"));
    EXPECT_FALSE(page.assign->isEnabled());
    page.Press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page.recorder->text(), QStringLiteral("Ctrl+Shift+K"));
    EXPECT_EQ(page.assignedTo->text(), QStringLiteral("Assigned to: [Unassigned]"));
    EXPECT_TRUE(page.assign->isEnabled());
}

// A key assigned on the page sends its command in the main window at once,
// shows in the menu, and does so again after a restart of the main frame;
// the program's own keys stay.
TEST_F(CustomizePagesTest, AssignedKeyWorksAtOnceAndAfterARestart)
{
    QDialog* dialog = OpenDialogAt(QStringLiteral("Keyboard"));
    ASSERT_NE(dialog, nullptr);
    KeyboardPage page(dialog);
    ASSERT_TRUE(page.Whole());
    ASSERT_TRUE(page.Choose(ID_APP_ABOUT));
    EXPECT_TRUE(page.Keys().isEmpty());
    page.Press(Qt::Key_K, Qt::ControlModifier);
    QTest::mouseClick(page.assign, Qt::LeftButton);
    EXPECT_EQ(page.Keys(), QStringList{QStringLiteral("Ctrl+K")});
    EXPECT_TRUE(page.recorder->text().isEmpty());
    CloseDialog();

    // The About box is the one modal window Ctrl+K opens.
    auto pressOpensAbout = [] {
        FrameWidget()->activateWindow();
        if (!QTest::qWaitForWindowActive(FrameWidget()))
            return false;
        QString title;
        const int seen = WithModal([] { QTest::keyClick(FrameWidget(), Qt::Key_K, Qt::ControlModifier); },
                                   [&title](QWidget* modal) { title = modal->windowTitle(); });
        return seen == 1 && title == QStringLiteral("About Kinetrope");
    };
    EXPECT_TRUE(pressOpensAbout());
    EXPECT_EQ(MenuKey(ID_APP_ABOUT), QStringLiteral("Ctrl+K"));

    CMainFrame* frame = Restart();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(KeysOf(ID_APP_ABOUT), std::vector<WORD>{Packed(FCONTROL, 'K')});
    EXPECT_TRUE(pressOpensAbout());
    EXPECT_EQ(MenuKey(ID_APP_ABOUT), QStringLiteral("Ctrl+K"));
    // The program's own keys are still there.
    EXPECT_EQ(KeysOf(ID_FILE_NEW), std::vector<WORD>{Packed(FCONTROL, 'N')});
    EXPECT_EQ(KeysOf(ID_EDIT_UNDO), (std::vector<WORD>{Packed(FCONTROL, 'Z'), Packed(FALT, VK_BACK)}));
    EXPECT_EQ(Keyboard().GetTable().size(), FindAccelerators(IDR_MAINFRAME)->size() + 1);
}

// A key moved to another command leaves the one it sent; Remove takes a key
// away; Reset All, once confirmed, brings the program's keys back.
TEST_F(CustomizePagesTest, ReassignRemoveAndResetAll)
{
    QDialog* dialog = OpenDialogAt(QStringLiteral("Keyboard"));
    ASSERT_NE(dialog, nullptr);
    KeyboardPage page(dialog);
    ASSERT_TRUE(page.Whole());
    ASSERT_TRUE(page.Choose(ID_CONTROL_PATH_WALK));
    page.Press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(page.assignedTo->text(), QStringLiteral("Assigned to: Open..."));
    QTest::mouseClick(page.assign, Qt::LeftButton);
    EXPECT_EQ(KeysOf(ID_CONTROL_PATH_WALK), std::vector<WORD>{Packed(FCONTROL, 'O')});
    EXPECT_TRUE(KeysOf(ID_FILE_OPEN).empty());
    EXPECT_EQ(Keyboard().FindCommand(Key(FCONTROL, 'O')), ID_CONTROL_PATH_WALK);
    // The Open item no longer names the key it lost.
    EXPECT_FALSE(Frame()->GetCommandAction(ID_FILE_OPEN)->text().contains(QLatin1Char('\t')));

    ASSERT_TRUE(page.Choose(ID_EDIT_UNDO));
    ASSERT_EQ(page.keys->count(), 2);
    page.keys->setCurrentRow(1);
    QTest::mouseClick(page.remove, Qt::LeftButton);
    EXPECT_EQ(KeysOf(ID_EDIT_UNDO), std::vector<WORD>{Packed(FCONTROL, 'Z')});
    EXPECT_EQ(page.Keys(), QStringList{QStringLiteral("Ctrl+Z")});

    // "No" keeps the keys as they are.
    EXPECT_EQ(AnswerMessageBox([&] { QTest::mouseClick(page.resetAll, Qt::LeftButton); }, QMessageBox::No), 1);
    EXPECT_EQ(KeysOf(ID_CONTROL_PATH_WALK), std::vector<WORD>{Packed(FCONTROL, 'O')});
    EXPECT_EQ(AnswerMessageBox([&] { QTest::mouseClick(page.resetAll, Qt::LeftButton); }, QMessageBox::Yes), 1);
    EXPECT_TRUE(KeysOf(ID_CONTROL_PATH_WALK).empty());
    EXPECT_EQ(KeysOf(ID_FILE_OPEN), std::vector<WORD>{Packed(FCONTROL, 'O')});
    EXPECT_EQ(KeysOf(ID_EDIT_UNDO), (std::vector<WORD>{Packed(FCONTROL, 'Z'), Packed(FALT, VK_BACK)}));
    EXPECT_EQ(MenuKey(ID_FILE_OPEN), QStringLiteral("Ctrl+O"));
}

TEST_F(CustomizePagesTest, MenuPageShowsTheRegisteredContextMenus)
{
    QDialog* dialog = OpenDialogAt(QStringLiteral("Menu"));
    ASSERT_NE(dialog, nullptr);
    auto* menus = dialog->findChild<QComboBox*>(QStringLiteral("ContextMenus"));
    ASSERT_NE(menus, nullptr);
    const int edit = menus->findText(QStringLiteral("Edit"));
    ASSERT_GT(edit, 0);
    menus->setCurrentIndex(edit);
    emit menus->activated(edit);
    Settle();
    // It stays open beside the dialog, in a window of its own rather than
    // as a popup that the next click would close.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QMenu* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("CustomizedContextMenu") && widget->isVisible())
            shown = qobject_cast<QMenu*>(widget);
    ASSERT_NE(shown, nullptr);
    QList<UINT> commands;
    for (QAction* action : shown->actions())
        if (!action->isSeparator())
            commands << action->data().toUInt();
    EXPECT_EQ(commands, (QList<UINT>{ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}));
    shown->close();
    Settle();
}

TEST_F(CustomizePagesTest, MenuPageSetsTheAnimation)
{
    QDialog* dialog = OpenDialogAt(QStringLiteral("Menu"));
    ASSERT_NE(dialog, nullptr);
    auto* animation = dialog->findChild<QComboBox*>(QStringLiteral("MenuAnimation"));
    auto* optionsBox = dialog->findChild<QCheckBox*>(QStringLiteral("MenuAnimations"));
    ASSERT_TRUE(animation && optionsBox);
    struct Case {
        const char* text;
        CMFCPopupMenu::ANIMATION_TYPE type;
        bool animate;
        bool fade;
    };
    const Case cases[] = {{"Unfold", CMFCPopupMenu::UNFOLD, true, false},
                          {"Slide", CMFCPopupMenu::SLIDE, true, false},
                          {"Fade", CMFCPopupMenu::FADE, true, true},
                          {"(None)", CMFCPopupMenu::NO_ANIMATION, false, false}};
    for (const Case& c : cases) {
        animation->setCurrentIndex(animation->findText(QString::fromLatin1(c.text)));
        EXPECT_EQ(CMFCPopupMenu::GetAnimationType(), c.type) << c.text;
        EXPECT_EQ(QApplication::isEffectEnabled(Qt::UI_AnimateMenu), c.animate) << c.text;
        EXPECT_EQ(QApplication::isEffectEnabled(Qt::UI_FadeMenu), c.fade) << c.text;
        // The Options page shows the same choice.
        EXPECT_EQ(optionsBox->isChecked(), c.type != CMFCPopupMenu::NO_ANIMATION) << c.text;
    }
}

// A popup menu over the dialog: with shadows on, the strips right of it and
// below it show the dialog's pixels darkened; with shadows off there are
// none.
TEST_F(CustomizePagesTest, MenuShadowIsDrawnWhenChosen)
{
    QDialog* dialog = OpenDialogAt(QStringLiteral("Menu"));
    ASSERT_NE(dialog, nullptr);
    auto* shadows = dialog->findChild<QCheckBox*>(QStringLiteral("MenuPageShadows"));
    auto* optionsBox = dialog->findChild<QCheckBox*>(QStringLiteral("MenuShadows"));
    ASSERT_TRUE(shadows && optionsBox);
    QMenu* file = Frame()->GetHost()->MenuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);

    for (bool on : {false, true}) {
        shadows->setChecked(on);
        EXPECT_EQ(CMFCMenuBar::IsMenuShadows() != FALSE, on);
        EXPECT_EQ(optionsBox->isChecked(), on);
        const QImage beneath = dialog->grab().toImage();
        file->popup(dialog->mapToGlobal(QPoint(10, 10)));
        Settle();
        ASSERT_TRUE(file->isVisible());
        // The menu lies inside the dialog, so its shadow falls on it.
        ASSERT_TRUE(QRect(dialog->mapToGlobal(QPoint(0, 0)), dialog->size())
                        .contains(file->geometry().adjusted(0, 0, 8, 8)));
        for (int part = 0; part < 2; ++part) {
            QWidget* strip = mfc::MenuShadowWindow(file, part);
            if (!on) {
                EXPECT_EQ(strip, nullptr) << part;
                continue;
            }
            ASSERT_NE(strip, nullptr) << part;
            const QRect area(strip->pos(), strip->size());
            const QRect expected = part == 0 ? QRect(file->geometry().right() + 1, file->geometry().top() + 4, 4,
                                                     file->height())
                                             : QRect(file->geometry().left() + 4, file->geometry().bottom() + 1,
                                                     file->width() - 4, 4);
            EXPECT_EQ(area, expected) << part;
            const QImage drawn = strip->grab().toImage();
            // Along the middle of the strip, the first point where the
            // dialog beneath is light (a control's text or frame may lie
            // under the middle itself).
            QPoint middle(area.width() / 2, area.height() / 2);
            auto beneathAt = [&](QPoint at) {
                return beneath.pixelColor(dialog->mapFromGlobal(area.topLeft() + at) * dialog->devicePixelRatioF());
            };
            for (int step = 0; step < std::max(area.width(), area.height()) / 2 && beneathAt(middle).value() <= 100;
                 ++step)
                middle = part == 0 ? QPoint(area.width() / 2, area.height() / 2 + step)
                                   : QPoint(area.width() / 2 + step, area.height() / 2);
            const QColor light = beneathAt(middle);
            const QColor shade = drawn.pixelColor(middle * strip->devicePixelRatioF());
            ASSERT_GT(light.value(), 100) << part;
            EXPECT_LT(shade.value(), light.value() * 0.85) << part;
            EXPECT_GT(shade.value(), light.value() * 0.4) << part;
        }
        file->close();
        Settle();
        for (int part = 0; part < 2; ++part)
            EXPECT_EQ(mfc::MenuShadowWindow(file, part), nullptr) << part;
    }
}

} // namespace
