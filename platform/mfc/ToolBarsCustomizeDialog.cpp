/*
 * Runs the modeless Customize dialog, whose tabbed pages change toolbars, shortcut keys, menus and
 * display options of a frame. Controls act on the frame, the toolbars and the managers as soon as
 * they are used, so closing has nothing to apply or undo. Create builds the dialog and its pages
 * and puts the toolbars in customise mode; closing ends that mode, and the dialog's destruction
 * deletes the object that created it. The pages share the selected toolbar and two menu settings,
 * and helpers re-read the real state after a change instead of keeping a copy.
 */
#include "platform/mfc/ToolBarsCustomizeDialog.h"

#include "platform/mfc/FrameHost.h"
#include "platform/mfc/FrameWndEx.h"
#include "platform/mfc/MenuBar.h"
#include "platform/mfc/PopupMenu.h"
#include "platform/mfc/ToolBar.h"
#include "platform/mfc/ToolBarImages.h"
#include "platform/mfc/WinAppEx.h"
#include "platform/win32/LayerWindow.h"
#include "platform/win32/AfxRes.h"
#include "platform/win32/Resources.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

namespace {


// Reduces a menu text to what a list should show: the part before the tab, without mnemonic marks.
// "&Save && Close\tCtrl+S" becomes "Save & Close".
QString PlainText(const std::string& menuText)
{
    QString text = QString::fromStdString(menuText);
    text = text.section(QLatin1Char('\t'), 0, 0);
    // A doubled ampersand stands for a real one, so it is parked as a control character while the
    // single ones are removed. In another order both halves of the pair would be lost.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// The commands of a menu's items, without the entries the frame fills at run
// time: the recent-file list and the item that the pane list replaces
// (paneMenuEntryID) are not commands a button could keep.
void CollectCommands(const std::vector<MENUITEMTEMPLATE>& items, UINT paneMenuEntryID,
                     std::vector<std::pair<UINT, QString>>& out)
{
    // Walks the items depth first and appends, so the commands of a submenu stand where the
    // submenu was, with no entry for the submenu itself. A command found in two places is listed
    // twice.
    for (const MENUITEMTEMPLATE& item : items) {
        if (item.mtOption & MF_POPUP) {
            CollectCommands(item.popup, paneMenuEntryID, out);
            continue;
        }
        // Id 0 is no command. A frame without a pane list passes 0 as paneMenuEntryID, and the
        // second test then excludes nothing more than the first.
        if (item.mtID == 0 || item.mtID == paneMenuEntryID ||
            (item.mtID >= ID_FILE_MRU_FILE1 && item.mtID <= ID_FILE_MRU_LAST))
            continue;
        out.emplace_back(item.mtID, PlainText(item.mtString));
    }
}

// The commands of the menu bar's popup at index category.
std::vector<std::pair<UINT, QString>> CategoryCommands(const MENUTEMPLATE* menu, int category, UINT paneMenuEntryID)
{
    std::vector<std::pair<UINT, QString>> found;
    if (!menu || category < 0)
        return found;
    // Counts popups, not top-level items: the increment runs only when the item is a popup. With
    // File (popup), Help (command) and View (popup), category 1 is View. The count has to agree
    // with AddMenuCategories, which adds its rows by the same test. A category of -1, the row of a
    // list without a selection, was answered with an empty result above.
    int popup = -1;
    for (const MENUITEMTEMPLATE& top : menu->items)
        if ((top.mtOption & MF_POPUP) && ++popup == category)
            CollectCommands(top.popup, paneMenuEntryID, found);
    return found;
}

// A field that records the key combination pressed in it, Tab and the
// dialog's own mnemonics included.
class KeyRecorder : public QLineEdit {
public:
    explicit KeyRecorder(QWidget* parent) : QLineEdit(parent)
    {
        // Read-only keeps typed characters and pasted text out; the field shows just what Record
        // puts there.
        setReadOnly(true);
        setPlaceholderText(QStringLiteral("Press a key combination"));
    }

    QKeyCombination Key() const { return m_key; }
    // Forgets the key without calling onChanged, so a caller must refresh whatever depends on it.
    void Clear()
    {
        m_key = QKeyCombination();
        clear();
    }
    // Called after a new key is recorded, when both Key() and the text are up to date. It may stay
    // unset.
    std::function<void()> onChanged;

protected:
    bool event(QEvent* event) override
    {
        // Qt asks with this event whether the focused widget wants a key that is also a shortcut.
        // Accepting it makes the key arrive as an ordinary KeyPress instead of triggering a menu
        // command or a button's mnemonic.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Taken before the base class sees it, because QWidget's event handling would use Tab to
        // move the focus.
        if (event->type() == QEvent::KeyPress) {
            Record(static_cast<QKeyEvent*>(event));
            return true;
        }
        return QLineEdit::event(event);
    }

private:
    void Record(QKeyEvent* event)
    {
        // A modifier pressed alone is no combination yet, and an earlier recording stays. Pressing
        // Ctrl and then S records once, at S, as Ctrl+S.
        switch (event->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_unknown:
            return;
        default:
            break;
        }
        // The key and its text are stored before the callback, whose listener reads both.
        m_key = event->keyCombination();
        setText(QKeySequence(m_key).toString(QKeySequence::NativeText));
        if (onChanged)
            onChanged();
    }

    QKeyCombination m_key;
};

// A list whose items travel to toolbars as their command ids.
class CommandList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {QString::fromLatin1(kToolBarCommandMimeType)}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        // Without data the view starts no drag.
        if (items.isEmpty())
            return nullptr;
        auto* mime = new QMimeData;
        // The id travels as decimal text, so command 120 is sent as the three characters "120".
        // One command is carried per drag, the first of the items.
        mime->setData(kToolBarCommandMimeType, QByteArray::number(items.first()->data(Qt::UserRole).toUInt()));
        return mime;
    }
};

