/*
 * Checks how a phase in time becomes a drawn pose: the keys are blended into a joint array, and
 * the position returned for joint 0 then serves as the anchor that moves the head ring. The
 * fixture prepares a normalised figure and a pose buffer full of NaN, and the tests feed it phases
 * on keys, between keys and outside the table. Where the result is one key's pose or a plain sum
 * the comparison is exact; elsewhere it allows a small tolerance.
 */
#include "figure/PoseInterpolation.h"
#include "figure/StickFigure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// NaN compares unequal to everything, itself included, so a joint that was never written fails
// both exact and near comparisons.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class PoseInterpolation : public testing::Test {
protected:
    // The keys must be built before they are normalised. The head ring needs no such step, as it
    // is built in scaled units.
    PoseInterpolation()
    {
        m_figure.BuildKeyPoses();
        m_figure.NormaliseKeyPoses();
        m_figure.BuildHeadRing();
        // Garbage that a frame would otherwise show where nothing is written.
        m_pose.fill(FigureVertex{Float3{kNaN, kNaN, kNaN}, Float3{kNaN, kNaN, kNaN}});
    }

    // Overwrites the shared m_pose, so a test that needs two poses must copy the first before
    // asking for the next.
    Float3 Interpolate(float t) { return InterpolatePose(m_figure.m_keys, t, m_pose); }

    // Compares exactly, so it suits only phases at which no blending between different poses takes
    // place.
    void ExpectPoseOfEntry(std::size_t entry) const
    {
        for (std::size_t j = 0; j < kJointCount; ++j) {
            EXPECT_EQ(m_pose[j].position, m_figure.m_keys[entry].joints[j].position) << "joint " << j;
            EXPECT_EQ(m_pose[j].color, kFigureColor) << "joint " << j;
        }
    }

    StickFigure m_figure;
    std::array<FigureVertex, kJointCount> m_pose{};
};

// A phase and the table entry whose pose it must show. Phase 0.1 lies before entry 2 at 1/6 and
// shows entry 0; entry 1 holds the same joints, so a blend of entries 0 and 1 gives that pose too.
struct ExactPoseCase {
    const char* name;
    float t;
    std::size_t entry;
};

// Phases at which the pose is exactly one key's, including the phases that
// match no pair of keys and so show the opening or the closing pose.
const ExactPoseCase kExactPoses[] = {
    {"still pose", 0.0001f, 0},
    {"zero", 0.0f, 0},
    {"before the first step", 0.1f, 0},
    {"one sixth", static_cast<float>(1.0 / 6.0), 2},
    {"one half", 0.5f, 4},
    {"two, past the table", 2.0f, 13},
    {"far past the table", 7.5f, 13},
    {"infinity", std::numeric_limits<float>::infinity(), 13},
    {"negative", -0.25f, 0},
    {"not a number", kNaN, 0},
};

TEST_F(PoseInterpolation, ExactKeyPoses)
{
    for (const ExactPoseCase& c : kExactPoses) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, so that joints left over from the case before cannot pass for a
        // fresh result.
        m_pose.fill(FigureVertex{Float3{kNaN, kNaN, kNaN}, Float3{kNaN, kNaN, kNaN}});
        const Float3 anchor = Interpolate(c.t);
        ExpectPoseOfEntry(c.entry);
        EXPECT_EQ(anchor, m_pose[0].position);
    }
}

TEST_F(PoseInterpolation, OutsideTheTableTheWrapStaysSeamless)
{
    Interpolate(2.0f);
    // A copy, since the next call writes over m_pose. Phase 2 shows the closing entry and phase 0
    // the opening one; equal positions mean the cycle restarts without a jump.
    const auto atTwo = m_pose;
    Interpolate(0.0f);
    for (std::size_t j = 0; j < kJointCount; ++j)
        EXPECT_EQ(atTwo[j].position, m_pose[j].position) << j;
}

