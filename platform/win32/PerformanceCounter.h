#pragma once
// The high-resolution performance counter, on the monotonic clock.
// The frequency is 1 000 000 000 ticks per second: one tick is a nanosecond.

#include "platform/win32/WinTypes.h"

// Stores the counter's ticks per second; always succeeds.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Stores the current count of ticks since an arbitrary fixed origin; always succeeds.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
