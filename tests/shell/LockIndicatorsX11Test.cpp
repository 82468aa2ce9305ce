// The lock indicators of the real program on an X server: the keyboard's
// lamps as the server reports them, with the lock keys pressed by another
// client, as a user's keyboard would.

#include "frame/MainFrame.h"
#include "tests/shell/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProcess>
#include <QStatusBar>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Starts the program as the shell tests do, on the X server.
class X11ProgramEnvironment : public ProgramEnvironment {
public:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb") << "this test needs an X server";
        ProgramEnvironment::SetUp();
    }
};

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new X11ProgramEnvironment);

// The text the indicator pane shows now, without asking it to refresh; the
// panes are CAP, NUM and SCRL in that order.
QString ShownIndicator(int index)
{
    CMainFrame* frame = Frame();
    QStatusBar* bar = frame ? frame->GetStatusBarPane().GetStatusBar() : nullptr;
    if (!bar)
        return QStringLiteral("<no status bar>");
    QList<QLabel*> indicators;
    for (QLabel* pane : bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (pane->property("indicator").toBool())
            indicators.append(pane);
    return index < indicators.size() ? indicators[index]->text() : QStringLiteral("<no pane>");
}

void PressKey(const char* key)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)});
    ASSERT_TRUE(xdotool.waitForFinished(10000)) << "xdotool did not run";
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// Lets events arrive until the pane shows expected, for at most 5 seconds.
QString WaitForIndicator(int index, const QString& expected)
{
    QDeadlineTimer deadline(5000);
    while (ShownIndicator(index) != expected && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return ShownIndicator(index);
}

TEST(LockIndicatorsOnX11, FollowTheLampsWithoutBeingAsked)
{
    struct Row {
        int index;
        const char* key;
        const char* text;
    };
    // Scroll Lock has no lamp in the X server's usual keyboard map; Caps and
    // Num do.
    for (const Row& row : {Row{0, "Caps_Lock", "CAP"}, Row{1, "Num_Lock", "NUM"}}) {
        const QString before = ShownIndicator(row.index);
        const QString toggled = before.isEmpty() ? QString::fromLatin1(row.text) : QString();
        PressKey(row.key);
        EXPECT_EQ(WaitForIndicator(row.index, toggled), toggled) << row.key;
        PressKey(row.key);
        EXPECT_EQ(WaitForIndicator(row.index, before), before) << row.key;
    }
}

// The number of requests the program has sent on its X connection: the
// sequence number of a request of our own, less one for it.
unsigned RequestsSoFar()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return 0;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const unsigned sequence = reply ? reply->sequence : 0;
    std::free(reply);
    return sequence;
}

TEST(LockIndicatorsOnX11, CostNoRequestsWhileNothingChanges)
{
    // Settle what start-up left to do, then watch an idle second.
    QDeadlineTimer settle(500);
    while (!settle.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const unsigned before = RequestsSoFar();
    QDeadlineTimer idle(1000);
    while (!idle.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const unsigned requests = (RequestsSoFar() - before - 1) & 0xffffu;
    EXPECT_LE(requests, 2u) << "requests sent to the X server in an idle second";
}

} // namespace
