/*
 * A RECT that measures and shrinks itself and converts implicitly to RECT pointers.
 */
#pragma once
// A rectangle with the framework's conveniences.

#include "platform/mfc/Point.h"

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // Both sides move, so a width of 10 with x = 2 becomes 6.
    void DeflateRect(int x, int y)
    {
        left += x;
        top += y;
        right -= x;
        bottom -= y;
    }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
