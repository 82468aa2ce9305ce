#pragma once
// Kinetrope's version and identity, as the version record states them and as
// the desktop integration files name the program.

#include "platform/win32/WinTypes.h"

inline constexpr WORD kVersionMajor = 1;
inline constexpr WORD kVersionMinor = 0;
inline constexpr WORD kVersionBuild = 0;
inline constexpr WORD kVersionRevision = 1;
inline constexpr char kVersionText[] = "1.0.0.1";
inline constexpr char kFileDescription[] = "Kinetrope";

// The application's identity on the desktop: on Windows its user-model id,
// elsewhere the name of its desktop entry (and so of its icon and metadata).
inline constexpr char kAppId[] = "Kinetrope.AppID.NoVersion";
