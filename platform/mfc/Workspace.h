#pragma once
// The main frame's workspace as the settings store keeps it between runs:
// the window's size, position and state, and the bars' places (side, order,
// floating, shown or hidden), under a version number. Platform-internal.

#include <QByteArray>
#include <QString>

class QMainWindow;
class QSettings;
class QWidget;

namespace mfc {

// Bump when the saved form changes: a workspace of another version is
// ignored rather than half applied.
inline constexpr int kWorkspaceVersion = 1;

// Writes the workspace of a frame: topLevel is its window, mainWindow the
// main window holding its bars.
void SaveWorkspace(QSettings& settings, const QWidget& topLevel, const QMainWindow& mainWindow);

// Restores a saved workspace. Returns false, leaving the window and bars as
// they are, when nothing was saved, the version differs or the saved bytes
// are damaged; bars the saved layout names but the frame lacks are skipped.
bool RestoreWorkspace(QSettings& settings, QWidget& topLevel, QMainWindow& mainWindow);

}  // namespace mfc
