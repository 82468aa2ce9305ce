// The program started where its settings cannot be written (a file stands
// where their folder should be): the user is told once, with the file and
// the reason, and the program goes on and ends normally.

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "platform/d3d11/Validation.h"
#include "res/ProgramResources.h"
#include "res/Resource.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Answers every message box with OK and keeps its text.
class MessageBoxes : public QObject {
public:
    MessageBoxes()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                m_texts << box->text();
                box->accept();
            }
        });
        m_timer.start();
    }
    QStringList m_texts;

private:
    QTimer m_timer;
};

// Runs the program's loop for a while.
void Pump(int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 20) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

TEST(SettingsNotSaved, TheUserIsToldOnceAndTheProgramGoesOn)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    const QString blocker = home.filePath(QStringLiteral("Local AppWizard-Generated Applications"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir::setCurrent(QStringLiteral(KINETROPE_SHADER_DIR));
    SetModuleResources(ProgramResources());
    theApp.SetCommandLine({});

    MessageBoxes boxes;
    ASSERT_TRUE(theApp.InitApplication());
    ASSERT_TRUE(theApp.InitInstance()) << "the program starts without its settings";
    Pump(300);
    ASSERT_EQ(boxes.m_texts.size(), 1) << boxes.m_texts.join(QStringLiteral(" | ")).toStdString();
    const std::string text = boxes.m_texts[0].toStdString();
    EXPECT_NE(text.find("cannot save its settings"), std::string::npos) << text;
    EXPECT_NE(text.find(blocker.toStdString() + "/Kinetrope.conf"), std::string::npos) << text;
    EXPECT_NE(text.find("is a file where a folder should be"), std::string::npos) << text;

    // Every later write fails the same way, without another message.
    auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->ExecuteCommand(ID_LOOK_OFFICE_2003));
    EXPECT_TRUE(frame->ExecuteCommand(ID_LOOK_VS_2008));
    Pump(200);
    EXPECT_EQ(boxes.m_texts.size(), 1);
    EXPECT_EQ(theApp.m_applicationLook, static_cast<UINT>(ID_LOOK_VS_2008)) << "the look still changes";

    // Closing saves the workspace, which fails quietly now; the program
    // ends with code 0.
    QTimer::singleShot(100, [frame] { frame->PostMessage(WM_CLOSE); });
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(boxes.m_texts.size(), 1);
    EXPECT_TRUE(QFileInfo(blocker).isFile()) << "the file in the way is left alone";
    EXPECT_EQ(D3D11ValidationMessageCount(), 0u) << "the validation layer reported a problem";
}

}  // namespace
