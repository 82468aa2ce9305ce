#pragma once

#include "platform/mfc/looks/LookDesign.h"

#include <QPalette>

namespace kinetrope::looks {

// The complete application palette of a design: every colour role of every
// group is set, so applying it leaves nothing of an earlier look behind.
QPalette BuildLookPalette(const LookDesign& design);

} // namespace kinetrope::looks
