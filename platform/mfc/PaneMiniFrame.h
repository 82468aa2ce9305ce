#pragma once
// The mini-frame of a floating pane: while a bar floats a caption sits on top
// of it with the bar's name and a close button. The close button
// hides the bar (the pane menu shows it again, still floating); a double
// click on the caption docks the bar back where it was; dragging the caption
// moves the floating bar. Docked, the bar shows no caption. Platform-internal.

#include <QObject>
#include <QPointer>
#include <QRect>

#include <vector>

class QLabel;
class QMainWindow;
class QToolBar;
class QToolButton;
class QWidget;

namespace mfc {

class PaneMiniFrame : public QObject {
public:
    // Serves bar, a bar of window; lives as long as the bar.
    PaneMiniFrame(QToolBar* bar, QMainWindow* window);
    ~PaneMiniFrame() override;

    // Docks the bar again on the side, in the row and before the bar it was
    // docked at before it floated; nothing when it does not float.
    void DockBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the bar and the other bars of its side were while it was docked.
    struct DockedPlace {
        QPointer<QToolBar> bar;
        QRect rect;
    };

    void OnFloatingChanged(bool floating);
    void RememberPlace();
    void RememberNeighbours(Qt::ToolBarArea area);
    void LayOutCaption();

    QToolBar* m_bar;
    QPointer<QMainWindow> m_window;
    QPointer<QWidget> m_caption;
    QLabel* m_title = nullptr;
    QToolButton* m_close = nullptr;
    int m_area = 0; // Qt::ToolBarArea it was docked on
    QRect m_rect;   // its rectangle there, in the main window
    std::vector<DockedPlace> m_neighbours;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace mfc
