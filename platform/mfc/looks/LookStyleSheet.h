#pragma once

#include "platform/mfc/looks/LookDesign.h"

#include <QString>

namespace kinetrope::looks {

// The application-wide style sheet of a design: rules for the menu bar, popup
// menus, toolbars and their buttons and grippers, the status bar, docking pane
// captions, dialogs and push buttons. A toolbar named "MenuBarPane" that
// hosts the menu bar is drawn as the menu bar's band. Self-contained: applying it replaces every
// rule of the previous look.
QString BuildLookStyleSheet(const LookDesign& design);

} // namespace kinetrope::looks
