#pragma once
// The window behind an HWND: a Qt widget that turns its events into window
// messages for its procedure, and shows the frames a swap chain presents.
// Messages: WM_SIZE, WM_ERASEBKGND and WM_PAINT, WM_RBUTTONDOWN and
// WM_RBUTTONUP (client coordinates), WM_CONTEXTMENU for the keyboard's menu
// key (screen coordinates; a mouse click's menu comes from the default
// processing of WM_RBUTTONUP), WM_CLOSE; all positions in device pixels. A
// child window's very first paint shows its background and leaves WM_PAINT
// to the next pass, so that the window around it reaches the screen first.
// Platform-internal: only code under platform/ includes this header.

#include "platform/win32/Window.h"

#include <QImage>
#include <QWidget>

namespace win32 {

class LayerWindow : public QWidget {
public:
    explicit LayerWindow(QWidget* parent = nullptr);
    ~LayerWindow() override;

    HWND Handle() { return reinterpret_cast<HWND>(this); }

    // The layer window an HWND names, or null for null.
    static LayerWindow* FromHandle(HWND hWnd) { return reinterpret_cast<LayerWindow*>(hWnd); }

    // Messages go to procedure from now on; null drops them.
    void SetProcedure(WindowProcedure* procedure) { m_procedure = procedure; }
    WindowProcedure* Procedure() const { return m_procedure; }
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);

    // The client size in device pixels.
    QSize ClientSize() const;

    // Shows a presented frame: 32-bit RGBA rows, top row first, in device
    // pixels. The pixels are copied; inside a paint they appear when the
    // paint ends, outside one the window is scheduled for repaint.
    void ShowFrame(const void* rgba, int width, int height, qsizetype bytesPerLine);

    // The last frame shown, as presented (for screenshots and read-back).
    const QImage& PresentedFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    WindowProcedure* m_procedure = nullptr;
    QImage m_frame;
    bool m_inPaint = false;
    bool m_paintedBefore = false;
};

// Drops the queued messages of a window that is going away.
void ForgetWindowMessages(HWND hWnd);

} // namespace win32
