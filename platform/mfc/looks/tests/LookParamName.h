#pragma once

#include "platform/mfc/looks/Look.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace kinetrope::looks {

// A look parameter as test names and failures print it: its name.
inline void PrintTo(Look look, std::ostream* os)
{
    *os << LookName(look);
}

// A test-name suffix for a look parameter: its name without spaces or signs.
inline std::string LookParamName(const testing::TestParamInfo<Look>& info)
{
    std::string name;
    for (char c : LookName(info.param))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

} // namespace kinetrope::looks
