#include "platform/win32/PerformanceCounter.h"

#include <time.h>

namespace {
constexpr LONGLONG kTicksPerSecond = 1'000'000'000;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    frequency->QuadPart = kTicksPerSecond;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    timespec now{};
    // CLOCK_MONOTONIC never jumps with wall-clock changes, as the Windows
    // counter never does.
    clock_gettime(CLOCK_MONOTONIC, &now);
    count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * kTicksPerSecond + now.tv_nsec;
    return TRUE;
}
