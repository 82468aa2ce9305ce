/*
 * Drawing goes into an off-screen image as large as the window's client area, and the destructor
 * hands that image to the window in one piece. FillSolidRect and DrawText share the image, which
 * Surface::Image makes on first use, and each marks it as drawn. Colours and background mode are
 * plain state that later DrawText calls read. With no surface, both drawing calls return without
 * doing anything.
 */
#include "platform/mfc/DC.h"

#include "platform/mfc/String.h"
#include "platform/win32/LayerWindow.h"

#include <QPainter>
#include <QPointer>

struct CDC::Surface {
    // QPointer turns null if the window is destroyed while the DC lives; Image and the destructor
    // both test for that.
    QPointer<win32::LayerWindow> window;
    QImage image; // made at the first drawing
    bool drawn = false;

    // The image to draw on: it starts from what the window shows, so a
    // partial drawing keeps the rest. Made only when something is drawn, so
    // a paint that presents a frame instead copies nothing.
    QImage& Image()
    {
        if (!image.isNull())
            return image;
        const QSize size = window ? window->ClientSize() : QSize(1, 1);
        if (window && window->PresentedFrame().size() == size)
            image = window->PresentedFrame().convertToFormat(QImage::Format_RGBA8888);
        else
            image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGBA8888);
        return image;
    }
};

namespace {

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QRect ToQRect(const RECT& rect)
{
    // RECT leaves out its right and bottom edges, while a QRect built from two points includes
    // them: left 10 and right 20 cover pixels 10 to 19, a width of 10.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

} // namespace

CDC::CDC(HWND hWnd)
{
    auto* window = win32::LayerWindow::FromHandle(hWnd);
    if (!window)
        return;
    m_surface = std::make_unique<Surface>();
    m_surface->window = window;
}

CDC::~CDC()
{
    if (!m_surface || !m_surface->drawn || !m_surface->window)
        return;
    const QImage& image = m_surface->image;
    m_surface->window->ShowFrame(image.constBits(), image.format(), image.size(), image.bytesPerLine(),
                                 image.rect());
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!m_surface || !lpRect)
        return;
    QPainter painter(&m_surface->Image());
    painter.fillRect(ToQRect(*lpRect), ToQColor(clr));
    // The fill colour stays behind as the background that DrawText paints in OPAQUE mode.
    m_bkColor = clr;
    m_surface->drawn = true;
}

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    const COLORREF previous = m_textColor;
    m_textColor = crColor;
    return previous;
}

int CDC::SetBkMode(int nBkMode)
{
    const int previous = m_bkMode;
    m_bkMode = nBkMode;
    return previous;
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    if (!m_surface || !lpRect)
        return 0;
    QString text = QString::fromUtf8(str.GetString());
    if (!(nFormat & DT_NOPREFIX)) {
        // A doubled ampersand is parked as \x01 so that removing the mnemonic marks spares it:
        // "&Save && Exit" becomes "Save & Exit".
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    }
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (nFormat & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;

    QPainter painter(&m_surface->Image());
    const QRect area = ToQRect(*lpRect);
    const QRect bounds = painter.boundingRect(area, flags, text);
    if (m_bkMode == OPAQUE)
        painter.fillRect(bounds, ToQColor(m_bkColor));
    painter.setPen(ToQColor(m_textColor));
    painter.drawText(area, flags, text);
    m_surface->drawn = true;
    return bounds.height();
}
