/*
 * Starts and ends the one application object for the shell tests, and gives them helpers to drive
 * it. All of them meet in theApp.m_pMainWnd: SetUp gets it filled through InitInstance, Frame
 * reads it, Restart replaces it and TearDown closes whatever it holds.
 */
#include "tests/shell/ProgramEnvironment.h"

#include "app/KinetropeApp.h"
#include "res/ProgramResources.h"
#include "res/Resource.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSettings>
#include <QTimer>

void ProgramEnvironment::SetUp()
{
    ASSERT_TRUE(m_temporary.isValid());
    // Settings path and current folder must both be in place before InitInstance runs.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsFolder());
    const QString folder = StartFolder();
    ASSERT_FALSE(folder.isEmpty());
    QDir::setCurrent(folder);
    SetModuleResources(ProgramResources());
    theApp.SetCommandLine({});
    ASSERT_TRUE(theApp.InitApplication());
    ASSERT_TRUE(theApp.InitInstance());
}

void ProgramEnvironment::TearDown()
{
    if (!theApp.m_pMainWnd)
        return;
    theApp.m_pMainWnd->SendMessage(WM_CLOSE);
    theApp.Run();
}

QString ProgramEnvironment::StartFolder()
{
    return QStringLiteral(KINETROPE_SHADER_DIR);
}

QString ProgramEnvironment::SettingsFolder() const
{
    return m_temporary.filePath(QStringLiteral("settings"));
}

CMainFrame* Frame()
{
    return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
}

void Settle()
{
    // Handlers may post further events, so three passes are made; the fixed number keeps a steady
    // stream of events from holding the test here.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

int WithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& check)
{
    int seen = 0;
    QTimer timer;
    timer.setInterval(20);
    // Ticks reach this only while action runs an event loop; if it returns without one, the result
    // is 0. A popup is looked for first, as it can be open above a modal dialog.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activePopupWidget();
        if (!modal)
            modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        ++seen;
        check(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    timer.start();
    action();
    timer.stop();
    return seen;
}

QDialog* CustomizeDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("ToolBarsCustomizeDialog") && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    return nullptr;
}

CMainFrame* Restart(const std::function<void()>& between)
{
    if (CMainFrame* frame = Frame())
        frame->DestroyWindow();
    // Cleared so that Frame() gives null while between runs, and stays null if loading fails, in
    // which case TearDown has nothing to close.
    theApp.m_pMainWnd = nullptr;
    Settle();
    if (between)
        between();
    auto* frame = static_cast<CMainFrame*>(RUNTIME_CLASS(CMainFrame)->CreateObject());
    if (!frame || !frame->LoadFrame(IDR_MAINFRAME))
        return nullptr;
    theApp.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    Settle();
    return frame;
}
