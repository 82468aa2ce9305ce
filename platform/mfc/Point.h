/*
 * A POINT that starts at 0, 0, converts implicitly from POINT and compares by both coordinates.
 */
#pragma once
// A point with the framework's conveniences.

#include "platform/mfc/AfxDefs.h"

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int initX, int initY) : POINT{initX, initY} {}
    CPoint(POINT initPt) : POINT(initPt) {}

    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
};
