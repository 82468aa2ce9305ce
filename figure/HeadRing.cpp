#include "figure/StickFigure.h"

#include <cmath>

void StickFigure::BuildHeadRing()
{
    using namespace figure_topology;

    // The angle accumulates in single precision and steps before each point,
    // so the first point lies at one step and the last at about 2 pi.
    float angle = 0.0f;
    for (int k = 0; k < kHeadRingPoints; ++k) {
        angle = angle + kHeadRingAngleStep;
        const auto c = static_cast<float>(std::cos(static_cast<double>(angle)));
        const auto s = static_cast<float>(std::sin(static_cast<double>(angle)));
        m_headRing[k].position = Float3{
            static_cast<float>(static_cast<double>(c) * kHeadRingRadius + kHeadCentreX),
            static_cast<float>(static_cast<double>(s) * kHeadRingRadius + kHeadCentreY),
            0.0f};
    }
    m_headRing[kHeadRingPoints].position = m_headRing[0].position;

    for (FigureVertex& vertex : m_headRing) {
        vertex.color = kFigureColor;
        vertex.position.x = vertex.position.x / kUnitDivisor;
        vertex.position.y = vertex.position.y / kUnitDivisor;
        vertex.position.z = vertex.position.z / kUnitDivisor;
    }
}
