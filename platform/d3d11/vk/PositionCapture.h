#pragma once
// Where a frame's draws can reach on the screen, learnt from the pipeline
// itself: the last stage before rasterisation also writes each vertex's clip
// position to a transform-feedback buffer in a pre-pass that rasterises
// nothing, and the positions read back bound the pixels the draws can touch.

#include <cstdint>
#include <span>
#include <vector>

namespace d3d11::vk {

// Bytes transform feedback writes for one vertex: its clip position.
inline constexpr std::uint32_t kCapturedVertexBytes = 16;

// The module with its clip position (a float4 output decorated as the
// position built-in, on stream 0) also written to transform-feedback buffer
// 0. Empty when the module has no such output that the layer can follow,
// or writes a point size (its points can be wider than the margin).
std::vector<std::uint32_t> CaptureVariant(const std::uint32_t* words, std::size_t count);

// How many vertices transform feedback writes at most for each primitive a
// geometry shader module receives (its strips are written as separate
// primitives); 0 when the module is not a geometry shader.
std::uint32_t GeometryVerticesPerInput(const std::uint32_t* words, std::size_t count);

// A rectangle of whole pixels: left and top included, right and bottom not.
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    // The smallest rectangle holding both.
    PixelRect United(const PixelRect& other) const;
    PixelRect Intersected(const PixelRect& other) const;
    bool operator==(const PixelRect&) const = default;
};

// A viewport as the draws were given it (Direct3D's: top-left origin, y down
// on the screen while clip-space y points up).
struct ScreenViewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Pixels on either side of the vertices' extent that rasterisation can still
// touch: line and point widths, sample positions of four-sample coverage and
// the rasteriser's snapping of vertices to its sub-pixel grid.
inline constexpr std::int32_t kCoverageMargin = 2;

// Grows bounds by every pixel the primitives made of these clip positions
// (x, y, z, w for each vertex) can cover through viewport, margin included.
// False when a position cannot be placed on the screen (w not positive, or
// not a finite number): then nothing bounds the draw.
bool AddClipPositions(std::span<const float> positions, const ScreenViewport& viewport, PixelRect& bounds);

} // namespace d3d11::vk
