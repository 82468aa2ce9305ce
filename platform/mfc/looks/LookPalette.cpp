/*
 * Turns a look's colour strings into one QPalette: the constructor spreads the main colours over
 * every role it takes, then later calls refine single roles, and the disabled greys come last.
 */
#include "platform/mfc/looks/LookPalette.h"

#include <QColor>

namespace kinetrope::looks {

QPalette BuildLookPalette(const LookDesign& d)
{
    const QColor face(QLatin1String(d.face));
    const QColor text(QLatin1String(d.text));
    const QColor base(QLatin1String(d.base));
    const QColor light(QLatin1String(d.light));
    const QColor dark(QLatin1String(d.dark));

    // The constructor with all roles fills every group, so no role keeps a
    // value from the previous palette or from the style's default one.
    QPalette palette(text, face, light, dark, face.darker(115), text, light, base, face);
    // lighter and darker scale the HSV value by percent, so a face of value 200 gives a Midlight
    // of 220 here and a Mid of about 174 above.
    palette.setColor(QPalette::Midlight, face.lighter(110));
    palette.setColor(QPalette::Shadow, QColor(QLatin1String(d.shadow)));
    palette.setColor(QPalette::Highlight, QColor(QLatin1String(d.highlight)));
    palette.setColor(QPalette::HighlightedText, QColor(QLatin1String(d.highlightText)));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, QColor(Qt::black));
    palette.setColor(QPalette::AlternateBase, face.lighter(108));
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    palette.setColor(QPalette::ToolTipText, QColor(Qt::black));
    palette.setColor(QPalette::Link, QColor(0x00, 0x66, 0xCC));
    palette.setColor(QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
    palette.setColor(QPalette::PlaceholderText, dark);
    // setColor without a group writes to all groups, Disabled included. These three calls must
    // therefore stay after the ButtonText and Text calls, which would otherwise overwrite the
    // grey.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, dark);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, dark);
    palette.setColor(QPalette::Disabled, QPalette::Text, dark);
    return palette;
}

} // namespace kinetrope::looks