TEST_F(PoseInterpolation, QuarterIsHalfwayBetweenEntriesTwoAndThree)
{
    const Float3 anchor = Interpolate(0.25f);
    // Phase 0.25 is midway between 1/6 and 2/6, so joint 0 lies at the mean of its two key
    // positions.
    EXPECT_NEAR(anchor.x, 0.094375, 1e-6);
    EXPECT_NEAR(anchor.y, 0.886275, 1e-6);
    EXPECT_EQ(anchor.z, 0.0f);
    for (std::size_t j = 0; j < kJointCount; ++j) {
        const Float3& a = m_figure.m_keys[2].joints[j].position;
        const Float3& b = m_figure.m_keys[3].joints[j].position;
        const float t = 0.25f;
        const double k0 = static_cast<double>(m_figure.m_keys[2].time);
        const double k1 = static_cast<double>(m_figure.m_keys[3].time);
        // Worked in double, multiplying before dividing and narrowing once at the end. Another
        // order could round differently and break the exact comparison.
        const double expected = static_cast<double>(a.x) +
                                ((static_cast<double>(t) - k0) * (static_cast<double>(b.x) - static_cast<double>(a.x))) / (k1 - k0);
        EXPECT_EQ(m_pose[j].position.x, static_cast<float>(expected)) << j;
    }
}

TEST_F(PoseInterpolation, JustBeforeTwoApproachesTheOpeningPose)
{
    // The last step runs from 11/6 to 2, so 0.001 before its end about 0.6 percent of each joint's
    // movement is still to come.
    Interpolate(1.999f);
    // The last step of the cycle is still about 0.002 units from its end.
    for (std::size_t j = 0; j < kJointCount; ++j) {
        const Float3& opening = m_figure.m_keys[0].joints[j].position;
        EXPECT_NEAR(m_pose[j].position.x, opening.x, 0.0025) << j;
        EXPECT_NEAR(m_pose[j].position.y, opening.y, 0.0025) << j;
    }
}

TEST_F(PoseInterpolation, LastMatchingPairDecides)
{
    // Pair (0, 1) holds still and pair (1, 2) moves; both match t = 0.5.
    std::array<PoseKey, 3> keys{};
    keys[0].time = 0.0f;
    keys[1].time = 1.0f;
    keys[2].time = 2.0f;
    keys[1].time = 0.0f;
    keys[2].joints[0].position = Float3{1.0f, 2.0f, 0.0f};
    keys[0].time = -1.0f;
    for (auto& key : keys)
        for (auto& joint : key.joints)
            joint.color = Float3{0.2f, 0.4f, 0.6f};
    // With the times as last assigned, -1, 0 and 2, phase 0.5 is a quarter of the way from entry 1
    // to entry 2, and a quarter of (1, 2, 0) is (0.25, 0.5, 0).
    const Float3 anchor = InterpolatePose(keys, 0.5f, m_pose);
    EXPECT_EQ(anchor, (Float3{0.25f, 0.5f, 0.0f}));
    for (const FigureVertex& v : m_pose)
        EXPECT_EQ(v.color, kFigureColor) << "the keys' own colours never show";
}

TEST_F(PoseInterpolation, HeadRingFollowsTheNeck)
{
    const Float3 anchor = Interpolate(0.7f);
    std::array<FigureVertex, 51> ring{};
    PlaceHeadRing(m_figure.m_headRing, anchor, ring);
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const Float3& p = m_figure.m_headRing[k].position;
        EXPECT_EQ(ring[k].position, (Float3{p.x + anchor.x, p.y + anchor.y, p.z + anchor.z})) << k;
        EXPECT_EQ(ring[k].color, kFigureColor);
    }
    // The first and last vertices receive the same shift, so the outline stays closed after the
    // move.
    EXPECT_EQ(ring[50], ring[0]);
}

TEST_F(PoseInterpolation, StillPoseHeadSitsAboveTheNeck)
{
    const Float3 anchor = Interpolate(0.0001f);
    EXPECT_EQ(anchor, (Float3{2.02f / 20.0f, 17.54f / 20.0f, 0.0f}));
    std::array<FigureVertex, 51> ring{};
    PlaceHeadRing(m_figure.m_headRing, anchor, ring);
    double cx = 0.0, cy = 0.0;
    // The mean of 50 evenly spaced points is the circle's centre. Vertex 50 is left out because it
    // repeats vertex 0 and would pull the mean towards it.
    for (int k = 0; k < 50; ++k) {
        cx += static_cast<double>(ring[k].position.x) / 50.0;
        cy += static_cast<double>(ring[k].position.y) / 50.0;
    }
    EXPECT_NEAR(cx, static_cast<double>(anchor.x) + 1.249 / 20.0, 1e-5);
    EXPECT_NEAR(cy, static_cast<double>(anchor.y) + 2.0265 / 20.0, 1e-5);
}

}  // namespace
