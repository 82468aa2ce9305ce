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

    // Builds the menu bar from the resource.
    void LoadMenu(const MENUTEMPLATE& menu);
    QMenuBar* MenuBar() const { return m_menuBar; }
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
    void OnMenuAboutToShow(QMenu* menu);
    void RefreshRecentFiles(QMenu* menu);
    void ReplacePanePlaceholder(QMenu* menu);

    CFrameWnd& m_frame;
    QMainWindow* m_mainWindow = nullptr;
    QPointer<QMenuBar> m_menuBar;
    bool m_menuBarTaken = false;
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
