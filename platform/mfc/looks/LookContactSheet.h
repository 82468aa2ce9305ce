#pragma once

#include "platform/mfc/looks/Look.h"

#include <QImage>

namespace kinetrope::looks {

// One look's sample: the sample window (a toolbar button under the pointer)
// with its View menu and a small dialog beside it, as pixels. Applies the look
// to the whole application (it stays applied).
QImage RenderLookSample(Look look);

// Every look of kAllLooks rendered with RenderLookSample and labelled with its
// name, in one image, three to a row. Needs a QApplication; returns a null image
// when a look cannot be applied.
QImage RenderLookContactSheet();

} // namespace kinetrope::looks
