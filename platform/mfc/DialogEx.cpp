/*
 * A dialog template is turned into a Qt dialog that lives on the stack for the length of DoModal.
 * DoModal sizes everything in dialog units of the chosen font, creates a push button or a label
 * for each item, and runs the dialog's loop. A clicked button, Escape or the close button goes
 * through TemplateDialog::Command to the virtual OnOK or OnCancel, whose defaults call EndDialog
 * to end the loop with the result. m_pDialog is set only while that dialog exists.
 */
#include "platform/mfc/DialogEx.h"

#include "platform/win32/LayerWindow.h"
#include "platform/win32/Resources.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

namespace {

// Dialog units: a quarter of the font's average character width across,
// an eighth of its height down.
struct DialogUnits {
    double x = 1.0;
    double y = 1.0;

    QRect Map(short left, short top, short cx, short cy) const
    {
        return QRect(qRound(left * x), qRound(top * y), qRound(cx * x), qRound(cy * y));
    }
};

// Measures all 52 letters and takes the mean width. With a mean of 8 pixels and a height of 16,
// both units are 2 pixels, so an item of 50 by 14 units maps to 100 by 28 pixels.
DialogUnits UnitsOf(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double averageWidth = metrics.horizontalAdvance(alphabet) / static_cast<double>(alphabet.size());
    return DialogUnits{averageWidth / 4.0, metrics.height() / 8.0};
}

QFont DialogFont(const DLGTEMPLATEEX& dialog)
{
    QFont font = QApplication::font();
    if (dialog.style & DS_SETFONT) {
        // The template's face stands for the system's dialog font, which is
        // the window system's own here.
        if (dialog.pointsize > 0)
            font.setPointSize(dialog.pointsize);
        // A weight of 0 keeps the application font's weight; others are held to the 1 to 1000 that
        // QFont accepts.
        if (dialog.weight > 0)
            font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(dialog.weight, 1, 1000)));
        font.setItalic(dialog.italic != 0);
    }
    return font;
}

QString StaticText(const DLGITEMTEMPLATEEX& item)
{
    QString text = QString::fromStdString(item.title);
    if (!(item.style & SS_NOPREFIX)) {
        // '&' marks a mnemonic; "&&" is a literal ampersand.
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    }
    return text;
}

// Offers every image of the group to QIcon under its pixel size and lets it pick the best match
// for the wanted size. A missing or empty group gives a null pixmap, so the label stays blank.
QPixmap IconPixmap(WORD nID, QSize size)
{
    const ICONGROUP* group = FindIcon(nID);
    if (!group || group->images.empty())
        return {};
    QIcon icon;
    for (const auto& [pixels, path] : group->images)
        icon.addFile(QString::fromStdString(path), QSize(pixels, pixels));
    return icon.pixmap(size);
}

class TemplateDialog : public QDialog {
public:
    TemplateDialog(CDialog& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

    // Only IDOK and IDCANCEL have an effect; a button with another id leaves the dialog open.
    void Command(int nID)
    {
        if (nID == IDOK)
            m_owner.OnOK();
        else if (nID == IDCANCEL)
            m_owner.OnCancel();
    }

protected:
    // Escape and the close button are the Cancel command.
    void reject() override { Command(IDCANCEL); }

private:
    CDialog& m_owner;
};

} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParent(pParentWnd)
{
}

CDialog::~CDialog() = default;

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// Calls done() rather than reject(), because reject() is overridden to issue the Cancel command
// and would lead back here. Outside DoModal it has no effect.
void CDialog::EndDialog(int nResult)
{
    if (m_pDialog)
        m_pDialog->done(nResult);
}

INT_PTR CDialog::DoModal()
{
    const DLGTEMPLATEEX* resource = FindDialog(m_nIDTemplate);
    // A second DoModal on the same object while the first still runs is refused too, since
    // m_pDialog can track just one dialog.
    if (!resource || !qApp || m_pDialog)
        return -1;
    QWidget* parent = m_pParent ? win32::LayerWindow::FromHandle(m_pParent->m_hWnd) : nullptr;
    TemplateDialog dialog(*this, parent);
    dialog.setObjectName(QStringLiteral("Dialog%1").arg(m_nIDTemplate));
    dialog.setWindowTitle(QString::fromStdString(resource->title));
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QFont font = DialogFont(*resource);
    dialog.setFont(font);
    const DialogUnits units = UnitsOf(font);
    // The template's size is in dialog units, so the font must be chosen and measured before this.
    dialog.setFixedSize(units.Map(0, 0, resource->cx, resource->cy).size());

    for (const DLGITEMTEMPLATEEX& item : resource->items) {
        const QRect geometry = units.Map(item.x, item.y, item.cx, item.cy);
        QWidget* control = nullptr;
        // The low five bits of a static's style hold its type, so they are masked out before
        // comparing; a button's type sits in the low four.
        const bool isIcon = item.windowClass == "Static" && (item.style & 0x1F) == SS_ICON;
        if (item.windowClass == "Button") {
            auto* button = new QPushButton(QString::fromStdString(item.title), &dialog);
            button->setDefault((item.style & 0x0F) == BS_DEFPUSHBUTTON);
            // Qt makes push buttons in a dialog auto-default, which would let a focused plain
            // button take over Enter's default role. Only the template's default button keeps the
            // property.
            button->setAutoDefault(button->isDefault());
            const int nID = item.id;
            QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, nID] { dialog.Command(nID); });
            control = button;
        } else if (isIcon) {
            auto* label = new QLabel(&dialog);
            label->setPixmap(IconPixmap(item.titleOrdinal, QSize(32, 32)));
            control = label;
        } else {
            auto* label = new QLabel(StaticText(item), &dialog);
            label->setTextFormat(Qt::PlainText);
            control = label;
        }
        // An icon static takes the icon's own size, as on Windows.
        control->setGeometry(isIcon ? QRect(geometry.topLeft(), QSize(32, 32)) : geometry);
        control->setVisible((item.style & WS_VISIBLE) != 0);
    }

    // Set before OnInitDialog so that EndDialog has a dialog to reach, and cleared after exec
    // because the dialog is a local that dies on return.
    m_pDialog = &dialog;
    OnInitDialog();
    const int result = dialog.exec();
    m_pDialog = nullptr;
    return result;
}
