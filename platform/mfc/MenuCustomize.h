#pragma once
// Menus in customise mode (while the customisation dialog is open): a menu
// is shown for customisation in a window that stays open beside the menu
// bar or the dialog. A command dragged from the dialog's Commands page onto
// the menu bar or into such a window is added where it is dropped; an item
// dragged within the menus moves there; on a toolbar a command becomes a
// button and a separator a separator (a submenu stays); dragged anywhere
// else it is deleted. A right-click on an item opens its menu (Reset to
// Default, Copy Button Image, Delete, Start Group). A menu bar item's
// mnemonic shows its menu for customisation, as a click does.
// Platform-internal.

#include "platform/win32/Resources.h"

#include <optional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QPoint;
class QWidget;

namespace mfc {

class FrameHost;

// A menu whose items the user changes in customise mode.
class CustomizableMenu {
public:
    virtual ~CustomizableMenu();

    // The items as the menu shows them, and as its resource has them.
    virtual const std::vector<MENUITEMTEMPLATE>& Items() const = 0;
    virtual const std::vector<MENUITEMTEMPLATE>& DefaultItems() const = 0;
    // Shows and keeps changed items.
    virtual void SetItems(std::vector<MENUITEMTEMPLATE> items) = 0;
    // The item command nID becomes when it is added here (its text and
    // state from the resources); none for a command the menu cannot hold.
    virtual std::optional<MENUITEMTEMPLATE> CommandItem(UINT nID) const = 0;
    // The action whose text, keys, image and state show command nID.
    virtual QAction* CommandAction(UINT nID) = 0;
    // Whether the submenu's items are the user's to change: not so for one
    // whose items the frame fills itself (the pane list).
    virtual bool IsEditable(const MENUITEMTEMPLATE& popup) const = 0;
    // Whether the menu's own items show in a bar (the menu bar) rather
    // than in a window; a bar holds no separators.
    virtual bool IsBar() const = 0;
};

// Makes the frame's menu bar a customisable menu in customise mode: its
// items are those of host.
void EnableMenuBarCustomization(FrameHost& host, QMenuBar* menuBar);

// Opens the window that shows the items of menu for customisation at the
// global point `at`, in front of `owner`'s window, and closes the other
// windows of menu; the window. It closes when customise mode ends.
QMenu* ShowMenuForCustomization(CustomizableMenu& menu, QWidget* owner, const QPoint& at);

// The window showing the submenu at index of the menu bar of host for
// customisation, opened when it is not; null when the item is no
// submenu or customise mode is off.
QMenu* ShowMenuBarItemForCustomization(FrameHost& host, int index);

// In customise mode, whether the menu bar or a window showing a menu for
// customisation lies under the global point `global`; if so, `taken` says
// whether command nID (0: a separator, which no menu takes this way) was
// added there, where the pointer is.
bool DropCommandOnMenu(UINT nID, const QPoint& global, bool& taken);

// Closes every window that shows a menu for customisation and forgets the
// selected item.
void CloseCustomizationWindows();
// Closes the windows that show menu for customisation (the menu is going,
// or was reset).
void CloseCustomizationWindows(const CustomizableMenu& menu);

// Closes the windows that show the menu bar of host for customisation.
void CloseMenuBarCustomizationWindows(FrameHost& host);

// The window that shows menu (from its own items down `path`, submenu
// indexes) for customisation; null when none does.
QMenu* CustomizationWindow(const CustomizableMenu& menu, const std::vector<int>& path);

} // namespace mfc
