#pragma once
// The 4x4 float matrices of the renderer, for row vectors: a point p maps to
// p * M, translation in the fourth row, left-handed. Constant buffers take
// them transposed.

#include <array>

// Four 32-bit floats; functions that take a direction ignore w.
struct Vector4 {
    float x;
    float y;
    float z;
    float w;
};

struct Matrix4 {
    std::array<std::array<float, 4>, 4> m;  // m[row][column]

    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};
static_assert(sizeof(Matrix4) == 64, "a matrix fills a 64-byte constant buffer");

Matrix4 MatrixIdentity();
Matrix4 MatrixTranspose(const Matrix4& matrix);

// The row-vector product p * M of a point (x, y, z, 1).
Vector4 TransformPoint(const Vector4& point, const Matrix4& matrix);

// Left-handed camera at eye looking along direction. A direction of length 0
// normalises to zero and one of infinite length to NaN, so such input gives
// a degenerate matrix rather than a trap.
Matrix4 MatrixLookToLH(const Vector4& eye, const Vector4& direction, const Vector4& up);

// Left-handed off-centre orthographic projection onto depth 0..1.
Matrix4 MatrixOrthographicOffCenterLH(float left, float right, float bottom, float top, float nearZ, float farZ);
