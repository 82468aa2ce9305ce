#pragma once
// The mini-frame of a floating pane: while a bar floats a caption sits on top
// of it with the bar's name and a close button. The close button
// hides the bar (the pane menu shows it again, still floating); a double
// click on the caption docks the bar back where it was; dragging the caption
// moves the floating bar. Docked, the bar shows no caption. Platform-internal.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QMainWindow;
class QToolBar;
class QToolButton;
class QWidget;

namespace mfc {

// Where a floating bar docks back to, in a form that outlives the bars: the
// side (a Qt::ToolBarArea), the bar's rectangle there and the rectangles of
// the other bars docked on that side then, named by their object names.
struct DockedPlaceRecord {
    int area = 0;
    QRect rect;
    std::vector<std::pair<QString, QRect>> neighbours;

    bool operator==(const DockedPlaceRecord&) const = default;
};

class PaneMiniFrame : public QObject {
public:
    // Serves bar, a bar of window; lives as long as the bar.
    PaneMiniFrame(QToolBar* bar, QMainWindow* window);
    ~PaneMiniFrame() override;

    // Docks the bar again on the side, in the row and before the bar it was
    // docked at before it floated; nothing when it does not float.
    void DockBack();

    // The mini-frame serving bar; null when it has none.
    static PaneMiniFrame* Of(const QToolBar* bar);
    // Where the bar docks back to while it floats; nothing when it is
    // docked or was never docked.
    std::optional<DockedPlaceRecord> Place() const;
    // Takes a place recorded before (in an earlier run) for the floating
    // bar; neighbours the window lacks are left out.
    void SetPlace(const DockedPlaceRecord& place);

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
    const QObject* m_topLevel = nullptr; // the frame's window, whose showing raises a floating bar
    QLabel* m_title = nullptr;
    QToolButton* m_close = nullptr;
    int m_area = 0; // Qt::ToolBarArea it was docked on
    QRect m_rect;   // its rectangle there, in the main window
    std::vector<DockedPlace> m_neighbours;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace mfc
