#pragma once

#include <array>
#include <string_view>

namespace kinetrope::looks {

// One of the program's application looks: a whole-program style, palette and
// style sheet. The four Office 2007 entries are the four styles of one manager.
enum class Look {
    Windows2000,
    OfficeXP,
    WindowsXP,
    Office2003,
    VisualStudio2005,
    VisualStudio2008,
    Office2007Blue,
    Office2007Black,
    Office2007Silver,
    Office2007Aqua,
    Windows7,
};

// Every look, in the order the View menu lists them (Windows 7 last).
inline constexpr std::array<Look, 11> kAllLooks = {
    Look::Windows2000,      Look::OfficeXP,         Look::WindowsXP,
    Look::Office2003,       Look::VisualStudio2005, Look::VisualStudio2008,
    Look::Office2007Blue,   Look::Office2007Black,  Look::Office2007Silver,
    Look::Office2007Aqua,   Look::Windows7,
};

// A short English name for labels and test output, e.g. "Office 2007 (Black)".
std::string_view LookName(Look look);

} // namespace kinetrope::looks
