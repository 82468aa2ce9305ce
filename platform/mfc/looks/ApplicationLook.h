#pragma once

#include "platform/mfc/looks/Look.h"

#include <optional>

namespace kinetrope::looks {

// Applies a look to the whole program at once: the application's style, palette
// and style sheet are all replaced, so every bar, menu and dialog, open or
// created later, takes it. Returns false (and changes nothing) when there is no
// QApplication or the look's base style is not available.
bool ApplyApplicationLook(Look look);

// The look last applied by ApplyApplicationLook, if any.
std::optional<Look> AppliedApplicationLook();

} // namespace kinetrope::looks
