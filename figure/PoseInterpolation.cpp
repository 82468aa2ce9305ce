/*
 * Computes one frame's vertices from the key poses and the head outline. InterpolatePose blends
 * the two keys around the phase and returns the neck position, which the caller hands to
 * PlaceHeadRing as its anchor. Neither function keeps state, and both overwrite the colour with
 * kFigureColor.
 */
#include "figure/PoseInterpolation.h"

#include <algorithm>

namespace {

// Needs k0 and k1 to differ. With p0 = 1, p1 = 3, k0 = 0, k1 = 2 and t = 0.5 the result is 1 +
// (0.5 x 2) / 2 = 1.5.
float Lerp(float p0, float p1, float t, float k0, float k1)
{
    // The product comes before the division, in double precision.
    const double value = static_cast<double>(p0) +
                         ((static_cast<double>(t) - static_cast<double>(k0)) *
                          (static_cast<double>(p1) - static_cast<double>(p0))) /
                             (static_cast<double>(k1) - static_cast<double>(k0));
    return static_cast<float>(value);
}

void CopyPose(const PoseKey& key, std::span<FigureVertex, kJointCount> destination)
{
    for (std::size_t j = 0; j < kJointCount; ++j)
        destination[j] = FigureVertex{key.joints[j].position, kFigureColor};
}

}  // namespace

Float3 InterpolatePose(std::span<const PoseKey> keys, float t, std::span<FigureVertex, kJointCount> destination)
{
    if (keys.empty()) {
        // Without keys every joint collapses onto the origin, yet the whole destination is still
        // written.
        std::fill(destination.begin(), destination.end(), FigureVertex{Float3{}, kFigureColor});
        return Float3{};
    }

    bool matched = false;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const PoseKey& from = keys[i];
        const PoseKey& to = keys[i + 1];
        const float k0 = from.time;
        const float k1 = to.time;
        // Two keys with equal times can never satisfy this half-open test, which keeps Lerp's
        // divisor from being zero.
        if (!(k0 <= t && t < k1))
            continue;
        matched = true;
        for (std::size_t j = 0; j < kJointCount; ++j) {
            const Float3& p0 = from.joints[j].position;
            const Float3& p1 = to.joints[j].position;
            destination[j].color = kFigureColor;
            destination[j].position = Float3{Lerp(p0.x, p1.x, t, k0, k1),
                                             Lerp(p0.y, p1.y, t, k0, k1),
                                             Lerp(p0.z, p1.z, t, k0, k1)};
        }
    }

    if (!matched) {
        // A phase past the table holds the closing pose; one before it, or
        // not a number, the opening pose. The closing pose equals the
        // opening one, so the wrap back to 0 stays seamless.
        CopyPose(t >= keys.back().time ? keys.back() : keys.front(), destination);
    }
    return destination[0].position;
}

void PlaceHeadRing(std::span<const FigureVertex> headRing, Float3 anchor, std::span<FigureVertex> destination)
{
    // The shorter span sets the limit; destination vertices beyond the ring are left as they were.
    const std::size_t count = std::min(headRing.size(), destination.size());
    for (std::size_t k = 0; k < count; ++k) {
        const Float3& p = headRing[k].position;
        destination[k] = FigureVertex{Float3{p.x + anchor.x, p.y + anchor.y, p.z + anchor.z}, kFigureColor};
    }
}
