/*
 * Turns a look into its fixed English name through one switch; the views returned point at string
 * literals, so they stay valid for the whole run.
 */
#include "platform/mfc/looks/Look.h"

namespace kinetrope::looks {

std::string_view LookName(Look look)
{
    switch (look) {
    case Look::Windows2000: return "Windows 2000";
    case Look::OfficeXP: return "Office XP";
    case Look::WindowsXP: return "Windows XP";
    case Look::Office2003: return "Office 2003";
    case Look::VisualStudio2005: return "Visual Studio 2005";
    case Look::VisualStudio2008: return "Visual Studio 2008";
    case Look::Office2007Blue: return "Office 2007 (Blue)";
    case Look::Office2007Black: return "Office 2007 (Black)";
    case Look::Office2007Silver: return "Office 2007 (Silver)";
    case Look::Office2007Aqua: return "Office 2007 (Aqua)";
    case Look::Windows7: return "Windows 7";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "unknown look";
}

} // namespace kinetrope::looks
