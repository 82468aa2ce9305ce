#pragma once
// The window behind an HWND: a Qt widget that turns its events into window
// messages for its procedure, and shows the frames a swap chain presents.
// Messages: WM_SIZE (a top-level window also hears SIZE_MINIMIZED with an
// empty client area when it is minimised), WM_ERASEBKGND and WM_PAINT,
// WM_RBUTTONDOWN and WM_RBUTTONUP (client coordinates), WM_CONTEXTMENU for
// the keyboard's menu key (screen coordinates; a mouse click's menu comes from
// the default processing of WM_RBUTTONUP), WM_CLOSE; all positions in device
// pixels. A window whose top-level window is minimised is not painted. A
// child window's very first paint shows its background and leaves WM_PAINT
// to the next pass, so that the window around it reaches the screen first.
// Platform-internal: only code under platform/ includes this header.

#include "platform/win32/Window.h"
#include "platform/win32/WindowHandles.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

namespace win32 {

class LayerWindow : public QWidget {
public:
    explicit LayerWindow(QWidget* parent = nullptr);
    ~LayerWindow() override;

    // The window's handle: a number of its own, never given to another
    // window in the life of the process, so a stale copy can never name a
    // newer window.
    HWND Handle() const { return m_handle; }

    // The live layer window an HWND names; null for null, for a handle that
    // names no window and for one whose window was destroyed.
    static LayerWindow* FromHandle(HWND hWnd) { return FindWindowHandle(hWnd); }

    // Destroys the window as Win32 does: from now on its handle names no
    // window, its queued messages are dropped and its procedure hears
    // nothing more. The widget goes at the next pass of the event loop, as
    // it may be inside one of its own event handlers.
    void Destroy();

    // Messages go to procedure from now on; null drops them.
    void SetProcedure(WindowProcedure* procedure) { m_procedure = procedure; }
    WindowProcedure* Procedure() const { return m_procedure; }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);

    // The client size in device pixels.
    QSize ClientSize() const;

    // Shows a presented frame: rows of 32-bit pixels in format, top row
    // first, in device pixels. Only the pixels inside damage are copied and
    // sent to the window system; the rest must equal the last frame shown.
    // A frame of another size or format is taken whole. Inside a paint the
    // pixels appear when the paint ends; outside one the window is scheduled
    // for repaint.
    void ShowFrame(const void* pixels, QImage::Format format, QSize size, qsizetype bytesPerLine, QRect damage);

    // The last frame shown, as presented (for screenshots and read-back).
    const QImage& PresentedFrame() const { return m_frame; }

    // Paints the window now, as RedrawWindow with RDW_UPDATENOW: the
    // procedure paints the whole client area, and the window system then
    // receives only the pixels its frame changed. Nothing happens while the
    // window is hidden or its top-level window minimised.
    void PaintNow();

    // Whether the window can be seen: shown, and its top-level window not
    // minimised.
    bool IsPaintable() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    HWND m_handle = nullptr;
    // Sends WM_ERASEBKGND and WM_PAINT; what the procedure presents meanwhile
    // collects in m_damage.
    void SendPaint();
    void SendSize();

    WindowProcedure* m_procedure = nullptr;
    QImage m_frame;
    QRegion m_damage;             // device pixels presented during SendPaint
    bool m_inPaint = false;       // the procedure is painting
    bool m_framePainted = false;  // a paint event only shows what PaintNow rendered
    bool m_paintedBefore = false; // the window has had its first paint
};

// Drops the queued messages of a window that is going away.
void ForgetWindowMessages(HWND hWnd);

} // namespace win32
