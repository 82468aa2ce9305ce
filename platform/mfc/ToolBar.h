#pragma once
// The toolbar pane: buttons read from a toolbar resource and its bitmap,
// whose light grey (192, 192, 192) is drawn transparent. Each button is the
// frame's action of its command: enabled, checked and prompted like the
// command's menu item.

#include "platform/mfc/BasePane.h"

#include <vector>

class CMFCToolBarImages;
class QToolBar;

class CMFCToolBar : public CBasePane {
    DECLARE_DYNCREATE(CMFCToolBar)
public:
    CMFCToolBar() = default;

    // Creates the bar in pParentWnd, a frame; rcBorders and the styles as
    // given (TBSTYLE_FLAT, CBRS_ bits). FALSE without a frame.
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                          CRect rcBorders = CRect(1, 1, 1, 1), UINT nID = AFX_IDW_TOOLBAR);

    // Loads the buttons of toolbar resource uiResID and their images from
    // the bitmap of the same id. The further image ids are not used by this
    // program and must be 0. FALSE when the record or the bitmap is missing
    // or malformed, or the bitmap has too few cells.
    virtual BOOL LoadToolBar(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0,
                             BOOL bLocked = FALSE, UINT uiDisabledResID = 0,
                             UINT uiMenuDisabledResID = 0, UINT uiHotResID = 0);

    // The entries in order: command ids, 0 for a separator.
    const std::vector<UINT>& GetButtonIDs() const { return m_buttons; }
    int GetCount() const { return static_cast<int>(m_buttons.size()); }

    // Platform: the bar.
    QToolBar* GetToolBar() const { return m_pToolBar; }

    // The image set offered for buttons of user-defined toolbars.
    static BOOL SetUserImages(CMFCToolBarImages* pUserImages);
    static CMFCToolBarImages* GetUserImages();

private:
    QToolBar* m_pToolBar = nullptr;
    std::vector<UINT> m_buttons;
};
