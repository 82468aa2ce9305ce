// When OLE cannot start, the program says so once and ends without a window.

#include "app/KinetropeApp.h"
#include "res/ProgramResources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Stands in for an OLE start-up that fails.
BOOL FailingOleInitDouble()
{
    return FALSE;
}

TEST(OleFailureTest, MessageOnceAndNoWindow)
{
    // The settings path is redirected before the application starts, so whatever it reads or
    // writes stays in a folder removed at the end of the test.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    SetModuleResources(ProgramResources());
    AfxSetOleInitializer(&FailingOleInitDouble);

    QStringList messages;
    QTimer timer;
    timer.setInterval(20);
    // A message box runs its own event loop inside InitInstance, so only a timer can answer it;
    // unanswered, the test would hang there. Each box accepted adds its text, so a second one
    // would make the count 2 and fail the check below.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages << box->text();
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            box->accept();
        }
    });
    timer.start();
    theApp.SetCommandLine({});
    ASSERT_TRUE(theApp.InitApplication());
    EXPECT_FALSE(theApp.InitInstance());
    timer.stop();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("OLE initialization failed.  Make sure that the OLE libraries are the correct version."));
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
    // The framework ends the program through ExitInstance.
    const int terms = AfxGetOleTermCount();
    // The count is compared with its value just before, so the check holds whatever ran earlier in
    // the process.
    EXPECT_EQ(theApp.ExitInstance(), 0);
    EXPECT_EQ(AfxGetOleTermCount(), terms + 1);
    AfxSetOleInitializer(nullptr);
}

} // namespace
