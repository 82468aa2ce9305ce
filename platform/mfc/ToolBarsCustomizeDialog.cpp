#include "platform/mfc/ToolBarsCustomizeDialog.h"

#include "platform/mfc/FrameWndEx.h"
#include "platform/mfc/ToolBar.h"
#include "platform/mfc/ToolBarImages.h"
#include "platform/win32/LayerWindow.h"
#include "platform/win32/AfxRes.h"
#include "platform/win32/Resources.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

BOOL g_bMenuShadows = TRUE;
BOOL g_bMenuAnimations = FALSE;

QString PlainText(const std::string& menuText)
{
    QString text = QString::fromStdString(menuText);
    text = text.section(QLatin1Char('\t'), 0, 0);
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
    for (const MENUITEMTEMPLATE& item : items) {
        if (item.mtOption & MF_POPUP) {
            CollectCommands(item.popup, paneMenuEntryID, out);
            continue;
        }
        if (item.mtID == 0 || item.mtID == paneMenuEntryID ||
            (item.mtID >= ID_FILE_MRU_FILE1 && item.mtID <= ID_FILE_MRU_LAST))
            continue;
        out.emplace_back(item.mtID, PlainText(item.mtString));
    }
}

// A list whose items travel to toolbars as their command ids.
class CommandList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {QString::fromLatin1(kToolBarCommandMimeType)}; }
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        if (items.isEmpty())
            return nullptr;
        auto* mime = new QMimeData;
        mime->setData(kToolBarCommandMimeType, QByteArray::number(items.first()->data(Qt::UserRole).toUInt()));
        return mime;
    }
};

} // namespace

namespace mfc {

// The pages of one dialog and what their controls do.
class CustomizeDialogPages : public QObject {
public:
    CustomizeDialogPages(QDialog* dialog, CFrameWnd* frame, BOOL bFromMenus, UINT uiFlags, BOOL bUserDefined)
        : QObject(dialog), m_dialog(dialog), m_frame(frame), m_bUserDefined(bUserDefined)
    {
        auto* tabs = new QTabWidget(dialog);
        tabs->setObjectName(QStringLiteral("Pages"));
        tabs->addTab(CommandsPage(bFromMenus), QStringLiteral("Commands"));
        tabs->addTab(ToolbarsPage(), QStringLiteral("Toolbars"));
        tabs->addTab(OptionsPage(uiFlags), QStringLiteral("Options"));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(tabs);
        layout->addWidget(buttons);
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
        commands->setDragDropMode(QAbstractItemView::DragOnly);
        auto* frameEx = dynamic_cast<CFrameWndEx*>(m_frame);
        const MENUTEMPLATE* menu = bFromMenus && frameEx ? FindMenu(frameEx->GetResourceID()) : nullptr;
        if (menu)
            for (const MENUITEMTEMPLATE& top : menu->items)
                if (top.mtOption & MF_POPUP)
                    categories->addItem(PlainText(top.mtString));
        const UINT paneMenuEntryID = frameEx ? frameEx->GetPaneMenuEntryID() : 0;
        connect(categories, &QListWidget::currentRowChanged, commands, [this, menu, paneMenuEntryID, commands](int row) {
            commands->clear();
            if (!menu || row < 0)
                return;
            std::vector<std::pair<UINT, QString>> found;
            int popup = -1;
            for (const MENUITEMTEMPLATE& top : menu->items)
                if ((top.mtOption & MF_POPUP) && ++popup == row)
                    CollectCommands(top.popup, paneMenuEntryID, found);
            for (const auto& [nID, text] : found) {
                auto* item = new QListWidgetItem(m_frame->GetCommandAction(nID)->icon(), text, commands);
                item->setData(Qt::UserRole, nID);
            }
        });
        if (categories->count() > 0)
            categories->setCurrentRow(0);
        auto* lists = new QHBoxLayout;
        lists->addWidget(categories);
        lists->addWidget(commands, 1);
        auto* layout = new QVBoxLayout(page);
        layout->addLayout(lists);
        layout->addWidget(new QLabel(QStringLiteral("Drag a command onto a toolbar to add it."), page));
        return page;
    }

