#pragma once

#include <QMainWindow>
#include <QRect>

class QMenu;
class QStatusBar;
class QToolBar;

namespace kinetrope::looks {

// A small main window with the parts a look restyles, arranged as the frame
// arranges them: a menu bar in its own dockable pane, a toolbar with
// plain and checkable buttons (one checked), a status bar with indicator panes,
// a docking pane and a dark central area. Used to see and compare looks.
class LookSampleWindow : public QMainWindow {
public:
    explicit LookSampleWindow(QWidget* parent = nullptr);

    // The bars' rectangles in window coordinates (as in a grab of the window).
    QRect MenuBarRect() const;
    QRect ToolBarRect() const;
    QRect StatusBarRect() const;

    // The View menu, with its "&Application Look" popup, for rendering a menu.
    QMenu* ViewMenu() const { return m_viewMenu; }

private:
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateDockPane();

    QMenu* m_viewMenu = nullptr;
    QToolBar* m_menuBarPane = nullptr;
    QToolBar* m_toolBar = nullptr;
};

} // namespace kinetrope::looks
