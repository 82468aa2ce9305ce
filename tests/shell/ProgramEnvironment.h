#pragma once
// The shell tests' program: the real application object started once per
// test process on the offscreen platform, with its settings in a temporary
// folder.

#include "frame/MainFrame.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

// Starts the program in the shaders' folder; a subclass may give it another
// folder to start in.
class ProgramEnvironment : public testing::Environment {
public:
    void SetUp() override;
    // Ends the program as its user does, whichever test ran last: the frame
    // closes and the loop returns, so the view's device is released before
    // the process exits.
    void TearDown() override;

protected:
    // The folder the program starts in; the shaders' folder unless overridden.
    virtual QString StartFolder();

    // The folder the program's settings file goes under.
    QString SettingsFolder() const;

    // Holds the settings (under "settings") and whatever a subclass puts here.
    QTemporaryDir m_temporary;
};

// The program's main frame; null before the program started or after the
// frame was destroyed.
CMainFrame* Frame();

// Handles the events that are waiting, and those they post.
void Settle();

// Runs check on the first modal dialog or popup that opens while action
// runs, then closes it; the number of them seen.
int WithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& check);

// The customisation dialog while it is shown; null otherwise.
QDialog* CustomizeDialog();

// Destroys the main frame (which saves its settings), runs between, then
// loads a new main frame as the program does at start-up; the new frame, or
// null when it could not be made.
CMainFrame* Restart(const std::function<void()>& between = {});
