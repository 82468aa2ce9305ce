#pragma once
// An edit control. The program uses it multi-line and read-only, to show
// text that the user can select and copy.

#include "platform/mfc/Wnd.h"

inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD WS_VSCROLL = 0x00200000;

class QPlainTextEdit;

class CEdit : public CWnd {
public:
    using CWnd::Create;
    // Creates the control as a child of pParentWnd at rect (client
    // coordinates of the parent, device pixels).
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The control's text; with ES_MULTILINE, "\n" or "\r\n" end the lines.
    void SetWindowText(LPCTSTR lpszString) override;
    void GetWindowText(CString& rString) const override;

private:
    QPlainTextEdit* m_pText = nullptr;
};
