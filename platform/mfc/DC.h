#pragma once
// A device context: drawing on a window's client area with the few GDI
// operations the program uses. A DC made for a window collects what is drawn
// and shows it on the window when the DC ends (for the view, when its paint
// ends); a DC on a handle that names no window draws nowhere.

#include "platform/mfc/AfxDefs.h"

#include <memory>

class CString;

using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF color) { return static_cast<BYTE>(color & 0xFF); }
constexpr BYTE GetGValue(COLORREF color) { return static_cast<BYTE>((color >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF color) { return static_cast<BYTE>((color >> 16) & 0xFF); }

// Background modes of text drawing.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_NOPREFIX = 0x0800;

class CDC {
public:
    // A DC on the client area of hWnd, in device pixels; what it draws is
    // shown on the window when the DC ends.
    explicit CDC(HWND hWnd);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    COLORREF SetTextColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    // Draws text from the rectangle's top left corner; the height of the
    // text drawn.
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);

private:
    struct Surface;
    std::unique_ptr<Surface> m_surface;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
};
