/*
 * Checks the table of key poses in two stages: as built, in raw table units, and after
 * normalising, which scales the positions by 1/20 and sets the colour. Each test builds its own
 * figure, because normalising changes the keys in place. The table's order matters as much as its
 * values: the closing pose stands at entry 1 as well as at the end, so the times do not simply
 * rise.
 */
#include "figure/StickFigure.h"

#include <gtest/gtest.h>

namespace {

StickFigure BuiltFigure()
{
    StickFigure figure;
    figure.BuildKeyPoses();
    return figure;
}

TEST(KeyPoses, FourteenEntriesWithTheClosingPoseTwice)
{
    const StickFigure figure = BuiltFigure();
    ASSERT_EQ(figure.m_keys.size(), 14u);
    EXPECT_EQ(figure.m_keys[1].time, 2.0f);
    EXPECT_EQ(figure.m_keys[13].time, 2.0f);
    for (std::size_t j = 0; j < kJointCount; ++j) {
        EXPECT_EQ(figure.m_keys[1].joints[j].position, figure.m_keys[0].joints[j].position) << j;
        EXPECT_EQ(figure.m_keys[13].joints[j].position, figure.m_keys[0].joints[j].position) << j;
    }
}

TEST(KeyPoses, TimesAreTheNearestFloatsToSixths)
{
    // Entry i has the time sixths[i] / 6: entry 0 is at 0, entry 1 jumps to 2, and entries 2 to 13
    // climb from 1/6 to 2. Dividing in double and narrowing once gives the nearest float, which
    // adding up float sixths might miss.
    const int sixths[] = {0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const StickFigure figure = BuiltFigure();
    for (std::size_t i = 0; i < std::size(sixths); ++i)
        EXPECT_EQ(figure.m_keys[i].time, static_cast<float>(sixths[i] / 6.0)) << "entry " << i;
    EXPECT_EQ(figure.m_keys[2].time, 0.16666667f);
    EXPECT_EQ(figure.m_keys[12].time, 1.8333334f);
}

// One expected joint position, in raw table units before normalising; z is checked elsewhere.
struct JointValue {
    std::size_t entry;
    std::size_t joint;
    float x;
    float y;
};

// Samples across the table, including the values where repeats differ from
// their models.
constexpr JointValue kSamples[] = {
    {0, 0, 2.02f, 17.54f},   {0, 9, 2.864f, 0.0f},     {2, 7, 1.722f, 5.704f},  {8, 7, 1.723f, 5.704f},
    {3, 3, 4.314f, 11.657f}, {9, 3, 4.314f, 11.675f},  {5, 0, 1.768f, 18.025f}, {11, 0, 1.798f, 18.025f},
    {4, 12, 2.869f, 0.0f},   {6, 11, -3.428f, 1.655f}, {10, 2, -1.486f, 14.947f}, {12, 5, 4.314f, 11.675f},
};

TEST(KeyPoses, ValuesAreTheTableValuesAsFloats)
{
    const StickFigure figure = BuiltFigure();
    // Entries 2 and 8, 3 and 9, and 5 and 11 lie one time unit apart and nearly repeat. Joint 0
    // has x 1.768 in entry 5 but 1.798 in entry 11, so filling one half of the table from the
    // other would fail here.
    for (const JointValue& s : kSamples) {
        const Float3& p = figure.m_keys[s.entry].joints[s.joint].position;
        EXPECT_EQ(p.x, s.x) << "entry " << s.entry << " joint " << s.joint;
        EXPECT_EQ(p.y, s.y) << "entry " << s.entry << " joint " << s.joint;
    }
}

TEST(KeyPoses, HipStaysOnTheSpotAndEveryZIsZero)
{
    StickFigure figure = BuiltFigure();
    // The hip bounds are in raw units, so this loop has to run before the keys are normalised.
    for (const PoseKey& key : figure.m_keys) {
        EXPECT_EQ(key.joints[6].position.x, -0.136f);
        EXPECT_GE(key.joints[6].position.y, 9.805f);
        EXPECT_LE(key.joints[6].position.y, 10.292f);
        for (const FigureVertex& joint : key.joints)
            EXPECT_EQ(joint.position.z, 0.0f);
    }
    figure.NormaliseKeyPoses();
    for (const PoseKey& key : figure.m_keys)
        for (const FigureVertex& joint : key.joints)
            EXPECT_EQ(joint.position.z, 0.0f);
}

TEST(KeyPoses, NormalisingDividesByTwentyColoursYellowKeepsTimes)
{
    // The raw copy stays unscaled as the reference for the normalised one.
    const StickFigure raw = BuiltFigure();
    StickFigure figure = BuiltFigure();
    figure.NormaliseKeyPoses();
    for (std::size_t i = 0; i < raw.m_keys.size(); ++i) {
        EXPECT_EQ(figure.m_keys[i].time, raw.m_keys[i].time);
        for (std::size_t j = 0; j < kJointCount; ++j) {
            const Float3& before = raw.m_keys[i].joints[j].position;
            const FigureVertex& after = figure.m_keys[i].joints[j];
            // The expected value repeats the float division by 20, so the match can be exact: 2.02
            // becomes about 0.101. The extra parentheses keep the commas in the braces from
            // splitting the macro's arguments.
            EXPECT_EQ(after.position, (Float3{before.x / 20.0f, before.y / 20.0f, before.z / 20.0f}));
            EXPECT_EQ(after.color, (Float3{1.0f, 1.0f, 0.0f}));
        }
    }
    EXPECT_EQ(figure.m_keys[0].joints[0].position, (Float3{2.02f / 20.0f, 17.54f / 20.0f, 0.0f}));
    EXPECT_EQ(figure.m_keys[12].time, 1.8333334f);
}

}  // namespace
