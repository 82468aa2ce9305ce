#pragma once
// The menu bar pane: the frame's menu in a movable bar that docks on any side
// and floats.

#include "platform/mfc/BasePane.h"

class QMenuBar;

class CMFCMenuBar : public CBasePane {
    DECLARE_DYNAMIC(CMFCMenuBar)
public:
    CMFCMenuBar() = default;

    // Creates the bar in pParentWnd, an extended frame, showing the frame's
    // menu; FALSE without a frame.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID = AFX_IDW_MENUBAR);

    // Whether popup menus cast a shadow; on from the start.
    static void EnableMenuShadows(BOOL bEnable = TRUE);
    static BOOL IsMenuShadows();

    // Platform: the menu shown.
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }

private:
    // Bars are created by the bar's own Create.
    using CWnd::Create;

    QMenuBar* m_pMenuBar = nullptr;
};
