#pragma once
// The status bar pane: a message pane showing "Ready" or the prompt of the
// command under the pointer, and indicator panes (CAP, NUM, SCRL) shown
// while their lock is on.

#include "platform/mfc/BasePane.h"

#include <vector>

class QLabel;
class QStatusBar;

class CMFCStatusBar : public CBasePane {
    DECLARE_DYNAMIC(CMFCStatusBar)
public:
    CMFCStatusBar() = default;

    // Creates the bar at the bottom of pParentWnd, a frame.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = AFX_IDW_STATUS_BAR);

    // The panes, left to right: ID_SEPARATOR is the message pane, other ids
    // are indicators whose string is their text. FALSE for a missing string.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return static_cast<int>(m_ids.size()); }
    UINT GetItemID(int nIndex) const;
    // The text a pane shows now; empty for an indicator whose lock is off.
    CString GetPaneText(int nIndex) const;

    // Platform: the bar.
    QStatusBar* GetStatusBar() const { return m_pStatusBar; }

private:
    // Bars are created by the bar's own Create.
    using CWnd::Create;

    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_pMessagePane = nullptr;
    std::vector<QLabel*> m_indicators;
    std::vector<UINT> m_ids;
};
