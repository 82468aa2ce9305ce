#pragma once
// The stick figure: its key poses, its head outline and, once the renderer
// exists, the Direct3D buffers it draws from.

#include "figure/FigureTopology.h"
#include "figure/FigureVertex.h"

#include <array>
#include <vector>

struct ID3D11Buffer;
struct ID3D11Device;
struct ID3D11DeviceContext;

struct StickFigure {
    std::vector<PoseKey> m_keys;  // in insertion order; never sorted
    std::array<FigureVertex, figure_topology::kHeadRingVertexCount> m_headRing{};  // relative to joint 0
    ID3D11Buffer* m_pHeadRingBuffer = nullptr;                 // dynamic, 51 vertices
    ID3D11Buffer* m_pPoseBuffer = nullptr;                     // dynamic, 13 vertices
    std::array<ID3D11Buffer*, 4> m_pLimbIndexBuffers{};        // one index list per limb

    // Appends the 14 key poses of the walk, in authoring units. Expects an
    // empty key list; colours are left for NormaliseKeyPoses.
    void BuildKeyPoses();

    // Divides every key position by 20 and colours every joint yellow.
    // Call once: a second call would shrink the figure again.
    void NormaliseKeyPoses();

    // Fills m_headRing: a 50-gon plus a closing copy of its first vertex,
    // around a centre above and in front of the neck, in drawing units.
    void BuildHeadRing();

    // Normalises the keys, builds the head ring and creates the six buffers:
    // the pose buffer, the four limb index buffers, then the head-ring
    // buffer with the ring as its initial content. Call once.
    void CreateFigureBuffers(ID3D11Device* device);

    // Writes the pose for phase t and the head ring into the two vertex
    // buffers, the identity into worldBuffer (bound at geometry slot 2), and
    // draws the four limbs and the head as line strips. Draws nothing when
    // a buffer is missing or cannot be mapped.
    void UpdateAndDrawFigure(ID3D11DeviceContext* context, ID3D11Buffer* worldBuffer, float t);

    // Releases the six buffers.
    void ReleaseFigureBuffers();
};
