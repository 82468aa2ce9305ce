#pragma once
// A device context. Drawing in this program goes through Direct3D, so the
// framework hands one to OnDraw and OnEraseBkgnd only as a formality.

class CDC {
public:
    CDC() = default;
};
