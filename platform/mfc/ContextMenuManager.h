#pragma once
// Named popup menus of the application, shown on request at a screen
// position. With owner routing, a chosen command goes to the owner window
// and the items are enabled and checked by the owner's update handlers.

#include "platform/mfc/String.h"

#include <map>
#include <string>
#include <vector>

class CWnd;
class QMenu;
class QWidget;

class CContextMenuManager {
public:
    CContextMenuManager() = default;

    // Registers the first popup of menu resource uiMenuResId under lpszName;
    // FALSE when the module has no such menu or it holds no popup.
    BOOL AddMenu(LPCTSTR lpszName, UINT uiMenuResId);

    // The resource id registered under lpszName, or 0.
    UINT GetMenuByName(LPCTSTR lpszName) const;

    // Shows the popup registered with id uiMenuResId at (x, y) in screen
    // coordinates (device pixels) and waits until it closes. The chosen
    // command is sent to pWndOwner (bOwnMessage) or to the main frame.
    // FALSE when no such menu is registered.
    BOOL ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage = FALSE,
                       BOOL bRightAlign = FALSE);

    // The names menus are registered under, in name order.
    std::vector<std::string> GetMenuNames() const;

    // Platform: opens the popup registered with id uiMenuResId beside
    // pBeside (the customisation dialog) without waiting, its items as
    // ShowPopupMenu shows them for the main frame, and returns it; null when
    // no such menu is registered. The menu goes when it closes.
    QMenu* ShowMenuForCustomize(UINT uiMenuResId, QWidget* pBeside);

    // How many popups ShowPopupMenu has opened.
    int GetShownCount() const { return m_shownCount; }

private:
    std::map<std::string, UINT> m_menus;
    int m_shownCount = 0;
};
