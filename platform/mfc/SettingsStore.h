#pragma once
// Writing the application's settings store out, and telling the user when it
// cannot be written or a saved layout in it is damaged. Platform-internal.

#include <memory>

class QSettings;

namespace mfc {

// The application's settings store (organisation and application name from
// the application object); null before there is one.
std::unique_ptr<QSettings> AppSettings();

// Writes out what was changed in settings. When the file or its folder
// cannot be written, the user is told once per run why and where, in a
// message box once the program's loop next runs (while its main window is
// up; on standard error otherwise), and false is returned: the program goes
// on with its settings unsaved.
bool SaveSettings(QSettings& settings);

// Tells the user, once per run and in the same manner, that the saved layout
// of the window or its bars in settings was damaged and the defaults are used.
void TellLayoutDamaged(const QSettings& settings);

}  // namespace mfc