// Lists the menu's top-level popups by their plain text as categories (a
// list or a combo box); the menu, null for none.
template <typename Categories>
const MENUTEMPLATE* AddMenuCategories(Categories* categories, const MENUTEMPLATE* menu)
{
    // One row per popup, in menu order, so a row number can be handed straight to
    // CategoryCommands. The menu is returned unchanged to let the caller fill the list and keep
    // the pointer in one statement.
    if (menu)
        for (const MENUITEMTEMPLATE& top : menu->items)
            if (top.mtOption & MF_POPUP)
                categories->addItem(PlainText(top.mtString));
    return menu;
}

} // namespace

namespace mfc {

// The pages of one dialog and what their controls do.
class CustomizeDialogPages : public QObject {
public:
    // The dialog is the Qt parent, so this object and the widgets it points to end with the
    // dialog. The handlers below can therefore use their raw pointers for as long as the dialog
    // lives.
    CustomizeDialogPages(QDialog* dialog, CFrameWnd* frame, BOOL bFromMenus, UINT uiFlags, BOOL bUserDefined)
        : QObject(dialog), m_dialog(dialog), m_frame(frame), m_bUserDefined(bUserDefined)
    {
        auto* tabs = new QTabWidget(dialog);
        tabs->setObjectName(QStringLiteral("Pages"));
        tabs->addTab(CommandsPage(bFromMenus), QStringLiteral("Commands"));
        tabs->addTab(ToolbarsPage(), QStringLiteral("Toolbars"));
        // The Keyboard and Menu pages need a manager of the application object. Where the
        // application is not a CWinAppEx or has no such manager, the tab is left out and the
        // members that page would set stay null.
        auto* app = dynamic_cast<CWinAppEx*>(AfxGetApp());
        if (CKeyboardManager* keyboard = app ? app->GetKeyboardManager() : nullptr)
            tabs->addTab(KeyboardPage(*keyboard, bFromMenus), QStringLiteral("Keyboard"));
        if (CContextMenuManager* menus = app ? app->GetContextMenuManager() : nullptr)
            tabs->addTab(MenuPage(*menus, uiFlags), QStringLiteral("Menu"));
        tabs->addTab(OptionsPage(uiFlags), QStringLiteral("Options"));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        // The Close button has the reject role, hence the rejected signal. It goes through close()
        // because the dialog is set to delete itself when closed.
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(tabs);
        layout->addWidget(buttons);
        // Has to come last, since it fills and enables widgets that ToolbarsPage creates.
        FillToolbars();
    }

private:
    QWidget* CommandsPage(BOOL bFromMenus)
    {
        auto* page = new QWidget;
        auto* categories = new QListWidget(page);
        categories->setObjectName(QStringLiteral("Categories"));
        auto* commands = new CommandList(page);
        commands->setObjectName(QStringLiteral("Commands"));
        commands->setDragEnabled(true);
        // Commands can be dragged out of this list, but nothing can be dropped into it.
        commands->setDragDropMode(QAbstractItemView::DragOnly);
        auto* frameEx = dynamic_cast<CFrameWndEx*>(m_frame);
        // The menu is null unless menus were asked for and the frame is a CFrameWndEx, and the
        // page then stays empty. The handler below keeps the pointer, so the menu template must
        // outlive the dialog.
        const MENUTEMPLATE* menu =
            AddMenuCategories(categories, bFromMenus && frameEx ? FindMenu(frameEx->GetResourceID()) : nullptr);
        const UINT paneMenuEntryID = frameEx ? frameEx->GetPaneMenuEntryID() : 0;
        // The row picks the popup whose commands are listed. A row of -1, when nothing is
        // selected, empties the list.
        connect(categories, &QListWidget::currentRowChanged, commands, [this, menu, paneMenuEntryID, commands](int row) {
            commands->clear();
            for (const auto& [nID, text] : CategoryCommands(menu, row, paneMenuEntryID)) {
                auto* item = new QListWidgetItem(m_frame->GetCommandAction(nID)->icon(), text, commands);
                // This is the id that CommandList puts into the drag data.
                item->setData(Qt::UserRole, nID);
            }
        });
        // Selecting a row after the connection was made is what fills the command list for the
        // first time.
        if (categories->count() > 0)
            categories->setCurrentRow(0);
        auto* lists = new QHBoxLayout;
        lists->addWidget(categories);
        lists->addWidget(commands, 1);
        auto* layout = new QVBoxLayout(page);
        layout->addLayout(lists);
        layout->addWidget(new QLabel(QStringLiteral("Drag a command onto a toolbar or a menu to add it."), page));
        return page;
    }

