/*
 * Renders looks to images, first one sample per look, then the samples on a labelled grid.
 * RenderLookSample applies the look to the running application, shows a sample window, grabs the
 * window, its View menu and a dialog separately, and paints the three side by side.
 * RenderLookContactSheet collects every sample before painting, because the cell size depends on
 * the largest, and leaves the last look of kAllLooks applied.
 */
#include "platform/mfc/looks/LookContactSheet.h"

#include "platform/mfc/looks/ApplicationLook.h"
#include "platform/mfc/looks/LookSampleWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kinetrope::looks {
namespace {

constexpr int kColumns = 3;
constexpr int kGap = 16;
constexpr int kLabelHeight = 26;

QImage GrabMenu(QMenu* menu)
{
    // A popup is grabbed on its own: the window system composes it over the
    // frame on screen, a grab of the frame never contains it.
    menu->ensurePolished();
    menu->adjustSize();
    // An active first item makes the grab show the look's selection colours; an empty menu has no
    // first action to take.
    if (!menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
    return menu->grab().toImage();
}

// Hover cannot be produced without a pointer on the offscreen platform; the
// attribute is what a tool button's style option reads for it.
void ShowHovered(QWidget* widget)
{
    widget->setAttribute(Qt::WA_UnderMouse, true);
    widget->update();
}

QImage GrabDialog(QWidget* parent, Look look)
{
    // The stack dialog owns the widgets and layouts created below, so they are destroyed with it
    // on return.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("About Kinetrope"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Kinetrope, Version 1.0"), &dialog));
    layout->addWidget(new QLabel(QStringLiteral("Look: ")
                                     + QString::fromUtf8(LookName(look).data(),
                                                         static_cast<qsizetype>(LookName(look).size())),
                                 &dialog));
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    dialog.show();
    QApplication::processEvents();
    QImage image = dialog.grab().toImage();
    dialog.hide();

    // The window system draws the dialog's frame; a plain outline stands in.
    QPainter painter(&image);
    painter.setPen(QColor(0x30, 0x30, 0x30));
    // A one-pixel outline extends one pixel past the rectangle's size, so a 200 by 100 image needs
    // a 199 by 99 rectangle to keep the right and bottom edges visible.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

} // namespace

QImage RenderLookSample(Look look)
{
    if (!ApplyApplicationLook(look))
        return {};
    LookSampleWindow window;
    window.show();
    for (auto* button : window.findChildren<QToolButton*>()) {
        // Buttons without a default action are passed over before the text is read; if no action
        // is called Open, nothing is shown hovered.
        if (button->defaultAction() != nullptr && button->defaultAction()->text() == QLatin1String("Open"))
            ShowHovered(button);
    }
    QApplication::processEvents();
    const QImage frame = window.grab().toImage();
    const QImage menu = GrabMenu(window.ViewMenu());
    const QImage dialog = GrabDialog(&window, look);
    window.hide();

    const int left = frame.width() + 6;
    // With a menu bar ending at 40 and a menu 200 high, the menu starts at 36 and the dialog at
    // 244.
    const int menuTop = window.MenuBarRect().bottom() - 4;
    const int dialogTop = menuTop + menu.height() + 8;
    QImage sample(left + std::max(menu.width(), dialog.width()),
                  std::max(frame.height(), dialogTop + dialog.height()),
                  QImage::Format_ARGB32_Premultiplied);
    sample.fill(Qt::transparent);
    QPainter painter(&sample);
    painter.drawImage(0, 0, frame);
    painter.drawImage(left, menuTop, menu);
    painter.drawImage(left, dialogTop, dialog);
    return sample;
}

QImage RenderLookContactSheet()
{
    std::vector<QImage> samples;
    QSize cell;
    for (Look look : kAllLooks) {
        QImage sample = RenderLookSample(look);
        if (sample.isNull())
            return {};
        // The default QSize is -1 by -1, so the first sample sets the cell and later ones can only
        // enlarge it.
        cell = cell.expandedTo(sample.size());
        samples.push_back(std::move(sample));
    }

    // Rounds up: 11 samples in 3 columns give 13 / 3 = 4 rows, the last holding two.
    const int rows = (static_cast<int>(samples.size()) + kColumns - 1) / kColumns;
    const int cellWidth = cell.width() + kGap;
    const int cellHeight = cell.height() + kLabelHeight + kGap;
    QImage sheet(kColumns * cellWidth + kGap, rows * cellHeight + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(0x60, 0x60, 0x60));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Sample 4 lands in column 1 (4 % 3) of row 1 (4 / 3).
        const int x = kGap + static_cast<int>(i % kColumns) * cellWidth;
        const int y = kGap + static_cast<int>(i / kColumns) * cellHeight;
        painter.drawText(QRect(x, y, cell.width(), kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(LookName(kAllLooks[i]).data(),
                                           static_cast<qsizetype>(LookName(kAllLooks[i]).size())));
        painter.drawImage(x, y + kLabelHeight, samples[i]);
    }
    return sheet;
}

} // namespace kinetrope::looks
