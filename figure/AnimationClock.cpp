#include "figure/AnimationClock.h"

AnimationClock::AnimationClock(std::int64_t frequency)
    : m_secondsPerTick(1.0 / static_cast<double>(frequency))
{
}

void AnimationClock::Advance(std::int64_t counter)
{
    const double t = static_cast<double>(counter) * m_secondsPerTick * m_speed;
    m_currentTime = t;
    const double p = t - m_startTime;
    m_phase = p;
    if (p > kCycleLength) {
        // The new cycle starts at t itself, so the overshoot shows for this
        // advance only; a wrap found a whole second late restarts at 0.
        const double d = p - kCycleLength;
        if (d > 0.0 && d < 1.0) {
            m_phase = d;
            m_startTime = t;
        } else {
            m_startTime = t;
            m_phase = 0.0;
        }
    }
}