    QWidget* ToolbarsPage()
    {
        auto* page = new QWidget;
        m_toolbars = new QListWidget(page);
        m_toolbars->setObjectName(QStringLiteral("Toolbars"));
        // Qt sends itemChanged for changes made by code as well as for clicks on the check box.
        // FillToolbars blocks the list's signals for this reason; otherwise filling the list would
        // show or hide toolbars.
        connect(m_toolbars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            if (CMFCToolBar* bar = BarOf(item))
                bar->ShowPane(item->checkState() == Qt::Checked);
        });
        connect(m_toolbars, &QListWidget::currentItemChanged, this, [this] { UpdateButtons(); });

        auto* buttons = new QVBoxLayout;
        m_new = AddButton(buttons, QStringLiteral("&New..."), QStringLiteral("New"), [this] { OnNew(); });
        m_rename = AddButton(buttons, QStringLiteral("Rena&me..."), QStringLiteral("Rename"), [this] { OnRename(); });
        m_delete = AddButton(buttons, QStringLiteral("&Delete"), QStringLiteral("Delete"), [this] { OnDelete(); });
        m_reset = AddButton(buttons, QStringLiteral("&Reset"), QStringLiteral("Reset"), [this] { OnReset(); });
        buttons->addStretch();
        // Without user-defined toolbars the three buttons are hidden but still created, so
        // UpdateButtons can use them without testing for null.
        m_new->setVisible(m_bUserDefined);
        m_rename->setVisible(m_bUserDefined);
        m_delete->setVisible(m_bUserDefined);

        m_status = new QLabel(page);
        m_status->setObjectName(QStringLiteral("Status"));

