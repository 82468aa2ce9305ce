/*
 * Passes a swap chain's frames to the Qt widget behind its window. CreateLayerPresenter looks the
 * widget up once; from then on the presenter holds only a guarded pointer, which Qt clears when
 * the widget is deleted. Both methods test it first and return false once it is null.
 */
#include "platform/win32/LayerPresenter.h"

#include "platform/win32/LayerWindow.h"

#include <QPointer>

#include <algorithm>

namespace win32 {

namespace {

class LayerPresenter final : public d3d11::Presenter {
public:
    explicit LayerPresenter(LayerWindow* window) : m_window(window) {}

    bool ClientSize(UINT& width, UINT& height) const override
    {
        if (!m_window)
            return false;
        const QSize client = m_window->ClientSize();
        width = static_cast<UINT>(std::max(client.width(), 0));
        height = static_cast<UINT>(std::max(client.height(), 0));
        return true;
    }

    bool Show(const void* pixels, UINT width, UINT height, std::size_t pitch, const RECT& damage) override
    {
        // RECT's right and bottom lie just outside the area, while QRect's corners lie inside it:
        // damage {0, 0, 640, 480} becomes corners (0, 0) and (639, 479).
        if (!m_window)
            return false;
        // The pixels are kept as Qt keeps RGB32 images, so the window copies
        // rows as they are.
        m_window->ShowFrame(pixels, QImage::Format_RGB32, QSize(static_cast<int>(width), static_cast<int>(height)),
                            static_cast<qsizetype>(pitch),
                            QRect(QPoint(damage.left, damage.top), QPoint(damage.right - 1, damage.bottom - 1)));
        return true;
    }

private:
    QPointer<LayerWindow> m_window;
};

} // namespace

std::unique_ptr<d3d11::Presenter> CreateLayerPresenter(HWND hWnd)
{
    LayerWindow* window = LayerWindow::FromHandle(hWnd);
    if (!window)
        return nullptr;
    return std::make_unique<LayerPresenter>(window);
}

} // namespace win32
