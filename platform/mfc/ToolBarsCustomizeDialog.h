#pragma once
// The customisation dialog of a frame's toolbars, modeless. Its pages: the
// commands of the frame's menus by category, to drag onto any toolbar; the
// toolbars, to show or hide, to make, rename and delete user-defined ones
// and to reset the others, with the user images for buttons of user-defined
// toolbars; with the keyboard manager, the keys of each command; with the
// context-menu manager, the registered context menus, the menu animation
// and shadows; and the options (text labels, menu shadows and animations).
// While it is open the toolbars are in customise mode. The object ends its
// own life when the dialog closes.

#include "platform/mfc/AfxDefs.h"
#include "platform/mfc/List.h"

struct CRuntimeClass;
class CFrameWnd;
class QDialog;

// Options the dialog offers, for uiFlags.
inline constexpr UINT AFX_CUSTOMIZE_MENU_SHADOWS = 0x0001;
inline constexpr UINT AFX_CUSTOMIZE_TEXT_LABELS = 0x0002;
inline constexpr UINT AFX_CUSTOMIZE_MENU_ANIMATIONS = 0x0004;
inline constexpr UINT AFX_CUSTOMIZE_NOHELP = 0x0008;

namespace mfc {
class CustomizeDialogPages;
}

class CMFCToolBarsCustomizeDialog {
public:
    // For the toolbars of pWndParentFrame. With bAutoSetFromMenus the
    // Commands page lists the frame's menus. uiFlags: AFX_CUSTOMIZE_ bits;
    // no extra pages are supported, plistCustomPages must be null.
    explicit CMFCToolBarsCustomizeDialog(CFrameWnd* pWndParentFrame, BOOL bAutoSetFromMenus = FALSE,
                                         UINT uiFlags = AFX_CUSTOMIZE_MENU_SHADOWS | AFX_CUSTOMIZE_TEXT_LABELS |
                                                        AFX_CUSTOMIZE_MENU_ANIMATIONS | AFX_CUSTOMIZE_NOHELP,
                                         CList<CRuntimeClass*>* plistCustomPages = nullptr);
    virtual ~CMFCToolBarsCustomizeDialog();
    CMFCToolBarsCustomizeDialog(const CMFCToolBarsCustomizeDialog&) = delete;
    CMFCToolBarsCustomizeDialog& operator=(const CMFCToolBarsCustomizeDialog&) = delete;

    // Offers making, renaming and deleting user-defined toolbars.
    void EnableUserDefinedToolbars(BOOL bEnable = TRUE) { m_bUserDefinedToolbars = bEnable; }

    // Shows the dialog without waiting for it. FALSE when it cannot be
    // made (no frame, or Create called before).
    virtual BOOL Create();

    // The menu options the dialog last set.
    static BOOL IsMenuShadows();
    static BOOL IsMenuAnimations();

private:
    CFrameWnd* m_pFrame;
    BOOL m_bAutoSetFromMenus;
    UINT m_uiFlags;
    BOOL m_bUserDefinedToolbars = FALSE;
    QDialog* m_pDialog = nullptr;
    mfc::CustomizeDialogPages* m_pPages = nullptr;
};
