#pragma once
// Turns performance-counter readings into the figure's phase: a position in
// animation seconds within a 2.0-second cycle. Plain data; the caller reads
// the counter and the fields directly.

#include <cstdint>

struct AnimationClock {
    static constexpr double kCycleLength = 2.0;

    double m_startTime = -50.0;   // scaled time at which the current cycle began
    double m_currentTime = 0.0;   // scaled time of the latest advance
    double m_phase = 0.0;         // position within the current cycle
    double m_secondsPerTick;      // 1 / counter frequency
    double m_speed = 0.6;         // animation seconds per real second

    // A clock for a counter that runs at frequency ticks per second.
    explicit AnimationClock(std::int64_t frequency);

    // Moves the clock to a counter reading. Allocates nothing, calls nothing.
    void Advance(std::int64_t counter);
};
