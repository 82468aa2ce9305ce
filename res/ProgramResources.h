#pragma once
// Kinetrope's resources: menus 128 and 119, accelerator table 128, the string
// table, the About dialog 100, toolbar records 128 and 129 with their
// bitmaps, icon 128 and the version record. The program hands them to the
// platform once at start-up:
//
//     SetModuleResources(ProgramResources());

#include "platform/win32/Resources.h"

// Builds the program's resource set. Each call returns a fresh copy.
ResourceSet ProgramResources();
