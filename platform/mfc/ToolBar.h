#pragma once
// The toolbar pane: buttons read from a toolbar resource and its bitmap,
// whose light grey (192, 192, 192) is drawn transparent. Each button is the
// frame's action of its command: enabled, checked and prompted like the
// command's menu item. A bar may end in a customise button, take commands
// dropped on it and, with quick customisation, give up buttons dragged
// away with Alt held. While the customisation dialog is open (customise
// mode) every button drags without Alt and a right-click on one opens its
// menu: reset, copy image, delete, appearance, start group.

#include "platform/mfc/BasePane.h"
#include "platform/mfc/List.h"
#include "platform/mfc/String.h"
#include "platform/mfc/ToolBarLayout.h"

#include <vector>

class CMFCToolBarImages;
class QImage;
class QPoint;
class QToolBar;
class QToolButton;

namespace mfc {
class ToolBarEvents;
}

class CMFCToolBar : public CBasePane {
    DECLARE_DYNCREATE(CMFCToolBar)
public:
    CMFCToolBar();
    ~CMFCToolBar() override;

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

    // Ends the bar in a button whose menu offers strCustomizeText for
    // command iCustomizeCmd and, with bQuickCustomize, the bar's buttons to
    // add or remove and a reset. FALSE turns the button off.
    void EnableCustomizeButton(BOOL bEnable, int iCustomizeCmd, const CString& strCustomizeText,
                               BOOL bQuickCustomize = TRUE);
    BOOL IsCustomizeButtonEnabled() const { return m_bCustomizeButton; }

    // The entries in order: command ids, 0 for a separator.
    const std::vector<UINT>& GetButtonIDs() const { return m_buttons; }
    int GetCount() const { return static_cast<int>(m_buttons.size()); }

    // Inserts command nID (0: a separator) before index iInsertAt, at the
    // end when it is out of range, with user image iUserImage (-1: the
    // command's own). The index it took, or -1 without a bar.
    int InsertButton(UINT nID, int iInsertAt = -1, int iUserImage = -1);
    // Removes the entry at iIndex; FALSE when there is none.
    BOOL RemoveButton(int iIndex);
    // Shows user image iUserImage (-1: the command's own) on the entry at
    // iIndex; FALSE when the entry or the image does not exist.
    BOOL SetButtonUserImage(int iIndex, int iUserImage);
    int GetButtonUserImage(int iIndex) const;
    // The text the user gave the entry at iIndex; empty for the command's
    // own label.
    CString GetButtonText(int iIndex) const;
    // Gives the entry at iIndex a text of its own (empty: the command's
    // label again); FALSE for a separator or no entry.
    BOOL SetButtonText(int iIndex, const CString& strText);
    // Shows the image, the text or both on the entry at iIndex; FALSE for a
    // separator, no entry, or neither.
    BOOL SetButtonAppearance(int iIndex, BOOL bImage, BOOL bText);
    // Puts back the command's own image and label, image only, on the entry
    // at iIndex; FALSE for a separator or no entry.
    BOOL ResetButton(int iIndex);
    // The entry at iIndex whole; a separator when there is none.
    ToolBarLayoutButton GetButton(int iIndex) const;
    // Inserts a whole entry as InsertButton does; what it cannot show (an
    // image index beyond the user images) it shows as the command's own.
    int InsertButton(const ToolBarLayoutButton& button, int iInsertAt);
    // Puts back the buttons of the bar's toolbar resource; a bar without
    // one becomes empty.
    void RestoreOriginalState();
    // The toolbar resource the buttons came from; 0 for none.
    UINT GetResourceID() const { return m_uiResID; }
    // TRUE when the entries differ from the toolbar resource's.
    BOOL IsChanged() const;

    // A user-defined toolbar: made in the customisation, may be renamed and
    // deleted.
    BOOL IsUserDefined() const { return m_bUserDefined; }
    void SetUserDefined(BOOL bUserDefined) { m_bUserDefined = bUserDefined; }

    // Platform: the bar.
    QToolBar* GetToolBar() const { return m_pToolBar; }
    // Platform: the widget of the entry at iIndex; null for none.
    QWidget* GetButtonWidget(int iIndex) const;
    // Platform: the customise button; null when it is off.
    QToolButton* GetCustomizeButton() const { return m_pCustomizeButton; }

    // The image set offered for buttons of user-defined toolbars.
    static BOOL SetUserImages(CMFCToolBarImages* pUserImages);
    static CMFCToolBarImages* GetUserImages();

    // With bEnable, a button dragged with Alt held moves to where it is
    // dropped on any toolbar, or goes when dropped elsewhere.
    static void EnableQuickCustomization(BOOL bEnable = TRUE);
    static BOOL IsQuickCustomization();

    // Customise mode, on while the customisation dialog is open: buttons
    // drag without Alt, a right-click opens a button's menu instead of
    // running anything, and the button last pressed is selected and framed.
    static void SetCustomizeMode(BOOL bSet);
    static BOOL IsCustomizeMode();
    // Platform: the selected button in customise mode; null (and iIndex -1)
    // for none.
    static CMFCToolBar* GetSelected(int& iIndex);
    // Platform: whether a shown toolbar lies under global point at.
    static BOOL IsToolBarAt(const QPoint& at);
    // Platform: in customise mode, puts a button for command nID (0: a
    // separator) on the shown toolbar under global point at, where the
    // pointer is, and selects it. It shows the command's image, or its text
    // when the command has none. FALSE when no toolbar is there.
    static BOOL DropCommand(UINT nID, const QPoint& at);

    // The commands shown even when menus show only the recently used ones.
    static void SetBasicCommands(CList<UINT, UINT>& lstCommands);
    static const std::vector<UINT>& GetBasicCommands();

    // Text under the images of every bar.
    static void SetShowTextLabels(BOOL bShow);
    static BOOL IsShowTextLabels();

    // Platform: every toolbar of pFrame that has its bar.
    static std::vector<CMFCToolBar*> GetAllToolBars(CFrameWnd* pFrame);

private:
    friend class mfc::ToolBarEvents;

    // Fills the bar from m_buttons, then the customise button.
    void Rebuild();
    void FillCustomizeMenu();
    // Gives each button the tool button style of its entry and the labels
    // option.
    void ApplyButtonStyles();
    // The menu of the entry at iIndex in customise mode, at global point at.
    void ShowButtonMenu(int iIndex, const QPoint& at);
    // Edits the text and appearance of the entry at iIndex in a dialog.
    void EditButtonAppearance(int iIndex);
    // The image the entry at iIndex shows when it shows one; null for none.
    QImage ButtonImage(int iIndex) const;

    QToolBar* m_pToolBar = nullptr;
    mfc::ToolBarEvents* m_pEvents = nullptr;
    std::vector<UINT> m_buttons;
    // Per entry, as m_buttons: image, text and appearance.
    std::vector<ToolBarLayoutButton> m_entries;
    std::vector<QWidget*> m_buttonWidgets;
    UINT m_uiResID = 0;
    std::vector<UINT> m_resourceButtons;
    BOOL m_bUserDefined = FALSE;

    BOOL m_bCustomizeButton = FALSE;
    int m_iCustomizeCmd = 0;
    CString m_strCustomizeText;
    BOOL m_bQuickCustomize = FALSE;
    QToolButton* m_pCustomizeButton = nullptr;
};

// The data type under which a dragged command travels to a toolbar: the
// command id as decimal text.
inline constexpr const char* kToolBarCommandMimeType = "application/x-kinetrope-command";
