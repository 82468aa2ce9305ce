#pragma once
// Virtual-key codes the program's tables and the platform's key translation
// use, with their Windows values. Letters and digits are their upper-case
// ASCII codes ('N' is 0x4E), as on Windows.

#include "platform/win32/WinTypes.h"

inline constexpr WORD VK_BACK = 0x08;
inline constexpr WORD VK_TAB = 0x09;
inline constexpr WORD VK_RETURN = 0x0D;
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_INSERT = 0x2D;
inline constexpr WORD VK_DELETE = 0x2E;
inline constexpr WORD VK_F1 = 0x70;
inline constexpr WORD VK_F6 = 0x75;
