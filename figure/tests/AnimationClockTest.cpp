#include "figure/AnimationClock.h"

#include <gtest/gtest.h>

namespace {

constexpr double kAbout = 1e-12;

TEST(AnimationClock, StartsWithTheCreationValues)
{
    const AnimationClock clock(10);
    EXPECT_EQ(clock.m_startTime, -50.0);
    EXPECT_EQ(clock.m_currentTime, 0.0);
    EXPECT_EQ(clock.m_phase, 0.0);
    EXPECT_EQ(clock.m_secondsPerTick, 1.0 / 10.0);
    EXPECT_EQ(clock.m_speed, 0.6);
}

struct AdvanceStep {
    std::int64_t counter;
    double currentTime;
    double phase;
    double startTime;
};

// One clock at 10 ticks per second advanced through these readings in turn:
// scaled time = counter / 10 x 0.6.
constexpr AdvanceStep kSequence[] = {
    {50, 3.0, 0.0, 3.0},     // the first advance always starts the cycle
    {60, 3.6, 0.6, 3.0},     // inside the cycle
    {85, 5.1, 0.1, 5.1},     // p = 2.1: wraps with its overshoot, new start at t
    {86, 5.16, 0.06, 5.1},   // measured from 5.1, the overshoot is not carried
    {180, 10.8, 0.0, 10.8},  // p = 5.7: a whole second late restarts at 0
};

TEST(AnimationClock, AdvancesThroughCyclesAndWraps)
{
    AnimationClock clock(10);
    for (const AdvanceStep& step : kSequence) {
        SCOPED_TRACE(testing::Message() << "counter " << step.counter);
        clock.Advance(step.counter);
        EXPECT_NEAR(clock.m_currentTime, step.currentTime, kAbout);
        EXPECT_NEAR(clock.m_phase, step.phase, kAbout);
        EXPECT_NEAR(clock.m_startTime, step.startTime, kAbout);
    }
}

// Sets the start so that the next advance measures exactly `span`.
double PrepareSpan(AnimationClock& clock, std::int64_t counter, double span)
{
    const double t = static_cast<double>(counter) * clock.m_secondsPerTick * clock.m_speed;
    clock.m_startTime = t - span;
    EXPECT_EQ(t - clock.m_startTime, span) << "the test needs an exact span";
    return t;
}

TEST(AnimationClock, PhaseOfExactlyTwoIsPassedOnWithoutWrapping)
{
    AnimationClock clock(1);
    const double start = PrepareSpan(clock, 10, 2.0) - 2.0;
    clock.Advance(10);
    EXPECT_EQ(clock.m_phase, 2.0);
    EXPECT_EQ(clock.m_startTime, start);
}

TEST(AnimationClock, OvershootOfExactlyOneRestartsAtZero)
{
    AnimationClock clock(1);
    const double t = PrepareSpan(clock, 10, 3.0);
    clock.Advance(10);
    EXPECT_EQ(clock.m_phase, 0.0);
    EXPECT_EQ(clock.m_startTime, t);
}

TEST(AnimationClock, ReadingBeforeTheLatestWrapGivesNegativePhase)
{
    AnimationClock clock(10);
    clock.Advance(50);
    clock.Advance(40);
    EXPECT_NEAR(clock.m_phase, -0.6, kAbout);
    EXPECT_NEAR(clock.m_startTime, 3.0, kAbout);
}

TEST(AnimationClock, FirstAdvanceFromAnyNonNegativeCounterStartsTheCycle)
{
    for (const std::int64_t counter : {std::int64_t{0}, std::int64_t{7}, std::int64_t{123'456'789'012}}) {
        AnimationClock clock(1'000'000'000);
        clock.Advance(counter);
        EXPECT_EQ(clock.m_phase, 0.0) << counter;
        EXPECT_EQ(clock.m_startTime, clock.m_currentTime) << counter;
    }
}

}  // namespace