        // A button of a user-defined toolbar may show one of the user images.
        m_imageButtons = new QComboBox(page);
        m_imageButtons->setObjectName(QStringLiteral("ImageButtons"));
        m_images = new QListWidget(page);
        m_images->setObjectName(QStringLiteral("UserImages"));
        m_images->setViewMode(QListView::IconMode);
        m_images->setMaximumHeight(64);
        // The images are listed once, when the page is built. The first row carries -1, which
        // gives the button back its command's own image.
        if (CMFCToolBarImages* images = CMFCToolBar::GetUserImages()) {
            auto* none = new QListWidgetItem(QStringLiteral("(none)"), m_images);
            none->setData(Qt::UserRole, -1);
            for (int i = 0; i < images->GetCount(); ++i) {
                QImage image;
                // An image that cannot be read gets no row, so a row's position may differ from
                // its image index. If image 1 of three fails, the rows carry -1, 0 and 2; the
                // stored index is the one to use.
                if (!images->GetImage(i, image))
                    continue;
                auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString(), m_images);
                item->setData(Qt::UserRole, i);
            }
        }
        connect(m_images, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            CMFCToolBar* bar = BarOf(m_toolbars->currentItem());
            // The position of the button within the toolbar, as UpdateButtons stored it, not the
            // row in the combo box. With nothing selected the conversion also yields 0, a valid
            // position, so the test of currentIndex below is needed to tell the two apart.
            const int index = m_imageButtons->currentData().toInt();
            if (bar && bar->IsUserDefined() && m_imageButtons->currentIndex() >= 0)
                bar->SetButtonUserImage(index, item->data(Qt::UserRole).toInt());
        });
        const bool offerImages = CMFCToolBar::GetUserImages() != nullptr;
        m_imageButtons->setVisible(offerImages);
        m_images->setVisible(offerImages);

        auto* top = new QHBoxLayout;
        top->addWidget(m_toolbars, 1);
        top->addLayout(buttons);
        auto* layout = new QVBoxLayout(page);
        layout->addLayout(top);
        layout->addWidget(m_status);
        layout->addWidget(m_imageButtons);
        layout->addWidget(m_images);
        return page;
    }

    // Builds the page around one function, refresh, which derives the key list, the message and
    // the button states from the selected command, the recorded key and the key table. Whatever
    // changes one of these three must call it afterwards. The handlers hold the keyboard manager
    // by reference, so it must outlive the dialog.
    QWidget* KeyboardPage(CKeyboardManager& keyboard, BOOL bFromMenus)
    {
        auto* page = new QWidget;
        auto* categories = new QComboBox(page);
        categories->setObjectName(QStringLiteral("KeyCategories"));
        auto* commands = new QListWidget(page);
        commands->setObjectName(QStringLiteral("KeyCommands"));
        auto* keys = new QListWidget(page);
        keys->setObjectName(QStringLiteral("CurrentKeys"));
        auto* recorder = new KeyRecorder(page);
        recorder->setObjectName(QStringLiteral("NewKey"));
        auto* assignedTo = new QLabel(page);
        assignedTo->setObjectName(QStringLiteral("AssignedTo"));
        assignedTo->setWordWrap(true);
        // The lists take the room the other pages give the dialog rather
        // than make it larger.
        for (QListWidget* list : {commands, keys})
            list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        auto* layout = new QGridLayout(page);
        auto* buttons = new QVBoxLayout;
        // The buttons start with empty handlers because refresh, defined further down, needs the
        // buttons to exist, and the real handlers need refresh. Those are connected once it is
        // defined.
        QPushButton* assign = AddButton(buttons, QStringLiteral("&Assign"), QStringLiteral("Assign"), [] {});
        QPushButton* remove = AddButton(buttons, QStringLiteral("&Remove"), QStringLiteral("Remove"), [] {});
        QPushButton* resetAll = AddButton(buttons, QStringLiteral("Reset A&ll"), QStringLiteral("ResetAll"), [] {});
        buttons->addStretch();

        auto* frameEx = dynamic_cast<CFrameWndEx*>(m_frame);
        const MENUTEMPLATE* menu =
            AddMenuCategories(categories, bFromMenus && frameEx ? FindMenu(frameEx->GetResourceID()) : nullptr);
        const UINT paneMenuEntryID = frameEx ? frameEx->GetPaneMenuEntryID() : 0;

        // Gives 0 when no command is selected, and the rest of the page treats 0 as no command.
        auto command = [commands] {
            QListWidgetItem* item = commands->currentItem();
            return item ? item->data(Qt::UserRole).toUInt() : 0u;
        };
        // Falls back to the action's icon text when its menu text is empty, and gives an empty
        // name when the frame has no action for the id.
        auto nameOf = [this](UINT nID) {
            QAction* action = m_frame->GetCommandAction(nID);
            const QString text = action ? PlainText(action->text().toStdString()) : QString();
            return text.isEmpty() && action ? action->iconText() : text;
        };
        // The lists and buttons follow the command, the key and the table.
        auto refresh = [=, this, &keyboard] {
            const UINT nID = command();
            keys->clear();
            for (const ACCEL& accel : keyboard.GetKeys(nID)) {
                auto* item = new QListWidgetItem(QString::fromStdString(CKeyboardManager::KeyName(accel).Str()), keys);
                // A key is kept as the pair fVirt, key. The Remove handler reads the two numbers
                // back in this order.
                item->setData(Qt::UserRole, QVariant::fromValue(QList<int>{accel.fVirt, accel.key}));
            }
            // Selects the first key so that Remove has something to act on as soon as it is
            // enabled.
            if (keys->count() > 0)
                keys->setCurrentRow(0);
            // A result whose fVirt is 0 is taken as a key that cannot be an accelerator, and the
            // table is then not searched. A holder of 0 means that no command has the key.
            const ACCEL pressed = mfc::AcceleratorOf(recorder->Key(), nID);
            const UINT holder = pressed.fVirt ? keyboard.FindCommand(pressed) : 0;
            // The empty field is tested first, so that having pressed nothing yet is not reported
            // as a key that cannot be assigned.
            if (recorder->text().isEmpty())
                assignedTo->clear();
            else if (!pressed.fVirt)
                assignedTo->setText(QStringLiteral("This key cannot be assigned."));
            else
                assignedTo->setText(QStringLiteral("Assigned to: %1")
                                        .arg(holder ? nameOf(holder) : QStringLiteral("[Unassigned]")));
            // Assigning needs a command, a usable key and a key this command does not have
            // already. A key held by another command may still be assigned; the label names that
            // command beforehand.
            assign->setEnabled(nID != 0 && pressed.fVirt != 0 && holder != nID);
            remove->setEnabled(keys->count() > 0);
        };
        auto fill = [=, this](int row) {
            // Clearing the list and selecting a row would each run refresh through
            // currentRowChanged, on a half-filled list. With the signals blocked it runs once, at
            // the end, and that explicit call is then required.
            const QSignalBlocker block(commands);
            commands->clear();
            for (const auto& [nID, text] : CategoryCommands(menu, row, paneMenuEntryID)) {
                auto* item = new QListWidgetItem(m_frame->GetCommandAction(nID)->icon(), text, commands);
                item->setData(Qt::UserRole, nID);
            }
            if (commands->count() > 0)
                commands->setCurrentRow(0);
            refresh();
        };
        connect(categories, &QComboBox::currentIndexChanged, commands, fill);
        connect(commands, &QListWidget::currentRowChanged, this, refresh);
        recorder->onChanged = refresh;
        connect(assign, &QPushButton::clicked, this, [=, this, &keyboard] {
            // Needs no checks of its own, since refresh enables the button only for a valid pair
            // of command and key. The recorder is emptied after the key has been read from it.
            keyboard.AssignKey(mfc::AcceleratorOf(recorder->Key(), command()), command());
            recorder->Clear();
            refresh();
        });
        connect(remove, &QPushButton::clicked, this, [=, this, &keyboard] {
            if (QListWidgetItem* item = keys->currentItem()) {
                const QList<int> key = item->data(Qt::UserRole).value<QList<int>>();
                // The numbers came from a BYTE and a WORD, so narrowing them back loses nothing.
                // The command is left 0: the key to remove is described by its flags and key code.
                keyboard.RemoveKey(ACCEL{static_cast<BYTE>(key.value(0)), static_cast<WORD>(key.value(1)), 0});
            }
            refresh();
        });
        connect(resetAll, &QPushButton::clicked, this, [=, this, &keyboard] {
            const auto answer = QMessageBox::question(m_dialog, QStringLiteral("Customize"),
                                                      QStringLiteral("Are you sure you want to reset the key assignments?"));
            // This concerns the keys of every command, not just the selected one, hence the
            // question first.
            if (answer == QMessageBox::Yes)
                keyboard.ResetAll();
            refresh();
        });
        // A combo box selects its first entry by itself when that entry is added, which happened
        // before the connection was made. The lists are therefore filled by hand here. Without
        // categories the index is -1, and the call still sets the buttons and the label for an
        // empty page.
        fill(categories->currentIndex());

        layout->addWidget(new QLabel(QStringLiteral("Category:"), page), 0, 0);
        layout->addWidget(categories, 1, 0);
        layout->addWidget(new QLabel(QStringLiteral("Commands:"), page), 2, 0);
        layout->addWidget(commands, 3, 0, 4, 1);
        layout->addWidget(new QLabel(QStringLiteral("Current Keys:"), page), 0, 1);
        layout->addWidget(keys, 1, 1, 2, 1);
        layout->addWidget(new QLabel(QStringLiteral("Press New Shortcut Key:"), page), 3, 1);
        layout->addWidget(recorder, 4, 1);
        layout->addWidget(assignedTo, 5, 1);
        layout->addLayout(buttons, 0, 2, 7, 1);
        return page;
    }

    // Builds two groups, one for the menu bar and one for the context menus, followed by the menu
    // settings. The handlers keep the context menu manager by reference, so it must outlive the
    // dialog.
    QWidget* MenuPage(CContextMenuManager& menus, UINT uiFlags)
    {
        auto* page = new QWidget;
        auto* layout = new QGridLayout(page);

        // The menu bar: its menus open for customisation when clicked while
        // the dialog is open; Reset gives it the resource's menus again.
        auto* frameEx = dynamic_cast<CFrameWndEx*>(m_frame);
        auto* frameMenus = new QComboBox(page);
        frameMenus->setObjectName(QStringLiteral("FrameMenus"));
        frameMenus->addItem(QStringLiteral("Default"));
        auto* resetFrame = new QPushButton(QStringLiteral("R&eset"), page);
        resetFrame->setObjectName(QStringLiteral("ResetFrameMenu"));
        // ResetMenu belongs to CFrameWndEx, so the button is of use only for such a frame.
        resetFrame->setEnabled(frameEx != nullptr);
        connect(resetFrame, &QPushButton::clicked, this, [this, frameEx] {
            const auto answer = QMessageBox::question(
                m_dialog, QStringLiteral("Customize"),
                QStringLiteral("Are you sure you want to reset the changes made to the application's menu? "
                               "The menu bar gets back the menus and commands it came with."));
            if (answer == QMessageBox::Yes && frameEx)
                frameEx->ResetMenu();
        });
        auto* frameGroup = new QGroupBox(QStringLiteral("Application Frame Menus"), page);
        auto* frameLayout = new QGridLayout(frameGroup);
        auto* frameLabel = new QLabel(QStringLiteral("Show Menus &for:"), frameGroup);
        frameLabel->setBuddy(frameMenus);
        frameLayout->addWidget(frameLabel, 0, 0);
        frameLayout->addWidget(frameMenus, 0, 1);
        frameLayout->addWidget(resetFrame, 0, 2);
        auto* frameHint = new QLabel(QStringLiteral("Click a menu on the menu bar to change its items."), frameGroup);
        frameHint->setWordWrap(true);
        frameLayout->addWidget(frameHint, 1, 0, 1, 3);

        // A context menu chosen here opens beside the dialog for
        // customisation.
        auto* contextMenus = new QComboBox(page);
        contextMenus->setObjectName(QStringLiteral("ContextMenus"));
        // The blank first entry stands for no menu. It makes chosen give 0, which disables Reset
        // and opens nothing.
        contextMenus->addItem(QString());
        for (const std::string& name : menus.GetMenuNames())
            contextMenus->addItem(QString::fromStdString(name));
        auto* resetContext = new QPushButton(QStringLiteral("Rese&t"), page);
        resetContext->setObjectName(QStringLiteral("ResetContextMenu"));
        resetContext->setEnabled(false);
        // Looks the id up by name at each call, so the combo box needs to store no ids. 0 means
        // that nothing is chosen.
        auto chosen = [contextMenus, &menus] {
            const std::string name = contextMenus->currentText().toStdString();
            return name.empty() ? 0u : menus.GetMenuByName(name.c_str());
        };
        // Closes the menu opened earlier before opening the next, so at most one opened from here
        // is on screen. With the blank entry chosen it just closes.
        auto show = [this, chosen, &menus] {
            if (m_shownMenu)
                m_shownMenu->close();
            if (const UINT id = chosen())
                m_shownMenu = menus.ShowMenuForCustomize(id, m_dialog);
        };
        // The activated signal comes from the user's choice, not from code, and also when the same
        // entry is picked again. Picking the current name again thus reopens a menu that was
        // closed in between.
        connect(contextMenus, &QComboBox::activated, this, [show, resetContext, chosen] {
            resetContext->setEnabled(chosen() != 0);
            show();
        });
        connect(resetContext, &QPushButton::clicked, this, [this, contextMenus, chosen, show, &menus] {
            const UINT id = chosen();
            if (!id)
                return;
            const auto answer = QMessageBox::question(
                m_dialog, QStringLiteral("Customize"),
                QStringLiteral("Are you sure you want to reset the changes made to the \"%1\" context menu? "
                               "It gets back the commands it came with.")
                    .arg(contextMenus->currentText()));
            if (answer != QMessageBox::Yes)
                return;
            // Read before the reset, so that the menu is opened again with its restored items only
            // if it still existed at that moment.
            const bool shown = m_shownMenu != nullptr;
            menus.ResetMenu(id);
            if (shown)
                show();
        });
        auto* contextGroup = new QGroupBox(QStringLiteral("Context Menus"), page);
        auto* contextLayout = new QGridLayout(contextGroup);
        auto* contextLabel = new QLabel(QStringLiteral("Select conte&xt menu:"), contextGroup);
        contextLabel->setBuddy(contextMenus);
        contextLayout->addWidget(contextLabel, 0, 0);
        contextLayout->addWidget(contextMenus, 0, 1);
        contextLayout->addWidget(resetContext, 0, 2);
        layout->addWidget(frameGroup, 0, 0, 1, 2);
        layout->addWidget(contextGroup, 1, 0, 1, 2);

        auto* animation = new QComboBox(page);
        animation->setObjectName(QStringLiteral("MenuAnimation"));
        // The position of a name is cast to ANIMATION_TYPE and back, so the order here must follow
        // the enum's values. Adding or moving a name without the enum would select the wrong
        // animation.
        for (const char* name : {"(None)", "Unfold", "Slide", "Fade"})
            animation->addItem(QString::fromLatin1(name));
        // Set before the signal is connected, so showing the present value does not write it back.
        animation->setCurrentIndex(static_cast<int>(CMFCPopupMenu::GetAnimationType()));
        connect(animation, &QComboBox::currentIndexChanged, this, [this](int index) {
            CMFCPopupMenu::SetAnimationType(static_cast<CMFCPopupMenu::ANIMATION_TYPE>(index));
            SyncMenuOptions();
        });
        auto* shadows = new QCheckBox(QStringLiteral("Menu s&hadows"), page);
        shadows->setObjectName(QStringLiteral("MenuPageShadows"));
        shadows->setChecked(CMFCMenuBar::IsMenuShadows() != FALSE);
        connect(shadows, &QCheckBox::toggled, this, [this](bool on) {
            CMFCMenuBar::EnableMenuShadows(on);
            SyncMenuOptions();
        });
        // The flags decide what is visible. A hidden control still exists and is kept in step by
        // SyncMenuOptions.
        animation->setVisible((uiFlags & AFX_CUSTOMIZE_MENU_ANIMATIONS) != 0);
        shadows->setVisible((uiFlags & AFX_CUSTOMIZE_MENU_SHADOWS) != 0);
        m_menuAnimation = animation;
        m_menuPageShadows = shadows;
        layout->addWidget(new QLabel(QStringLiteral("Menu animations:"), page), 2, 0);
        layout->addWidget(animation, 2, 1);
        layout->addWidget(shadows, 3, 0, 1, 2);
        layout->setRowStretch(4, 1);
        return page;
    }

    // The Menu and Options pages show the same two settings.
    void SyncMenuOptions()
    {
        for (QCheckBox* box : {m_menuPageShadows, m_optionShadows})
            if (box) {
                // Signals are blocked while a control is brought up to date, since its handler
                // would otherwise write the setting again and call this method once more. For the
                // animation that would change the value: choosing Slide after (None) checks the
                // box on the Options page, whose handler sets Unfold.
                const QSignalBlocker block(box);
                box->setChecked(CMFCMenuBar::IsMenuShadows() != FALSE);
            }
        // The pointers are null while the pages are still being built, and those of the Menu page
        // stay null when that page is left out.
        if (m_optionAnimations) {
            const QSignalBlocker block(m_optionAnimations);
            // The box knows just on or off, so Unfold, Slide and Fade all show as checked.
            m_optionAnimations->setChecked(CMFCPopupMenu::GetAnimationType() != CMFCPopupMenu::NO_ANIMATION);
        }
        if (m_menuAnimation) {
            const QSignalBlocker block(m_menuAnimation);
            m_menuAnimation->setCurrentIndex(static_cast<int>(CMFCPopupMenu::GetAnimationType()));
        }
    }

    QWidget* OptionsPage(UINT uiFlags)
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        // Makes one check box whose flag decides whether it is visible. The initial state is set
        // before the connections, so building the page changes no setting.
        auto add = [&](UINT flag, const QString& text, const QString& name, bool checked, auto apply) {
            auto* box = new QCheckBox(text, page);
            box->setObjectName(name);
            box->setChecked(checked);
            box->setVisible((uiFlags & flag) != 0);
            // Qt calls the slots in the order they were connected. The setting is thus applied
            // first, and the synchronisation after it reads the new value.
            connect(box, &QCheckBox::toggled, this, apply);
            connect(box, &QCheckBox::toggled, this, [this] { SyncMenuOptions(); });
            layout->addWidget(box);
            return box;
        };
        add(AFX_CUSTOMIZE_TEXT_LABELS, QStringLiteral("Show text &labels under toolbar buttons"),
            QStringLiteral("TextLabels"), CMFCToolBar::IsShowTextLabels() != FALSE,
            [](bool on) { CMFCToolBar::SetShowTextLabels(on); });
        m_optionShadows = add(AFX_CUSTOMIZE_MENU_SHADOWS, QStringLiteral("Menu &shadows"), QStringLiteral("MenuShadows"),
                              CMFCMenuBar::IsMenuShadows() != FALSE, [](bool on) { CMFCMenuBar::EnableMenuShadows(on); });
        // Checked, the menus unfold, the framework's usual animation.
        m_optionAnimations = add(AFX_CUSTOMIZE_MENU_ANIMATIONS, QStringLiteral("Menu &animations"),
                                 QStringLiteral("MenuAnimations"),
                                 CMFCPopupMenu::GetAnimationType() != CMFCPopupMenu::NO_ANIMATION, [](bool on) {
                                     // Turning the box off and on again after Slide or Fade leaves
                                     // Unfold, because the earlier kind is not remembered.
                                     CMFCPopupMenu::SetAnimationType(on ? CMFCPopupMenu::UNFOLD
                                                                        : CMFCPopupMenu::NO_ANIMATION);
                                 });
        layout->addStretch();
        return page;
    }

    template <class Handler>
    QPushButton* AddButton(QVBoxLayout* layout, const QString& text, const QString& name, Handler handler)
    {
        // Created without a parent. It becomes a child of the page when the layout holding it is
        // added to the page's own layout, which callers must do.
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, handler);
        layout->addWidget(button);
        return button;
    }

    CMFCToolBar* BarOf(QListWidgetItem* item) const
    {
        if (!item)
            return nullptr;
        // The pointer was stored in the item as a number and is merely compared here. It is
        // returned for use only once the same address is found among the frame's present toolbars,
        // so callers must handle null.
        const auto* wanted = reinterpret_cast<const CMFCToolBar*>(item->data(Qt::UserRole).value<qulonglong>());
        // The bar may have gone since the list was filled.
        for (CMFCToolBar* bar : CMFCToolBar::GetAllToolBars(m_frame))
            if (bar == wanted)
                return bar;
        return nullptr;
    }

    // Rebuilds the list from the frame's toolbars and selects the given one. With null, or a
    // toolbar that is not in the list, the first row is selected.
    void FillToolbars(const CMFCToolBar* select = nullptr)
    {
        // Keeps the check states set below from reaching the handler that shows and hides
        // toolbars. It also silences the selection change, which is why UpdateButtons is called at
        // the end.
        const QSignalBlocker block(m_toolbars);
        m_toolbars->clear();
        for (CMFCToolBar* bar : CMFCToolBar::GetAllToolBars(m_frame)) {
            CString name;
            bar->GetWindowText(name);
            auto* item = new QListWidgetItem(QString::fromStdString(name.Str()), m_toolbars);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(bar->IsVisible() ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<qulonglong>(bar)));
            if (bar == select)
                m_toolbars->setCurrentItem(item);
        }
        if (!m_toolbars->currentItem() && m_toolbars->count() > 0)
            m_toolbars->setCurrentRow(0);
        UpdateButtons();
    }

    // Fits the buttons and the image controls to the selected toolbar. Rename, Delete and the
    // images are for user-defined toolbars, Reset for the others, and with no toolbar everything
    // but New is disabled.
    void UpdateButtons()
    {
        CMFCToolBar* bar = BarOf(m_toolbars->currentItem());
        const bool user = bar && bar->IsUserDefined();
        m_rename->setEnabled(user);
        m_delete->setEnabled(user);
        m_reset->setEnabled(bar && !user);
        // Emptied before the early return, so the buttons of a toolbar selected earlier do not
        // remain listed.
        m_imageButtons->clear();
        m_imageButtons->setEnabled(user);
        m_images->setEnabled(user);
        if (!user)
            return;
        // Separators get no entry, but the position stored with each button counts them. A
        // command, a separator and a command give two entries carrying 0 and 2.
        for (int i = 0; i < bar->GetCount(); ++i) {
            const UINT nID = bar->GetButtonIDs()[static_cast<size_t>(i)];
            if (nID != ID_SEPARATOR)
                m_imageButtons->addItem(m_frame->GetCommandAction(nID)->iconText(), i);
        }
    }

    void OnNew()
    {
        // Counts the built-in toolbars too, so with a single toolbar in the frame the suggested
        // name is "Custom 1". It is a suggestion and is not checked for being unique.
        const int number = static_cast<int>(CMFCToolBar::GetAllToolBars(m_frame).size());
        bool ok = false;
        const QString name = QInputDialog::getText(m_dialog, QStringLiteral("New Toolbar"),
                                                   QStringLiteral("Toolbar name:"), QLineEdit::Normal,
                                                   QStringLiteral("Custom %1").arg(number), &ok);
        if (!ok)
            return;
        const std::string text = name.toStdString();
        // SendMessage returns after the message has been handled, so the pointer into the local
        // string is valid throughout the call. The answer is the new toolbar's address, or 0 when
        // none was made.
        const LRESULT made = m_frame->SendMessage(AFX_WM_CREATETOOLBAR, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (!made) {
            m_status->setText(QStringLiteral("No more toolbars can be made."));
            return;
        }
        m_status->clear();
        // Selects the new toolbar, so that it can be renamed or given images at once.
        FillToolbars(reinterpret_cast<CMFCToolBar*>(made));
    }

    void OnRename()
    {
        CMFCToolBar* bar = BarOf(m_toolbars->currentItem());
        // The same condition that enables the button, tested again because the toolbar is looked
        // up afresh.
        if (!bar || !bar->IsUserDefined())
            return;
        CString current;
        bar->GetWindowText(current);
        bool ok = false;
        const QString name = QInputDialog::getText(m_dialog, QStringLiteral("Rename Toolbar"),
                                                   QStringLiteral("Toolbar name:"), QLineEdit::Normal,
                                                   QString::fromStdString(current.Str()), &ok);
        // Cancelling or clearing the name leaves the toolbar as it was.
        if (!ok || name.isEmpty())
            return;
        bar->SetWindowText(name.toStdString().c_str());
        // Shows the new name in the list and keeps the toolbar selected.
        FillToolbars(bar);
    }

    void OnDelete()
    {
        CMFCToolBar* bar = BarOf(m_toolbars->currentItem());
        auto* frame = dynamic_cast<CFrameWndEx*>(m_frame);
        // The frame decides whether the toolbar may go. The list is rebuilt in either case, and
        // the pointer is not used again after this call.
        if (bar && frame && frame->DeleteToolBar(bar))
            m_status->clear();
        FillToolbars();
    }

    void OnReset()
    {
        // Restoring is for toolbars the user did not define, matching the state UpdateButtons
        // gives the button.
        if (CMFCToolBar* bar = BarOf(m_toolbars->currentItem()); bar && !bar->IsUserDefined())
            bar->RestoreOriginalState();
    }

    // Parent of this object and of the message and input boxes.
    QDialog* m_dialog;
    CFrameWnd* m_frame;
    BOOL m_bUserDefined;
    // Set by ToolbarsPage and owned by the dialog through Qt's parent links; the methods above use
    // these widgets without testing for null, so that page must be built before FillToolbars runs.
    QListWidget* m_toolbars = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_reset = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_imageButtons = nullptr;
    QListWidget* m_images = nullptr;
    // Four views of two settings, shadows and animation, on two pages. SyncMenuOptions tests each
    // for null.
    QCheckBox* m_optionShadows = nullptr;
    QCheckBox* m_optionAnimations = nullptr;
    QCheckBox* m_menuPageShadows = nullptr;
    QComboBox* m_menuAnimation = nullptr;
    // Becomes null by itself when the menu is destroyed, so a menu the user has closed and that is
    // gone is not touched again.
    QPointer<QMenu> m_shownMenu;
};

} // namespace mfc

