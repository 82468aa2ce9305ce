/*
 * Checks the camera and projection matrices against values worked out by hand, first alone and
 * then chained as a frame uses them. Whole matrices go through ExpectRows, which names the entry
 * that differs. Comparisons of matrix entries are exact, while mapped points are allowed a small
 * rounding error. Degenerate directions are covered too, since they must give zeros or NaN.
 */
#include "render/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// EXPECT_EQ on floats is exact but takes -0 as equal to 0. That matters for the camera, whose
// negated dot products can give -0.
void ExpectRows(const Matrix4& m, const std::array<std::array<float, 4>, 4>& rows)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.m[r][c], rows[r][c]) << "row " << r << " column " << c;
}

TEST(MatrixLookToLH, DefaultCameraMovesPointsByMinusEye)
{
    const Matrix4 m = MatrixLookToLH({0, 1, -5, 0}, {0, 0, 5, 0}, {0, 1, 0, 0});
    ExpectRows(m, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, -1, 5, 1}}});
}

TEST(MatrixLookToLH, TransposedForTheConstantBuffer)
{
    const Matrix4 t = MatrixTranspose(MatrixLookToLH({0, 1, -5, 0}, {0, 0, 5, 0}, {0, 1, 0, 0}));
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1, 5, 0, 0, 0, 1};
    // The 16 floats are read in memory order, as the constant buffer gets them. The translation
    // lands at indices 7 and 11, the ends of the second and third rows.
    const float* memory = &t.m[0][0];
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(memory[i], expected[i]) << i;
}

// The direction stays the same while the eye moves sideways, so the first translation entry alone
// may change, to -eyeX.
TEST(MatrixLookToLH, PathWalkEyeShiftsTheTranslation)
{
    for (const float eyeX : {1.5f, 0.0f, -1.5f, 0.75f}) {
        const Matrix4 m = MatrixLookToLH({eyeX, 1, -5, 0}, {0, 0, 5, 0}, {0, 1, 0, 0});
        ExpectRows(m, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-eyeX, -1, 5, 1}}});
    }
}

TEST(MatrixLookToLH, ZeroDirectionNormalisesToZero)
{
    const Matrix4 m = MatrixLookToLH({1, 2, 3, 0}, {0, 0, 0, 0}, {0, 1, 0, 0});
    // z and x are zero vectors, so are their products; only w survives.
    ExpectRows(m, {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}});
}

TEST(MatrixLookToLH, InfiniteDirectionGivesNaN)
{
    const float inf = std::numeric_limits<float>::infinity();
    const Matrix4 m = MatrixLookToLH({0, 0, 0, 0}, {0, 0, inf, 0}, {0, 1, 0, 0});
    // z is NaN in all its components and fills the third column. The cross product with up carries
    // NaN into x, whose squared length is neither zero nor infinite, so the square root passes it
    // on.
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(std::isnan(m.m[r][2])) << r;
    EXPECT_TRUE(std::isnan(m.m[0][0]));
}

TEST(MatrixLookToLH, FourthComponentIsIgnored)
{
    // The odd w values 7, 9 and 3 must leave no trace in any entry.
    EXPECT_EQ(MatrixLookToLH({0, 1, -5, 7}, {0, 0, 5, 9}, {0, 1, 0, 3}),
              MatrixLookToLH({0, 1, -5, 0}, {0, 0, 5, 0}, {0, 1, 0, 0}));
}

struct ProjectionCase {
    int width;
    int height;
    float scaleY;
};

TEST(MatrixOrthographicOffCenterLH, FrameBoundsForClientSizes)
{
    // The vertical scale is 0.5 divided by the ratio: 1000 x 250 has ratio 0.25, a height of 1
    // unit and so scale 2. The horizontal scale stays 0.5 at all sizes.
    const ProjectionCase cases[] = {{800, 600, 0.6666667f}, {600, 600, 0.5f}, {1600, 1200, 0.6666667f}, {1000, 250, 2.0f}};
    for (const ProjectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const float ratio = static_cast<float>(c.height) / static_cast<float>(c.width);
        const Matrix4 m = MatrixOrthographicOffCenterLH(-2.0f, 2.0f, -2.0f * ratio, 2.0f * ratio, -100.0f, 100.0f);
        ExpectRows(m, {{{0.5f, 0, 0, 0}, {0, c.scaleY, 0, 0}, {0, 0, 0.005f, 0}, {0, 0, 0.5f, 1}}});
    }
}

TEST(MatrixOrthographicOffCenterLH, RowTwoIsTheReciprocalDoubled)
{
    const float top = 0.7f, bottom = -0.3f;
    const Matrix4 m = MatrixOrthographicOffCenterLH(-1, 1, bottom, top, 0, 1);
    const float reciprocal = 1.0f / (top - bottom);
    EXPECT_EQ(m.m[1][1], reciprocal + reciprocal);
}

struct MappingCase {
    Vector4 world;
    float clipX;
    float clipY;
    float depth;
};

TEST(FrameMapping, CameraThenProjectionPlacesPoints)
{
    // 800 x 600: ratio 0.75, world y from -0.5 to 2.5 fills the window.
    const Matrix4 view = MatrixLookToLH({0, 1, -5, 0}, {0, 0, 5, 0}, {0, 1, 0, 0});
    const Matrix4 projection = MatrixOrthographicOffCenterLH(-2.0f, 2.0f, -1.5f, 1.5f, -100.0f, 100.0f);
    // World z 0 is 5 in front of the eye, and 5 * 0.005 + 0.5 gives depth 0.525. World z -105 and
    // 95 lie at -100 and 100 from the eye, the two ends of the depth range.
    const MappingCase cases[] = {
        {{0, 1, 0, 1}, 0.0f, 0.0f, 0.525f},
        {{2, 2.5f, 0, 1}, 1.0f, 1.0f, 0.525f},
        {{-2, -0.5f, -105, 1}, -1.0f, -1.0f, 0.0f},
        {{1, 1, 95, 1}, 0.5f, 0.0f, 1.0f},
    };
    for (const MappingCase& c : cases) {
        const Vector4 clip = TransformPoint(TransformPoint(c.world, view), projection);
        EXPECT_NEAR(clip.x, c.clipX, 1e-6);
        EXPECT_NEAR(clip.y, c.clipY, 1e-6);
        EXPECT_NEAR(clip.z, c.depth, 1e-6);
        // Both matrices have 0, 0, 0, 1 as their last column, so w stays exactly 1 and no
        // perspective division is needed.
        EXPECT_EQ(clip.w, 1.0f);
    }
}

}  // namespace
