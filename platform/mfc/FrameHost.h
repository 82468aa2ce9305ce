#pragma once
// The window-system side of a frame: the main window inside the frame's
// layer window, one action per command shared by menus and toolbars, the
// menu built from the frame's menu resource, the accelerator keys and the
// periodic update of every command's state. Platform-internal.

#include "platform/win32/Resources.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>

class CFrameWnd;
class QActionGroup;
class QMenu;
class QShortcut;

namespace mfc {

class FrameHost : public QObject {
public:
    FrameHost(CFrameWnd& frame, QWidget* layer);
    ~FrameHost() override;

    QMainWindow* MainWindow() const { return m_mainWindow; }

    // The action of command nID, created on first use with the command's
    // text, prompt and tooltip.
    QAction* Action(UINT nID, const QString& menuText = QString());

    // Builds the menu bar from the resource, whose items are also the
    // menu's defaults.
    void LoadMenu(const MENUTEMPLATE& menu);
    QMenuBar* MenuBar() const { return m_menuBar; }
    // The menu bar's items as it shows them, and as the resource has them.
    const std::vector<MENUITEMTEMPLATE>& MenuItems() const { return m_menuItems; }
    const std::vector<MENUITEMTEMPLATE>& DefaultMenuItems() const { return m_defaultMenuItems; }
    // Shows items in the menu bar in place of the ones it shows.
    void SetMenuItems(std::vector<MENUITEMTEMPLATE> items);
    // The item of the menu bar that the bar's action shows: its index among
    // the bar's items; -1 for none.
    int MenuItemIndex(const QAction* action) const;
    // The bar's action that shows item index; null for none.
    QAction* MenuItemAction(int index) const;
    // The menu item that stands in for the pane list (0 without a pane
    // menu).
    UINT PaneMenuEntry() const { return m_paneMenu ? m_viewMenuEntryID : 0; }
    // Called when the user changed the menu bar's items in customise mode.
    std::function<void()> menuChanged;
    // Hands the menu bar to a pane; the main window shows it otherwise.
    QMenuBar* TakeMenuBar();
    // Shows the menu bar in the main window unless a pane took it.
    void PlaceMenuBar();

    // Makes the keys of the table send their commands.
    void LoadAccelerators(const std::vector<ACCEL>& table);

    // Runs every command's update handler and applies the result.
    void UpdateCommands();
    void UpdateCommand(UINT nID, QAction* action);

    // Fills menu with one show/hide item per pane and, when enabled, the
    // customise command.
    void FillPaneMenu(QMenu* menu);
    void EnablePaneMenu(UINT customizeCmd, const QString& customizeLabel, UINT viewMenuEntryID);

private:
    // Fills the menu bar with m_menuItems.
    void FillMenuBar();
    void OnMenuAboutToShow(QMenu* menu);
    void RefreshRecentFiles(QMenu* menu);
    void ReplacePanePlaceholder(QMenu* menu);

    CFrameWnd& m_frame;
    QMainWindow* m_mainWindow = nullptr;
    QPointer<QMenuBar> m_menuBar;
    bool m_menuBarTaken = false;
    std::vector<MENUITEMTEMPLATE> m_menuItems;
    std::vector<MENUITEMTEMPLATE> m_defaultMenuItems;
    // Per item of the menu bar, the action showing it (null for a
    // separator), and the submenus it made.
    std::vector<QAction*> m_menuItemActions;
    std::vector<QPointer<QMenu>> m_menuPopups;
    std::map<UINT, QAction*> m_actions;
    QActionGroup* m_radioGroup = nullptr;
    std::vector<QShortcut*> m_shortcuts;
    QTimer m_updateTimer;

    bool m_paneMenu = false;
    UINT m_customizeCmd = 0;
    QString m_customizeLabel;
    UINT m_viewMenuEntryID = 0;
};

// A key sequence for an accelerator entry; empty for one the window system
// cannot express.
QKeySequence AcceleratorKey(const ACCEL& accel);
// The accelerator entry of a pressed key for command nID; fVirt 0 for a key
// the accelerator table cannot hold.
ACCEL AcceleratorOf(QKeyCombination combination, UINT nID);

} // namespace mfc
