#pragma once
// Builds window-system menus from menu resources. Platform-internal.

#include "platform/win32/Resources.h"

#include <functional>

class QAction;
class QMenu;
class QString;
class QWidget;

namespace mfc {

// Gives the action of one command item of a menu resource.
using CommandActionSource = std::function<QAction*(const MENUITEMTEMPLATE& item)>;

// Appends the items to menu in order: popups become submenus, separators
// separators, commands the action that source gives.
void AppendMenuItems(QMenu* menu, const std::vector<MENUITEMTEMPLATE>& items,
                     const CommandActionSource& source);

// A resource text as the window system shows it: the same '&' mnemonics and
// the shortcut label after a tab.
QString MenuText(const std::string& text);

// Gives action the text of a menu item of a resource: the text before a tab
// is its text; a shortcut label after the tab becomes the action's shortcut,
// shown in menus and told to screen readers as the item's shortcut but
// active only while a widget showing the action has the focus (the frame's
// accelerators send the commands). A label that is no key sequence stays in
// the text.
void SetMenuItemText(QAction* action, const QString& text);

// The prompt of command nID: the first line of its string; empty when none.
QString CommandPrompt(UINT nID);
// The tooltip of command nID: the second line of its string; empty when none.
QString CommandTip(UINT nID);

// The label of command nID on a toolbar button and in the lists of buttons:
// its menu text (when it has one) without the shortcut label, the '&'
// mnemonics and a trailing "...", else its tooltip, else the framework's own
// name for one of its standard commands; empty when there is none.
QString CommandLabel(UINT nID, const QString& menuText);

} // namespace mfc
