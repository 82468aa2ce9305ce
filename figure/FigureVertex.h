#pragma once
// The figure's vertex and key-pose records, laid out exactly as the vertex
// buffers and the shaders' input layout read them.

#include <array>
#include <cstddef>

// Three 32-bit floats with no padding.
struct Float3 {
    float x;
    float y;
    float z;

    friend bool operator==(const Float3&, const Float3&) = default;
};

// One vertex of the figure: position then colour, 24 bytes, read by the
// input layout as "POSITION" then "COLOR".
struct FigureVertex {
    Float3 position;
    Float3 color;

    friend bool operator==(const FigureVertex&, const FigureVertex&) = default;
};
static_assert(sizeof(FigureVertex) == 24, "FigureVertex must be 24 bytes without gaps");
static_assert(offsetof(FigureVertex, color) == 12, "colour follows the position");

inline constexpr std::size_t kJointCount = 13;
inline constexpr Float3 kFigureColor{1.0f, 1.0f, 0.0f};

// One key pose: the 13 joints in joint order and the clock phase at which
// the figure is in exactly this pose.
struct PoseKey {
    std::array<FigureVertex, kJointCount> joints;
    float time;
};
