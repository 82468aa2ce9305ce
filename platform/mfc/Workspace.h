#pragma once
// The main frame's workspace as the settings store keeps it between runs:
// the window's size, position and state, and the bars' places (side, order,
// floating, shown or hidden) with the place each floating bar docks back
// to, under a version number. Platform-internal.

#include <QByteArray>
#include <QString>

class QMainWindow;
class QSettings;
class QWidget;

namespace mfc {

// Bump when the saved form changes: a workspace of another version is
// ignored rather than half applied.
inline constexpr int kWorkspaceVersion = 1;

enum class WorkspaceRestore {
    Restored,  // the saved workspace is applied
    NotSaved,  // nothing saved, or a workspace of another version
    Damaged,   // saved bytes that are no workspace of this frame
};

// Writes the workspace of a frame: topLevel is its window, mainWindow the
// main window holding its bars.
void SaveWorkspace(QSettings& settings, const QWidget& topLevel, const QMainWindow& mainWindow);

// Restores a saved workspace. Unless the result is Restored the window and
// bars stay as they are; bars the saved layout names but the frame lacks are
// skipped. Damaged docked places of floating bars make the workspace
// Damaged; places of another version are left out.
WorkspaceRestore RestoreWorkspace(QSettings& settings, QWidget& topLevel, QMainWindow& mainWindow);

// Restores the saved bytes of a workspace: `bars` as QMainWindow::saveState
// wrote them, then `geometry` as QWidget::saveGeometry did. The bars' bytes
// are checked before Qt reads them, against the bars mainWindow can have (no more
// lines or bars than it holds and the user-defined ones it may lack, no docking windows, no count beyond the bytes
// left), so the work is bounded by their size. A saved size larger than the
// available area of the window's screen leaves the window's own geometry;
// a place partly outside that area is moved inside it.
WorkspaceRestore RestoreWorkspaceBytes(const QByteArray& bars, const QByteArray& geometry, QWidget& topLevel,
                                       QMainWindow& mainWindow);

// What the user can change of the workspace, in a form that compares equal
// when nothing was changed: the window's size and state, the status bar
// shown or not and, for each line of bars, its side and its bars in order
// with their visibility (and floating ones with their place).
QByteArray WorkspaceLayout(const QWidget& topLevel, const QMainWindow& mainWindow);

}  // namespace mfc
