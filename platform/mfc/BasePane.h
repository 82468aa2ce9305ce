#pragma once
// A pane of the extended frame: a bar that docks on the frame's sides and
// floats. Its window is a bar of the frame's main window, not a layer window.

#include "platform/mfc/Wnd.h"

class CFrameWnd;
class QWidget;

class CBasePane : public CWnd {
    DECLARE_DYNAMIC(CBasePane)
public:
    ~CBasePane() override;

    DWORD GetPaneStyle() const { return m_dwStyle; }
    void SetPaneStyle(DWORD dwNewStyle) { m_dwStyle = dwNewStyle; }

    // The sides it may dock on (CBRS_ALIGN_ bits); 0 keeps it where it is.
    virtual void EnableDocking(DWORD dwDockStyle);

    // The pane's name, shown in the pane menu and when it floats.
    void SetWindowText(LPCTSTR lpszString) override;
    void GetWindowText(CString& rString) const override;

    BOOL IsVisible() const;
    void ShowPane(BOOL bShow, BOOL bDelay = FALSE, BOOL bActivate = TRUE);

    // Platform: the bar's widget, null before creation.
    QWidget* GetWidget() const { return m_pWidget; }
    CFrameWnd* GetFrame() const { return m_pFrame; }

protected:
    CBasePane() = default;
    // Records the bar's widget inside pFrame's main window.
    void Attach(CFrameWnd* pFrame, QWidget* pWidget, DWORD dwStyle, UINT nID);

    DWORD m_dwStyle = 0;

private:
    QWidget* m_pWidget = nullptr;
    CFrameWnd* m_pFrame = nullptr;
};
