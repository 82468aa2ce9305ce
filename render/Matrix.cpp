/*
 * Builds the camera and projection matrices for row vectors and applies them to points. The camera
 * is made from three perpendicular axes, found with the vector helpers below. The projection is a
 * scale and a shift per axis. The functions are pure and keep no state; callers transpose a result
 * before uploading it.
 */
#include "render/Matrix.h"

#include <cmath>
#include <limits>

namespace {

// (0, 0, 5) has squared length 25 and becomes (0, 0, 1). The tests look at the square, so finite
// components above about 1.8e19 overflow it and give NaN as well.
Vector4 Normalise3(const Vector4& v)
{
    const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (lengthSquared == 0.0f)
        return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    if (std::isinf(lengthSquared)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        return Vector4{nan, nan, nan, nan};
    }
    const float length = std::sqrt(lengthSquared);
    return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

// The order of the arguments sets the sign: (0, 1, 0) with (0, 0, 1) gives (1, 0, 0), and swapped
// it gives (-1, 0, 0).
Vector4 Cross3(const Vector4& a, const Vector4& b)
{
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

float Dot3(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

Matrix4 MatrixIdentity()
{
    Matrix4 result{};
    for (int i = 0; i < 4; ++i)
        result.m[i][i] = 1.0f;
    return result;
}

Matrix4 MatrixTranspose(const Matrix4& matrix)
{
    Matrix4 result{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = matrix.m[c][r];
    return result;
}

Vector4 TransformPoint(const Vector4& point, const Matrix4& matrix)
{
    const float in[4] = {point.x, point.y, point.z, 1.0f};
    float out[4] = {};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out[c] += in[r] * matrix.m[r][c];
    return Vector4{out[0], out[1], out[2], out[3]};
}

Matrix4 MatrixLookToLH(const Vector4& eye, const Vector4& direction, const Vector4& up)
{
    const Vector4 z = Normalise3(direction);
    const Vector4 x = Normalise3(Cross3(up, z));
    // z and x are already perpendicular unit vectors, so y needs no normalising. An up parallel to
    // the direction makes x, and with it y, zero.
    const Vector4 y = Cross3(z, x);

    Matrix4 result{};
    result.m[0] = {x.x, y.x, z.x, 0.0f};
    result.m[1] = {x.y, y.y, z.y, 0.0f};
    result.m[2] = {x.z, y.z, z.z, 0.0f};
    // The axes stand in the columns, so the shift is the eye measured along each axis and negated:
    // eye (0, 1, -5) looking along +z gives (0, -1, 5).
    result.m[3] = {-Dot3(x, eye), -Dot3(y, eye), -Dot3(z, eye), 1.0f};
    return result;
}

Matrix4 MatrixOrthographicOffCenterLH(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    // Reciprocals first, then doubled: the projection's scale entries come
    // out exactly as the frame's mapping expects (0.6666667 at 800 x 600).
    const float reciprocalWidth = 1.0f / (right - left);
    const float reciprocalHeight = 1.0f / (top - bottom);
    // Depth is not doubled, as it covers 0 to 1 and not -1 to 1. From -100 to 100 the scale is
    // 0.005 and the shift 0.5. Equal bounds on an axis would divide by zero.
    const float range = 1.0f / (farZ - nearZ);

    Matrix4 result{};
    result.m[0] = {reciprocalWidth + reciprocalWidth, 0.0f, 0.0f, 0.0f};
    result.m[1] = {0.0f, reciprocalHeight + reciprocalHeight, 0.0f, 0.0f};
    result.m[2] = {0.0f, 0.0f, range, 0.0f};
    result.m[3] = {-(left + right) * reciprocalWidth, -(top + bottom) * reciprocalHeight, -range * nearZ, 1.0f};
    return result;
}
