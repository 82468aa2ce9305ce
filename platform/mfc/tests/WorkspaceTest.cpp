// The saved workspace: the frame's window and bars as the settings store
// keeps them between runs, and saved bytes that must not be trusted.
#include "platform/mfc/Workspace.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDataStream>
#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <memory>
#include <random>

namespace {

// A frame like the program's: a menu-bar pane and a toolbar docked on top,
// a status bar at the bottom, inside a top-level window.
struct FrameUnderTest {
    explicit FrameUnderTest(bool withToolBar = true)
    {
        top.resize(800, 600);
        main = new QMainWindow(&top);
        main->setObjectName(QStringLiteral("FrameMainWindow"));
        auto* menuPane = new QToolBar(QStringLiteral("Menu Bar"), main);
        menuPane->setObjectName(QStringLiteral("MenuBarPane"));
        main->addToolBar(Qt::TopToolBarArea, menuPane);
        if (withToolBar) {
            toolBar = new QToolBar(QStringLiteral("Standard"), main);
            toolBar->setObjectName(QStringLiteral("ToolBar59392"));
            toolBar->addAction(QStringLiteral("New"));
            main->addToolBarBreak(Qt::TopToolBarArea);
            main->addToolBar(Qt::TopToolBarArea, toolBar);
        }
        main->setStatusBar(new QStatusBar(main));
        main->resize(top.size());
        top.show();
        QApplication::processEvents();
    }

    QWidget top;
    QMainWindow* main = nullptr;
    QToolBar* toolBar = nullptr;
};

class Workspace : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Kinetrope.conf")), QSettings::IniFormat);
        m_settings->setValue(QStringLiteral("Workspace/ApplicationLook"), 215);
        m_settings->setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("walk.txt"));
    }

    void ExpectOtherSettingsKept() const
    {
        EXPECT_EQ(m_settings->value(QStringLiteral("Workspace/ApplicationLook")).toInt(), 215);
        EXPECT_EQ(m_settings->value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("walk.txt"));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
};

TEST_F(Workspace, RoundTripAcrossARestart)
{
    {
        FrameUnderTest before;
        before.main->addToolBar(Qt::LeftToolBarArea, before.toolBar);
        before.main->statusBar()->hide();
        before.top.resize(640, 480);
        QApplication::processEvents();
        mfc::SaveWorkspace(*m_settings, before.top, *before.main);
    }

    FrameUnderTest after;
    ASSERT_TRUE(mfc::RestoreWorkspace(*m_settings, after.top, *after.main));
    QApplication::processEvents();
    EXPECT_EQ(after.main->toolBarArea(after.toolBar), Qt::LeftToolBarArea);
    EXPECT_TRUE(after.main->statusBar()->isHidden());
    EXPECT_EQ(after.top.size(), QSize(640, 480));
    ExpectOtherSettingsKept();
}

TEST_F(Workspace, HiddenAndFloatingBarsComeBack)
{
    {
        FrameUnderTest before;
        before.toolBar->hide();
        mfc::SaveWorkspace(*m_settings, before.top, *before.main);
    }
    FrameUnderTest after;
    ASSERT_TRUE(mfc::RestoreWorkspace(*m_settings, after.top, *after.main));
    EXPECT_TRUE(after.toolBar->isHidden());
    EXPECT_FALSE(after.main->statusBar()->isHidden());
}

TEST_F(Workspace, NothingSavedKeepsTheDefaults)
{
    FrameUnderTest frame;
    EXPECT_FALSE(mfc::RestoreWorkspace(*m_settings, frame.top, *frame.main));
    EXPECT_EQ(frame.main->toolBarArea(frame.toolBar), Qt::TopToolBarArea);
}

QByteArray RandomBytes(int size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// A layout in Qt's own format whose marker is right but whose body is cut.
QByteArray TruncatedLayout()
{
    FrameUnderTest frame;
    QByteArray state = frame.main->saveState(mfc::kWorkspaceVersion);
    state.truncate(state.size() / 2);
    return state;
}

TEST_F(Workspace, DamagedOrForeignLayoutsFallBackToTheDefaults)
{
    struct Case {
        const char* name;
        QVariant version;
        QVariant bars;
    };
    const Case cases[] = {
        {"garbage bytes", mfc::kWorkspaceVersion, RandomBytes(300, 7)},
        {"empty bytes", mfc::kWorkspaceVersion, QByteArray()},
        {"cut short", mfc::kWorkspaceVersion, TruncatedLayout()},
        {"bars as text", mfc::kWorkspaceVersion, QStringLiteral("ToolBar59392=left")},
        {"another version", mfc::kWorkspaceVersion + 1, QVariant()},
        {"version not a number", QStringLiteral("one"), QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            FrameUnderTest saved;
            saved.main->addToolBar(Qt::LeftToolBarArea, saved.toolBar);
            saved.top.resize(500, 400);
            mfc::SaveWorkspace(*m_settings, saved.top, *saved.main);
        }
        m_settings->setValue(QStringLiteral("Workspace/LayoutVersion"), c.version);
        if (c.bars.isValid())
            m_settings->setValue(QStringLiteral("Workspace/Bars"), c.bars);

        FrameUnderTest frame;
        EXPECT_FALSE(mfc::RestoreWorkspace(*m_settings, frame.top, *frame.main));
        EXPECT_EQ(frame.main->toolBarArea(frame.toolBar), Qt::TopToolBarArea);
        EXPECT_EQ(frame.top.size(), QSize(800, 600));
        EXPECT_FALSE(frame.toolBar->isHidden());
        ExpectOtherSettingsKept();
    }
}

TEST_F(Workspace, BarsTheFrameLacksAreSkipped)
{
    {
        FrameUnderTest before;
        before.main->addToolBar(Qt::LeftToolBarArea, before.toolBar);
        auto* extra = new QToolBar(QStringLiteral("Gone"), before.main);
        extra->setObjectName(QStringLiteral("ToolBar59432"));
        before.main->addToolBar(Qt::RightToolBarArea, extra);
        mfc::SaveWorkspace(*m_settings, before.top, *before.main);
    }
    FrameUnderTest after;
    EXPECT_TRUE(mfc::RestoreWorkspace(*m_settings, after.top, *after.main));
    EXPECT_EQ(after.main->toolBarArea(after.toolBar), Qt::LeftToolBarArea);
    EXPECT_EQ(after.main->findChildren<QToolBar*>().size(), 2);
}

}  // namespace