    QWidget* ToolbarsPage()
    {
        auto* page = new QWidget;
        m_toolbars = new QListWidget(page);
        m_toolbars->setObjectName(QStringLiteral("Toolbars"));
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
        if (CMFCToolBarImages* images = CMFCToolBar::GetUserImages()) {
            auto* none = new QListWidgetItem(QStringLiteral("(none)"), m_images);
            none->setData(Qt::UserRole, -1);
            for (int i = 0; i < images->GetCount(); ++i) {
                QImage image;
                if (!images->GetImage(i, image))
                    continue;
                auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QString(), m_images);
                item->setData(Qt::UserRole, i);
            }
        }
        connect(m_images, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            CMFCToolBar* bar = BarOf(m_toolbars->currentItem());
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

    QWidget* OptionsPage(UINT uiFlags)
    {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto add = [&](UINT flag, const QString& text, const QString& name, bool checked, auto apply) {
            auto* box = new QCheckBox(text, page);
            box->setObjectName(name);
            box->setChecked(checked);
            box->setVisible((uiFlags & flag) != 0);
            connect(box, &QCheckBox::toggled, this, apply);
            layout->addWidget(box);
        };
        add(AFX_CUSTOMIZE_TEXT_LABELS, QStringLiteral("Show text &labels under toolbar buttons"),
            QStringLiteral("TextLabels"), CMFCToolBar::IsShowTextLabels() != FALSE,
            [](bool on) { CMFCToolBar::SetShowTextLabels(on); });
        add(AFX_CUSTOMIZE_MENU_SHADOWS, QStringLiteral("Menu &shadows"), QStringLiteral("MenuShadows"),
            g_bMenuShadows != FALSE, [](bool on) { g_bMenuShadows = on; });
        add(AFX_CUSTOMIZE_MENU_ANIMATIONS, QStringLiteral("Menu &animations"), QStringLiteral("MenuAnimations"),
            g_bMenuAnimations != FALSE, [](bool on) {
                g_bMenuAnimations = on;
                // A single effect plays only while effects in general are on.
                if (on)
                    QApplication::setEffectEnabled(Qt::UI_General, true);
                QApplication::setEffectEnabled(Qt::UI_AnimateMenu, on);
            });
        layout->addStretch();
        return page;
    }

    template <class Handler>
    QPushButton* AddButton(QVBoxLayout* layout, const QString& text, const QString& name, Handler handler)
    {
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
        const auto* wanted = reinterpret_cast<const CMFCToolBar*>(item->data(Qt::UserRole).value<qulonglong>());
        // The bar may have gone since the list was filled.
        for (CMFCToolBar* bar : CMFCToolBar::GetAllToolBars(m_frame))
            if (bar == wanted)
                return bar;
        return nullptr;
    }

    void FillToolbars(const CMFCToolBar* select = nullptr)
    {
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

    void UpdateButtons()
    {
        CMFCToolBar* bar = BarOf(m_toolbars->currentItem());
        const bool user = bar && bar->IsUserDefined();
        m_rename->setEnabled(user);
        m_delete->setEnabled(user);
        m_reset->setEnabled(bar && !user);
        m_imageButtons->clear();
        m_imageButtons->setEnabled(user);
        m_images->setEnabled(user);
        if (!user)
            return;
        for (int i = 0; i < bar->GetCount(); ++i) {
            const UINT nID = bar->GetButtonIDs()[static_cast<size_t>(i)];
            if (nID != ID_SEPARATOR)
                m_imageButtons->addItem(m_frame->GetCommandAction(nID)->iconText(), i);
        }
    }

    void OnNew()
    {
        const int number = static_cast<int>(CMFCToolBar::GetAllToolBars(m_frame).size());
        bool ok = false;
        const QString name = QInputDialog::getText(m_dialog, QStringLiteral("New Toolbar"),
                                                   QStringLiteral("Toolbar name:"), QLineEdit::Normal,
                                                   QStringLiteral("Custom %1").arg(number), &ok);
        if (!ok)
            return;
        const std::string text = name.toStdString();
        const LRESULT made = m_frame->SendMessage(AFX_WM_CREATETOOLBAR, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (!made) {
            m_status->setText(QStringLiteral("No more toolbars can be made."));
            return;
        }
        m_status->clear();
        FillToolbars(reinterpret_cast<CMFCToolBar*>(made));
    }

    void OnRename()
    {
        CMFCToolBar* bar = BarOf(m_toolbars->currentItem());
        if (!bar || !bar->IsUserDefined())
            return;
        CString current;
        bar->GetWindowText(current);
        bool ok = false;
        const QString name = QInputDialog::getText(m_dialog, QStringLiteral("Rename Toolbar"),
                                                   QStringLiteral("Toolbar name:"), QLineEdit::Normal,
                                                   QString::fromStdString(current.Str()), &ok);
        if (!ok || name.isEmpty())
            return;
        bar->SetWindowText(name.toStdString().c_str());
        FillToolbars(bar);
    }

    void OnDelete()
    {
        CMFCToolBar* bar = BarOf(m_toolbars->currentItem());
        auto* frame = dynamic_cast<CFrameWndEx*>(m_frame);
        if (bar && frame && frame->DeleteToolBar(bar))
            m_status->clear();
        FillToolbars();
    }

    void OnReset()
    {
        if (CMFCToolBar* bar = BarOf(m_toolbars->currentItem()); bar && !bar->IsUserDefined())
            bar->RestoreOriginalState();
    }

    QDialog* m_dialog;
    CFrameWnd* m_frame;
    BOOL m_bUserDefined;
    QListWidget* m_toolbars = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_reset = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_imageButtons = nullptr;
    QListWidget* m_images = nullptr;
};

} // namespace mfc

CMFCToolBarsCustomizeDialog::CMFCToolBarsCustomizeDialog(CFrameWnd* pWndParentFrame, BOOL bAutoSetFromMenus,
                                                         UINT uiFlags, CList<CRuntimeClass*>*)
    : m_pFrame(pWndParentFrame), m_bAutoSetFromMenus(bAutoSetFromMenus), m_uiFlags(uiFlags)
{
}

CMFCToolBarsCustomizeDialog::~CMFCToolBarsCustomizeDialog() = default;

BOOL CMFCToolBarsCustomizeDialog::Create()
{
    QWidget* owner = m_pFrame ? win32::LayerWindow::FromHandle(m_pFrame->m_hWnd) : nullptr;
    if (!owner || m_pDialog)
        return FALSE;
    m_pDialog = new QDialog(owner->window());
    m_pDialog->setObjectName(QStringLiteral("ToolBarsCustomizeDialog"));
    m_pDialog->setWindowTitle(QStringLiteral("Customize"));
    m_pDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_pDialog->setModal(false);
    m_pPages = new mfc::CustomizeDialogPages(m_pDialog, m_pFrame, m_bAutoSetFromMenus, m_uiFlags,
                                             m_bUserDefinedToolbars);
    // The dialog owns this object from here on: it goes when the window does.
    QObject::connect(m_pDialog, &QObject::destroyed, [this] { delete this; });
    m_pDialog->show();
    return TRUE;
}

BOOL CMFCToolBarsCustomizeDialog::IsMenuShadows()
{
    return g_bMenuShadows;
}

BOOL CMFCToolBarsCustomizeDialog::IsMenuAnimations()
{
    return g_bMenuAnimations;
}
