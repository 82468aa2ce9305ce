#pragma once
// Which joints are joined: four limb chains, each drawn as one polyline, and
// the constants of the head outline.

#include <array>
#include <cstdint>
#include <span>

namespace figure_topology {

inline constexpr std::array<std::uint16_t, 4> kLimb0{0, 1, 2, 3};     // neck, shoulders, arm A
inline constexpr std::array<std::uint16_t, 3> kLimb1{1, 4, 5};        // shoulders, arm B
inline constexpr std::array<std::uint16_t, 5> kLimb2{1, 6, 7, 8, 9};  // spine, leg A
inline constexpr std::array<std::uint16_t, 4> kLimb3{6, 10, 11, 12};  // hip, leg B

inline constexpr std::array<std::span<const std::uint16_t>, 4> kLimbs{kLimb0, kLimb1, kLimb2, kLimb3};

inline constexpr int kHeadRingPoints = 50;
inline constexpr int kHeadRingVertexCount = kHeadRingPoints + 1;  // the last closes the outline
inline constexpr float kHeadRingAngleStep = 0.12566371f;          // 2 pi / 50
inline constexpr double kHeadRingRadius = 2.3330326;
inline constexpr double kHeadCentreX = 1.249;  // relative to the neck, authoring units
inline constexpr double kHeadCentreY = 2.0265;

// Authoring units per drawing unit.
inline constexpr float kUnitDivisor = 20.0f;

}  // namespace figure_topology
