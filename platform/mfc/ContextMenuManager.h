#pragma once
// Named popup menus of the application, shown on request at a screen
// position. With owner routing, a chosen command goes to the owner window
// and the items are enabled and checked by the owner's update handlers.

#include "platform/mfc/String.h"
#include "platform/win32/Resources.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CFrameWndEx;
class CWnd;
class QMenu;
class QWidget;

namespace mfc {
class ContextMenuItems;
}

class CContextMenuManager {
public:
    CContextMenuManager();
    ~CContextMenuManager();

    // Registers the first popup of menu resource uiMenuResId under lpszName;
    // FALSE when the module has no such menu or it holds no popup.
    BOOL AddMenu(LPCTSTR lpszName, UINT uiMenuResId);

    // The resource id registered under lpszName, or 0.
    UINT GetMenuByName(LPCTSTR lpszName) const;

    // Shows the popup registered with id uiMenuResId at (x, y) in screen
    // coordinates (device pixels) and waits until it closes, with the items
    // the user gave it. The chosen command is sent to pWndOwner
    // (bOwnMessage) or to the main frame; a command pWndOwner does not
    // handle (one the user added) goes to the main frame. FALSE when no
    // such menu is registered.
    BOOL ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage = FALSE,
                       BOOL bRightAlign = FALSE);

    // The names menus are registered under, in name order.
    std::vector<std::string> GetMenuNames() const;

    // Platform: in customise mode, opens the window showing the popup
    // registered with id uiMenuResId for customisation beside pBeside (the
    // customisation dialog), and returns it; null when no such menu is
    // registered. Items dropped into it, moved or deleted there change the
    // menu, and the change is saved at once.
    QMenu* ShowMenuForCustomize(UINT uiMenuResId, QWidget* pBeside);

    // Restores the saved items of the registered menus from the workspace
    // section (pFrame's menu gives the texts of commands added to them).
    // A damaged saved value is not restored at all, and the user is told
    // so; it stays saved until the user changes a menu.
    BOOL LoadState(CFrameWndEx* pFrame);
    // Writes the items of the menus the user changed to the workspace
    // section.
    BOOL SaveState();
    // Gives the registered menu uiMenuResId the items of its resource
    // again; FALSE when no such menu is registered.
    BOOL ResetMenu(UINT uiMenuResId);
    // Whether the user changed the items of menu uiMenuResId.
    BOOL IsMenuChanged(UINT uiMenuResId) const;
    // Platform: the command ids of menu uiMenuResId as it shows them, 0 for
    // a separator, in order (submenus' items in place).
    std::vector<UINT> GetMenuCommands(UINT uiMenuResId) const;

    // How many popups ShowPopupMenu has opened.
    int GetShownCount() const { return m_shownCount; }

private:
    friend class mfc::ContextMenuItems;
    mfc::ContextMenuItems* Find(UINT uiMenuResId) const;

    std::map<std::string, UINT> m_menus;
    // The items of each registered menu.
    std::map<UINT, std::unique_ptr<mfc::ContextMenuItems>> m_items;
    CFrameWndEx* m_pFrame = nullptr;
    // Saved menus that are not registered in this run, kept as they were.
    std::map<UINT, std::vector<MENUITEMTEMPLATE>> m_unregistered;
    int m_shownCount = 0;
};

// The name of the workspace value that holds the context menus' saved items.
inline constexpr const char* kContextMenuLayoutEntry = "ContextMenuLayout";
