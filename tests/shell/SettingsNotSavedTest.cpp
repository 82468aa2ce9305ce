// The program started where its settings cannot be written (a file stands
// where their folder should be): the user is told once, with the file and
// the reason, and the program goes on and ends normally.

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "platform/d3d11/Validation.h"
#include "res/Resource.h"
#include "tests/shell/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>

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

// Starts the program with a file where its settings' organisation folder
// should be, answering message boxes from the start on.
class SettingsBlockedEnvironment : public ProgramEnvironment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
        QFile file(Blocker());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        m_boxes = std::make_unique<MessageBoxes>();
        ProgramEnvironment::SetUp();
    }

    // The file in the way.
    QString Blocker() const
    {
        return QDir(SettingsFolder()).filePath(QStringLiteral("Local AppWizard-Generated Applications"));
    }

    // The texts of the message boxes shown since start-up.
    const QStringList& Messages() const { return m_boxes->m_texts; }

private:
    std::unique_ptr<MessageBoxes> m_boxes;
};

auto* const g_environment = static_cast<SettingsBlockedEnvironment*>(
    testing::AddGlobalTestEnvironment(new SettingsBlockedEnvironment));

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
    const QStringList& messages = g_environment->Messages();
    Pump(300);
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    const std::string text = messages[0].toStdString();
    EXPECT_NE(text.find("cannot save its settings"), std::string::npos) << text;
    EXPECT_NE(text.find(g_environment->Blocker().toStdString() + "/Kinetrope.conf"), std::string::npos) << text;
    EXPECT_NE(text.find("is a file where a folder should be"), std::string::npos) << text;

    // Every later write fails the same way, without another message.
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->ExecuteCommand(ID_LOOK_OFFICE_2003));
    EXPECT_TRUE(frame->ExecuteCommand(ID_LOOK_VS_2008));
    Pump(200);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(theApp.m_applicationLook, static_cast<UINT>(ID_LOOK_VS_2008)) << "the look still changes";

    // Closing saves the workspace, which fails quietly now; the program
    // ends with code 0.
    QTimer::singleShot(100, [frame] { frame->PostMessage(WM_CLOSE); });
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(QFileInfo(g_environment->Blocker()).isFile()) << "the file in the way is left alone";
    EXPECT_EQ(D3D11ValidationMessageCount(), 0u) << "the validation layer reported a problem";
}

}  // namespace
