#pragma once
// The pose for one phase: the 13 joints interpolated between the key poses
// around it, and the head outline moved to the interpolated neck. Both write
// straight into caller memory (mapped vertex buffers) and allocate nothing.

#include "figure/FigureVertex.h"

#include <span>

// Writes the 13 joints of the pose at phase t into destination and returns
// the head anchor (joint 0 as written). Every pair of consecutive keys with
// k0 <= t < k1 writes the pose again, so the last such pair decides. When
// no pair matches, t at or above the last key's time shows the last key and
// anything else (below the first key, NaN) shows the first key: all 13
// vertices and the anchor are written for every t.
Float3 InterpolatePose(std::span<const PoseKey> keys, float t, std::span<FigureVertex, kJointCount> destination);

// Writes the head ring moved by anchor into destination, vertex for vertex.
void PlaceHeadRing(std::span<const FigureVertex> headRing, Float3 anchor, std::span<FigureVertex> destination);