// Just stores the choices; no window exists before Create. The unnamed list of runtime classes is
// accepted and ignored, so it adds no pages.
CMFCToolBarsCustomizeDialog::CMFCToolBarsCustomizeDialog(CFrameWnd* pWndParentFrame, BOOL bAutoSetFromMenus,
                                                         UINT uiFlags, CList<CRuntimeClass*>*)
    : m_pFrame(pWndParentFrame), m_bAutoSetFromMenus(bAutoSetFromMenus), m_uiFlags(uiFlags)
{
}

CMFCToolBarsCustomizeDialog::~CMFCToolBarsCustomizeDialog() = default;

// Opens the dialog and returns at once, without waiting for it to be closed. The object must have
// been made with new, because it deletes itself when the dialog is destroyed; after TRUE the
// caller must not delete it. Settings such as m_bUserDefinedToolbars are handed to the pages here,
// so later changes do not reach an open dialog.
BOOL CMFCToolBarsCustomizeDialog::Create()
{
    QWidget* owner = m_pFrame ? win32::LayerWindow::FromHandle(m_pFrame->m_hWnd) : nullptr;
    // A frame without a window leaves the object with its caller. A second call while the dialog
    // is up also gives FALSE and leaves that dialog alone.
    if (!owner || m_pDialog)
        return FALSE;
    // The frame's top-level window is the parent, so the dialog stays above it and is destroyed
    // with it.
    m_pDialog = new QDialog(owner->window());
    m_pDialog->setObjectName(QStringLiteral("ToolBarsCustomizeDialog"));
    m_pDialog->setWindowTitle(QStringLiteral("Customize"));
    // Closing deletes the dialog instead of hiding it, and the cleanup connected to destroyed
    // relies on that.
    m_pDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_pDialog->setModal(false);
    m_pPages = new mfc::CustomizeDialogPages(m_pDialog, m_pFrame, m_bAutoSetFromMenus, m_uiFlags,
                                             m_bUserDefinedToolbars);
    // The bars are in customise mode while the dialog is up. The dialog owns
    // this object from here on: it goes when the window does.
    CMFCToolBar::SetCustomizeMode(TRUE);
    // Ends customise mode as soon as the dialog is closed, without waiting for the deletion that
    // follows later.
    QObject::connect(m_pDialog, &QDialog::finished, [] { CMFCToolBar::SetCustomizeMode(FALSE); });
    // Also covers a dialog destroyed without having been closed, for example together with its
    // parent window, when finished is not sent. After an ordinary close the mode is set to FALSE a
    // second time. The delete must stay the last statement, as no member may be used after it.
    QObject::connect(m_pDialog, &QObject::destroyed, [this] {
        CMFCToolBar::SetCustomizeMode(FALSE);
        delete this;
    });
    m_pDialog->show();
    return TRUE;
}

BOOL CMFCToolBarsCustomizeDialog::IsMenuShadows()
{
    return CMFCMenuBar::IsMenuShadows();
}

// Any kind of animation counts, the same test that sets the check box on the Options page.
BOOL CMFCToolBarsCustomizeDialog::IsMenuAnimations()
{
    return CMFCPopupMenu::GetAnimationType() != CMFCPopupMenu::NO_ANIMATION;
}
