#include "platform/win32/LayerWindow.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <cstring>

namespace win32 {

LayerWindow::LayerWindow(QWidget* parent) : QWidget(parent)
{
    // The window system never erases the client area: frames cover it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

LayerWindow::~LayerWindow() = default;

LRESULT LayerWindow::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_procedure ? m_procedure->WindowProc(message, wParam, lParam) : 0;
}

QSize LayerWindow::ClientSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(static_cast<int>(std::lround(width() * ratio)),
                 static_cast<int>(std::lround(height() * ratio)));
}

void LayerWindow::ShowFrame(const void* rgba, int width, int height, qsizetype bytesPerLine)
{
    if (m_frame.width() != width || m_frame.height() != height)
        m_frame = QImage(width, height, QImage::Format_RGBA8888);
    const auto* src = static_cast<const uchar*>(rgba);
    const auto rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(m_frame.scanLine(y), src + y * bytesPerLine, rowBytes);
    m_frame.setDevicePixelRatio(devicePixelRatioF());
    if (!m_inPaint)
        update();
}

void LayerWindow::paintEvent(QPaintEvent*)
{
    m_inPaint = true;
    Send(WM_ERASEBKGND, 0, 0);
    Send(WM_PAINT, 0, 0);
    m_inPaint = false;

    QPainter painter(this);
    if (m_frame.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawImage(QPointF(0, 0), m_frame);
}

void LayerWindow::resizeEvent(QResizeEvent*)
{
    const QSize size = ClientSize();
    const UINT type = window()->isMinimized() ? SIZE_MINIMIZED
                      : window()->isMaximized() ? SIZE_MAXIMIZED
                                                : SIZE_RESTORED;
    Send(WM_SIZE, type, MAKELPARAM(static_cast<WORD>(size.width()), static_cast<WORD>(size.height())));
}

} // namespace win32

BOOL GetClientRect(HWND hWnd, RECT* rect)
{
    auto* window = win32::LayerWindow::FromHandle(hWnd);
    if (!window || !rect)
        return FALSE;
    const QSize size = window->ClientSize();
    *rect = RECT{0, 0, size.width(), size.height()};
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* point)
{
    auto* window = win32::LayerWindow::FromHandle(hWnd);
    if (!window || !point)
        return FALSE;
    const qreal ratio = window->devicePixelRatioF();
    const QPoint global = window->mapToGlobal(QPoint(0, 0));
    point->x += static_cast<LONG>(std::lround(global.x() * ratio));
    point->y += static_cast<LONG>(std::lround(global.y() * ratio));
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT*, HRGN, UINT flags)
{
    auto* window = win32::LayerWindow::FromHandle(hWnd);
    if (!window)
        return FALSE;
    if (flags & RDW_UPDATENOW)
        window->repaint();
    else if (flags & RDW_INVALIDATE)
        window->update();
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    auto* window = win32::LayerWindow::FromHandle(hWnd);
    if (!window)
        return FALSE;
    window->repaint();
    return TRUE;
}
