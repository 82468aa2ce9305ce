#include "platform/mfc/DC.h"

#include "platform/mfc/String.h"
#include "platform/win32/LayerWindow.h"

#include <QPainter>
#include <QPointer>

struct CDC::Surface {
    QPointer<win32::LayerWindow> window;
    QImage image;
    bool drawn = false;
};

namespace {

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

QRect ToQRect(const RECT& rect)
{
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
    const QSize size = window->ClientSize();
    // Drawing starts from what the window shows, so a partial drawing keeps
    // the rest.
    if (window->PresentedFrame().size() == size)
        m_surface->image = window->PresentedFrame().convertToFormat(QImage::Format_RGBA8888);
    else
        m_surface->image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGBA8888);
}

CDC::~CDC()
{
    if (!m_surface || !m_surface->drawn || !m_surface->window)
        return;
    const QImage& image = m_surface->image;
    m_surface->window->ShowFrame(image.constBits(), image.width(), image.height(), image.bytesPerLine());
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!m_surface || !lpRect)
        return;
    QPainter painter(&m_surface->image);
    painter.fillRect(ToQRect(*lpRect), ToQColor(clr));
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
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    }
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (nFormat & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;

    QPainter painter(&m_surface->image);
    const QRect area = ToQRect(*lpRect);
    const QRect bounds = painter.boundingRect(area, flags, text);
    if (m_bkMode == OPAQUE)
        painter.fillRect(bounds, ToQColor(m_bkColor));
    painter.setPen(ToQColor(m_textColor));
    painter.drawText(area, flags, text);
    m_surface->drawn = true;
    return bounds.height();
}
