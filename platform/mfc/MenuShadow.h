#pragma once
// The shadows of popup menus: while menu shadows are on, every popup menu
// of the program casts a shadow to its right and below it, drawn as the
// screen beneath darkened (a translucent shade where the screen cannot be
// read). Platform-internal.

class QMenu;
class QWidget;

namespace mfc {

// Watches every popup menu of the application from now on; once is enough.
void InstallMenuShadows();

// Platform: the shadow windows of menu, right then below; null when it casts
// none.
QWidget* MenuShadowWindow(const QMenu* menu, int part);

} // namespace mfc
