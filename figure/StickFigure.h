#pragma once
// The stick figure: its key poses, its head outline and, once the renderer
// exists, the Direct3D buffers it draws from.

#include "figure/FigureTopology.h"
#include "figure/FigureVertex.h"

#include <array>
#include <vector>

struct StickFigure {
    std::vector<PoseKey> m_keys;  // in insertion order; never sorted
    std::array<FigureVertex, figure_topology::kHeadRingVertexCount> m_headRing{};  // relative to joint 0

    // Appends the 14 key poses of the walk, in authoring units. Expects an
    // empty key list; colours are left for NormaliseKeyPoses.
    void BuildKeyPoses();

    // Divides every key position by 20 and colours every joint yellow.
    // Call once: a second call would shrink the figure again.
    void NormaliseKeyPoses();

    // Fills m_headRing: a 50-gon plus a closing copy of its first vertex,
    // around a centre above and in front of the neck, in drawing units.
    void BuildHeadRing();
};
