#include "platform/win32/LayerWindow.h"

#include "platform/win32/ProcessHeap.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <cstring>

namespace win32 {

LayerWindow::LayerWindow(QWidget* parent) : QWidget(parent), m_handle(AddWindowHandle(this))
{
    // The window system never erases the client area: frames cover it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

LayerWindow::~LayerWindow()
{
    RemoveWindowHandle(m_handle);
    ForgetWindowMessages(m_handle);
}

void LayerWindow::Destroy()
{
    RemoveWindowHandle(m_handle);
    ForgetWindowMessages(m_handle);
    m_procedure = nullptr;
    hide();
    deleteLater();
}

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
    CompactHeapWhenSizesSettle();
}

namespace {

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

WPARAM KeyFlags(const QMouseEvent* event)
{
    WPARAM flags = 0;
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

LPARAM PackPoint(QPointF logical, qreal ratio)
{
    const auto x = static_cast<short>(std::lround(logical.x() * ratio));
    const auto y = static_cast<short>(std::lround(logical.y() * ratio));
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

} // namespace

void LayerWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return QWidget::mousePressEvent(event);
    Send(WM_RBUTTONDOWN, KeyFlags(event), PackPoint(event->position(), devicePixelRatioF()));
}

void LayerWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return QWidget::mouseReleaseEvent(event);
    Send(WM_RBUTTONUP, KeyFlags(event), PackPoint(event->position(), devicePixelRatioF()));
}

void LayerWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // A click's menu is the procedure's answer to WM_RBUTTONUP; taking the
    // event keeps a parent from showing a menu of its own as well.
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()),
         PackPoint(event->globalPos(), devicePixelRatioF()));
}

void LayerWindow::closeEvent(QCloseEvent* event)
{
    if (!m_procedure)
        return QWidget::closeEvent(event);
    // The procedure decides: its default processing destroys the window.
    event->ignore();
    Send(WM_CLOSE, 0, 0);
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
