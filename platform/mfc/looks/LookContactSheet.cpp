#include "platform/mfc/looks/LookContactSheet.h"

#include "platform/mfc/looks/ApplicationLook.h"
#include "platform/mfc/looks/LookSampleWindow.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>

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
    if (!menu->actions().isEmpty())
        menu->setActiveAction(menu->actions().constFirst());
    return menu->grab().toImage();
}

} // namespace

QImage RenderLookSample(Look look)
{
    if (!ApplyApplicationLook(look))
        return {};
    LookSampleWindow window;
    window.show();
    QApplication::processEvents();
    const QImage frame = window.grab().toImage();
    const QImage menu = GrabMenu(window.ViewMenu());
    window.hide();

    const int menuLeft = frame.width() + 4;
    const int menuTop = window.MenuBarRect().bottom() - 4;
    QImage sample(menuLeft + menu.width(), std::max(frame.height(), menuTop + menu.height()),
                  QImage::Format_ARGB32_Premultiplied);
    sample.fill(Qt::transparent);
    QPainter painter(&sample);
    painter.drawImage(0, 0, frame);
    painter.drawImage(menuLeft, menuTop, menu);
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
        cell = cell.expandedTo(sample.size());
        samples.push_back(std::move(sample));
    }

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
