/*
 * Checks the outline of the figure's head, a ring of 51 vertices, and the joint lists of its
 * limbs. The ring tests each build a fresh figure and compare its vertices with a circle worked
 * out here, in units already divided by 20. The limb test reads only the constant lists and needs
 * no figure.
 */
#include "figure/StickFigure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace figure_topology;

StickFigure FigureWithRing()
{
    StickFigure figure;
    figure.BuildHeadRing();
    return figure;
}

TEST(HeadRing, LastVertexClosesTheOutlineExactly)
{
    const StickFigure figure = FigureWithRing();
    EXPECT_EQ(figure.m_headRing[50], figure.m_headRing[0]);
}

TEST(HeadRing, FirstVertexLiesOneStepRound)
{
    const StickFigure figure = FigureWithRing();
    // Sine and cosine are narrowed to float before scaling, and the sum is narrowed again before
    // the division by 20. The exact comparison below holds only if these roundings happen in the
    // same order as in the ring.
    const float c = static_cast<float>(std::cos(static_cast<double>(kHeadRingAngleStep)));
    const float s = static_cast<float>(std::sin(static_cast<double>(kHeadRingAngleStep)));
    const float x = static_cast<float>(static_cast<double>(c) * 2.3330326 + 1.249);
    const float y = static_cast<float>(static_cast<double>(s) * 2.3330326 + 2.0265);
    EXPECT_EQ(figure.m_headRing[0].position, (Float3{x / 20.0f, y / 20.0f, 0.0f}));
    EXPECT_NEAR(figure.m_headRing[0].position.x, 0.1782, 1e-4);
    EXPECT_NEAR(figure.m_headRing[0].position.y, 0.1159, 1e-4);
    // Entry 49 has come full circle to angle zero: x is 1.249 + 2.333 = 3.582 and y is the
    // centre's 2.0265, both before the division by 20.
    EXPECT_NEAR(figure.m_headRing[49].position.x, 3.582 / 20.0, 1e-4);
    EXPECT_NEAR(figure.m_headRing[49].position.y, 2.0265 / 20.0, 1e-4);
}

TEST(HeadRing, EveryVertexLiesOnTheCircleInYellow)
{
    const StickFigure figure = FigureWithRing();
    const double radius = 2.3330326 / 20.0;
    for (const FigureVertex& v : figure.m_headRing) {
        const double dx = static_cast<double>(v.position.x) - 1.249 / 20.0;
        const double dy = static_cast<double>(v.position.y) - 2.0265 / 20.0;
        EXPECT_NEAR(std::hypot(dx, dy), radius, 1e-6);
        EXPECT_EQ(v.position.z, 0.0f);
        EXPECT_EQ(v.color, kFigureColor);
    }
}

TEST(HeadRing, PointsRunCounterClockwise)
{
    const StickFigure figure = FigureWithRing();
    // Sums twice the signed area. An edge from (1, 0) to (0, 1) adds 1 * 1 - 0 * 0 = 1, so a
    // positive total means counter-clockwise with y pointing up.
    double area = 0.0;
    for (int k = 0; k < kHeadRingPoints; ++k) {
        const Float3& a = figure.m_headRing[k].position;
        const Float3& b = figure.m_headRing[k + 1].position;
        area += static_cast<double>(a.x) * static_cast<double>(b.y) - static_cast<double>(b.x) * static_cast<double>(a.y);
    }
    EXPECT_GT(area, 0.0);
}

TEST(LimbLists, CoverEveryJointWithTwelveDistinctSegments)
{
    // A list of n joints gives n - 1 segments, here 3 + 2 + 4 + 3 = 12, so a set of 12 at the end
    // proves that none repeats.
    const std::size_t expectedSizes[] = {4, 3, 5, 4};
    std::set<int> joints;
    std::set<std::pair<int, int>> segments;
    for (std::size_t list = 0; list < kLimbs.size(); ++list) {
        const auto limb = kLimbs[list];
        EXPECT_EQ(limb.size(), expectedSizes[list]);
        for (std::size_t i = 0; i < limb.size(); ++i) {
            EXPECT_LE(limb[i], 12);
            joints.insert(limb[i]);
            // The smaller joint goes first, so a segment met in both directions would count once.
            if (i > 0)
                segments.insert({std::min(limb[i - 1], limb[i]), std::max(limb[i - 1], limb[i])});
        }
    }
    EXPECT_EQ(joints.size(), kJointCount);
    EXPECT_EQ(segments.size(), 12u);
}

}  // namespace
