// The saved layout of the real program's window and bars when it cannot be
// trusted: damaged values, megabytes long and full of absurd counts, give
// the default layout at once, the user is told, and the values stay as they
// are until the user changes the layout; a saved window larger than the
// screen is not restored as it is.

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "platform/mfc/ToolBar.h"
#include "platform/mfc/ToolBarLayout.h"
#include "platform/win32/LayerWindow.h"
#include "tests/shell/ProgramEnvironment.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStringList>

#include <cstdint>

namespace {

const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new ProgramEnvironment);

const QString kToolBarLayoutKey = QStringLiteral("Workspace/ToolBarLayout");
const QString kBarsKey = QStringLiteral("Workspace/Bars");
const QString kGeometryKey = QStringLiteral("Workspace/WindowGeometry");
constexpr qsizetype kDamagedSize = 7 * 1024 * 1024;

std::unique_ptr<QSettings> Settings()
{
    return std::make_unique<QSettings>(QString::fromStdString(theApp.GetRegistryKey().Str()),
                                       QString::fromStdString(theApp.GetAppName().Str()));
}

// Megabytes of the counts a damaged file holds, after `head`.
QByteArray Damaged(QByteArray head)
{
    QDataStream out(&head, QIODevice::WriteOnly | QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    while (head.size() < kDamagedSize)
        out << quint32(0x7fffffff) << quint32(0x80000000);
    return head;
}

// A toolbar layout of the right tag and version whose counts and sizes are
// 0x7fffffff and 0x80000000.
QByteArray DamagedToolBarLayout()
{
    return Damaged(QByteArray("KTBL\x01\x00", 6));
}

// Bars of the right marker and version claiming 0x7fffffff lines of bars.
QByteArray DamagedBars()
{
    QByteArray head;
    QDataStream out(&head, QIODevice::WriteOnly);
    out << qint32(0xff) << qint32(1) << quint8(0xfc) << qint32(0x7fffffff);
    return Damaged(head);
}

QWidget* Window(CMainFrame* frame)
{
    return frame ? win32::LayerWindow::FromHandle(frame->m_hWnd) : nullptr;
}

// Restarts the main frame, answering message boxes; their texts.
QStringList RestartTold(CMainFrame*& frame, const std::function<void()>& between = {})
{
    QStringList told;
    WithModal(
        [&] {
            frame = Restart(between);
            Settle();
        },
        [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                told << box->text();
        });
    return told;
}

TEST(SavedLayout, DamagedValuesGiveTheDefaultsAndStayUntilTheLayoutChanges)
{
    ASSERT_NE(Frame(), nullptr);
    theApp.SaveState(Frame());
    const QByteArray bars = DamagedBars();
    const QByteArray toolBars = DamagedToolBarLayout();
    CMainFrame* frame = nullptr;
    const QStringList told = RestartTold(frame, [&] {
        auto settings = Settings();
        settings->setValue(kBarsKey, bars);
        settings->setValue(kToolBarLayoutKey, toolBars);
    });
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(told.size(), 1) << told.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("is damaged"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(Settings()->fileName())) << told[0].toStdString();
    EXPECT_FALSE(frame->GetToolBarPane().IsChanged());
    EXPECT_EQ(frame->GetUserToolBarByIndex(0), nullptr);
    EXPECT_TRUE(frame->GetToolBarPane().IsVisible());

    // Closing and starting again as the program does saves nothing over the
    // damaged values, and tells nobody twice.
    theApp.SaveState(frame);
    EXPECT_TRUE(RestartTold(frame).isEmpty());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Settings()->value(kBarsKey).toByteArray(), bars);
    EXPECT_EQ(Settings()->value(kToolBarLayoutKey).toByteArray(), toolBars);

    // Once the user changes the layout, it is saved.
    frame->GetToolBarPane().RemoveButton(0);
    frame->GetStatusBarPane().ShowPane(FALSE);
    Settle();
    theApp.SaveState(frame);
    EXPECT_TRUE(RestartTold(frame).isEmpty());
    ASSERT_NE(frame, nullptr);
    const QByteArray saved = Settings()->value(kToolBarLayoutKey).toByteArray();
    ToolBarLayout layout;
    EXPECT_EQ(DecodeToolBarLayout(std::span(reinterpret_cast<const BYTE*>(saved.constData()),
                                            static_cast<size_t>(saved.size())),
                                  layout),
              ToolBarLayoutRead::Layout);
    EXPECT_TRUE(layout.bStandardChanged);
    EXPECT_TRUE(frame->GetToolBarPane().IsChanged());
    EXPECT_LT(Settings()->value(kBarsKey).toByteArray().size(), 4096);
    EXPECT_FALSE(frame->GetStatusBarPane().IsVisible());
    frame->GetToolBarPane().RestoreOriginalState();
    frame->GetStatusBarPane().ShowPane(TRUE);
    Settle();
}

// The window's saved geometry, made by Qt for a window at `rect`.
QByteArray GeometryOf(const QRect& rect)
{
    QWidget window;
    window.setGeometry(rect);
    return window.saveGeometry();
}

TEST(SavedLayout, AWindowLargerThanTheScreenIsNotRestoredAsItIs)
{
    ASSERT_NE(Frame(), nullptr);
    // The frame was not given a size: it has the default one.
    QWidget* const started = Window(Frame());
    ASSERT_NE(started, nullptr);
    const QSize defaultSize = started->size();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect fitting(available.topLeft() + QPoint(20, 10), available.size() / 2);
    struct Case {
        const char* what;
        QRect saved;
        bool restored;
    };
    const Case cases[] = {
        {"32767 x 32767", QRect(available.topLeft(), QSize(32767, 32767)), false},
        {"one pixel taller than the screen", QRect(available.topLeft(), available.size() + QSize(0, 1)), false},
        {"half the screen", fitting, true},
    };
    for (const Case& c : cases) {
        theApp.SaveState(Frame());
        CMainFrame* frame = nullptr;
        const QStringList told = RestartTold(frame, [&] { Settings()->setValue(kGeometryKey, GeometryOf(c.saved)); });
        ASSERT_NE(frame, nullptr) << c.what;
        EXPECT_TRUE(told.isEmpty()) << c.what;
        QWidget* const window = Window(frame);
        ASSERT_NE(window, nullptr) << c.what;
        const QRect shown = window->geometry();
        if (c.restored) {
            EXPECT_EQ(shown.size(), c.saved.size()) << c.what;
            EXPECT_TRUE(available.contains(shown)) << c.what;
        } else {
            EXPECT_EQ(shown.size(), defaultSize) << c.what;
        }
    }
}

}  // namespace
