#include "platform/win32/LayerWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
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

namespace {

// The widget pixels that cover rect, given in device pixels.
QRect ToLogical(const QRect& rect, qreal ratio)
{
    if (ratio == 1.0)
        return rect;
    const int left = static_cast<int>(std::floor(rect.left() / ratio));
    const int top = static_cast<int>(std::floor(rect.top() / ratio));
    const int right = static_cast<int>(std::ceil((rect.right() + 1) / ratio));
    const int bottom = static_cast<int>(std::ceil((rect.bottom() + 1) / ratio));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRegion ToLogical(const QRegion& region, qreal ratio)
{
    if (ratio == 1.0)
        return region;
    QRegion logical;
    for (const QRect& rect : region)
        logical += ToLogical(rect, ratio);
    return logical;
}

} // namespace

void LayerWindow::ShowFrame(const void* pixels, QImage::Format format, QSize size, qsizetype bytesPerLine,
                            QRect damage)
{
    const QRect whole(QPoint(0, 0), size);
    if (m_frame.size() != size || m_frame.format() != format) {
        m_frame = QImage(size, format);
        damage = whole;
    }
    damage &= whole;
    const qreal ratio = devicePixelRatioF();
    if (m_frame.devicePixelRatio() != ratio)
        m_frame.setDevicePixelRatio(ratio);
    if (damage.isEmpty())
        return;

    // Only the changed rows are copied; the image is not shared in normal
    // use, so writing to it copies nothing else.
    const auto* source = static_cast<const uchar*>(pixels);
    uchar* target = m_frame.bits();
    const qsizetype targetLine = m_frame.bytesPerLine();
    const qsizetype offset = static_cast<qsizetype>(damage.left()) * 4;
    const auto rowBytes = static_cast<size_t>(damage.width()) * 4;
    for (int y = damage.top(); y <= damage.bottom(); ++y)
        std::memcpy(target + y * targetLine + offset, source + y * bytesPerLine + offset, rowBytes);

    if (m_inPaint)
        m_damage += damage;
    else
        update(ToLogical(damage, ratio));
}

bool LayerWindow::IsPaintable() const
{
    return isVisible() && !window()->isMinimized();
}

void LayerWindow::SendPaint()
{
    m_inPaint = true;
    Send(WM_ERASEBKGND, 0, 0);
    Send(WM_PAINT, 0, 0);
    m_inPaint = false;
}

void LayerWindow::PaintNow()
{
    if (!IsPaintable() || m_inPaint || m_framePainted)
        return;
    // A child's first paint comes from the window system (see paintEvent).
    if (!m_paintedBefore && !isWindow()) {
        update();
        return;
    }
    m_damage = QRegion();
    SendPaint();
    // The procedure has painted all of its client area; the window system
    // gets the pixels that changed. A window that presented nothing (one
    // that only holds others) is repainted whole, its children with it.
    m_framePainted = true;
    if (m_damage.isEmpty())
        repaint();
    else
        repaint(ToLogical(m_damage, devicePixelRatioF()));
    m_framePainted = false;
}

void LayerWindow::paintEvent(QPaintEvent* event)
{
    // Qt paints a top-level window in one pass and shows none of it before
    // the pass ends, where Windows paints each child window on its own. A
    // child whose first paint is slow (a renderer's first frame, compiled
    // by the driver on first use) would keep the whole window black. So a
    // child's first paint shows its background only, and its procedure
    // paints in the next pass, after the window around it is on screen.
    if (!m_paintedBefore && !isWindow()) {
        m_paintedBefore = true;
        QPainter(this).fillRect(rect(), palette().window());
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
        return;
    }
    m_paintedBefore = true;
    // A minimised window is not drawn (where the window system paints it
    // anyway, it gets the last frame).
    if (!m_framePainted && IsPaintable()) {
        // The window system asks for pixels: the procedure paints first, and
        // what its frame changed beyond the asked region follows.
        m_damage = QRegion();
        SendPaint();
        const QRegion beyond = ToLogical(m_damage, devicePixelRatioF()) - event->region();
        if (!beyond.isEmpty())
            update(beyond);
    }

    QPainter painter(this);
    if (m_frame.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    // The frame replaces what is there: rows are copied, nothing is blended.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = m_frame.devicePixelRatio();
    for (const QRect& area : event->region()) {
        const QRectF source(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
        painter.drawImage(QRectF(area), m_frame, source);
    }
}

void LayerWindow::resizeEvent(QResizeEvent*)
{
    SendSize();
}

void LayerWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isWindow())
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    const bool wasMinimized = (change->oldState() & Qt::WindowMinimized) != 0;
    if (wasMinimized != isMinimized())
        SendSize();
}

void LayerWindow::SendSize()
{
    // As on Windows: a minimised window has an empty client area.
    if (isWindow() && isMinimized()) {
        Send(WM_SIZE, SIZE_MINIMIZED, 0);
        return;
    }
    const QSize size = ClientSize();
    const UINT type = isWindow() && isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    Send(WM_SIZE, type, MAKELPARAM(static_cast<WORD>(size.width()), static_cast<WORD>(size.height())));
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
        window->PaintNow();
    else if (flags & RDW_INVALIDATE)
        window->update();
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    auto* window = win32::LayerWindow::FromHandle(hWnd);
    if (!window)
        return FALSE;
    window->PaintNow();
    return TRUE;
}
