// The saved workspace: the frame's window and bars as the settings store
// keeps them between runs, and saved bytes that must not be trusted.
#include "platform/mfc/Workspace.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QScreen>
#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <functional>
#include <memory>
#include <random>

namespace {

// A frame like the program's: a menu-bar pane and a toolbar docked on top,
// a status bar at the bottom, inside a top-level window.
struct FrameUnderTest {
    explicit FrameUnderTest(bool withToolBar = true)
    {
        top.resize(800, 600);
        // Owned by top, as the bars are owned by the frame, so the whole tree goes when the struct
        // does and nothing needs deleting.
        main = new QMainWindow(&top);
        // Qt identifies bars in a saved state by object name, not by title. The names must be the
        // same in every frame built here, or a state saved from one would not match the bars of
        // the next.
        main->setObjectName(QStringLiteral("FrameMainWindow"));
        auto* menuPane = new QToolBar(QStringLiteral("Menu Bar"), main);
        menuPane->setObjectName(QStringLiteral("MenuBarPane"));
        main->addToolBar(Qt::TopToolBarArea, menuPane);
        if (withToolBar) {
            toolBar = new QToolBar(QStringLiteral("Standard"), main);
            toolBar->setObjectName(QStringLiteral("ToolBar59392"));
            toolBar->addAction(QStringLiteral("New"));
            // Starts a second line, so the toolbar sits below the menu-bar pane instead of beside
            // it.
            main->addToolBarBreak(Qt::TopToolBarArea);
            main->addToolBar(Qt::TopToolBarArea, toolBar);
        }
        main->setStatusBar(new QStatusBar(main));
        // No layout on top manages the frame, so its size has to be set by hand.
        main->resize(top.size());
        top.show();
        // Lets pending show and layout events run, so that a test saves or compares a settled
        // window.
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
        // A fatal failure in SetUp skips the test body, so no test runs without its directory.
        ASSERT_TRUE(m_dir.isValid());
        // A file in the temporary directory keeps the tests away from the user's real settings.
        m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Kinetrope.conf")), QSettings::IniFormat);
        // One of these two values lies in the Workspace group itself, so code that cleared the
        // whole group when saving or refusing a layout would be caught by
        // ExpectOtherSettingsKept().
        m_settings->setValue(QStringLiteral("Workspace/ApplicationLook"), 215);
        m_settings->setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("walk.txt"));
    }

    void ExpectOtherSettingsKept() const
    {
        EXPECT_EQ(m_settings->value(QStringLiteral("Workspace/ApplicationLook")).toInt(), 215);
        EXPECT_EQ(m_settings->value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("walk.txt"));
    }

    // Declared before the settings because members are destroyed in reverse order: QSettings
    // writes its pending changes when destroyed and needs the directory to be there still.
    QTemporaryDir m_dir;
    std::unique_ptr<QSettings> m_settings;
};

TEST_F(Workspace, RoundTripAcrossARestart)
{
    {
        // The inner scope destroys this frame before the next one is built, so only what went into
        // the settings can carry over.
        FrameUnderTest before;
        // Adding a bar the frame already has moves it. The left side, the hidden status bar and
        // 640 x 480 all differ from what a fresh FrameUnderTest has, so the checks below cannot
        // pass on defaults.
        before.main->addToolBar(Qt::LeftToolBarArea, before.toolBar);
        before.main->statusBar()->hide();
        before.top.resize(640, 480);
        QApplication::processEvents();
        mfc::SaveWorkspace(*m_settings, before.top, *before.main);
    }

    FrameUnderTest after;
    ASSERT_EQ(mfc::RestoreWorkspace(*m_settings, after.top, *after.main), mfc::WorkspaceRestore::Restored);
    QApplication::processEvents();
    EXPECT_EQ(after.main->toolBarArea(after.toolBar), Qt::LeftToolBarArea);
    // QMainWindow's own state covers toolbars and dock widgets but not the status bar, so its
    // visibility has to be saved separately.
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
    ASSERT_EQ(mfc::RestoreWorkspace(*m_settings, after.top, *after.main), mfc::WorkspaceRestore::Restored);
    EXPECT_TRUE(after.toolBar->isHidden());
    // Only the toolbar was hidden before saving; the visibility of one bar must not spill over to
    // another.
    EXPECT_FALSE(after.main->statusBar()->isHidden());
}

TEST_F(Workspace, NothingSavedKeepsTheDefaults)
{
    FrameUnderTest frame;
    // SetUp has already written a value into the Workspace group, so the answer has to depend on
    // the layout's own keys and not on the group being absent.
    EXPECT_EQ(mfc::RestoreWorkspace(*m_settings, frame.top, *frame.main), mfc::WorkspaceRestore::NotSaved);
    EXPECT_EQ(frame.main->toolBarArea(frame.toolBar), Qt::TopToolBarArea);
}

// The standard fixes the sequence of mt19937 for a given seed, so the garbage is the same on every
// run and a failure can be repeated.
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
    // Saved under the current version, so that the cut is the only thing wrong with it.
    QByteArray state = frame.main->saveState(mfc::kWorkspaceVersion);
    state.truncate(state.size() / 2);
    return state;
}

TEST_F(Workspace, DamagedOrForeignLayoutsFallBackToTheDefaults)
{
    struct Case {
        const char* name;
        QVariant version;
        // An invalid QVariant means that the good bars just saved stay in place and only the
        // version is changed.
        QVariant bars;
        mfc::WorkspaceRestore expected;
    };
    using enum mfc::WorkspaceRestore;
    // A version that is a number but not the current one counts as nothing saved; one that is no
    // number at all counts as damage. The two outcomes must stay distinct, though both leave the
    // frame at its defaults.
    const Case cases[] = {
        {"garbage bytes", mfc::kWorkspaceVersion, RandomBytes(300, 7), Damaged},
        {"empty bytes", mfc::kWorkspaceVersion, QByteArray(), Damaged},
        {"cut short", mfc::kWorkspaceVersion, TruncatedLayout(), Damaged},
        {"bars as text", mfc::kWorkspaceVersion, QStringLiteral("ToolBar59392=left"), Damaged},
        {"another version", mfc::kWorkspaceVersion + 1, QVariant(), NotSaved},
        {"version not a number", QStringLiteral("one"), QVariant(), Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each case first saves a good workspace that differs from the defaults in bar
            // position and size. It replaces what the previous case damaged, and makes any partly
            // applied layout visible in the checks below.
            FrameUnderTest saved;
            saved.main->addToolBar(Qt::LeftToolBarArea, saved.toolBar);
            saved.top.resize(500, 400);
            mfc::SaveWorkspace(*m_settings, saved.top, *saved.main);
        }
        m_settings->setValue(QStringLiteral("Workspace/LayoutVersion"), c.version);
        // An empty QByteArray still makes a valid QVariant, so the "empty bytes" case is written;
        // only the default-made QVariant skips this step.
        if (c.bars.isValid())
            m_settings->setValue(QStringLiteral("Workspace/Bars"), c.bars);

        FrameUnderTest frame;
        EXPECT_EQ(mfc::RestoreWorkspace(*m_settings, frame.top, *frame.main), c.expected);
        EXPECT_EQ(frame.main->toolBarArea(frame.toolBar), Qt::TopToolBarArea);
        // The saved geometry of 500 x 400 is intact in every case, so a window still at 800 x 600
        // shows that damaged bars or a wrong version also keep the geometry from being applied.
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
        // No bar in the second frame has this name, so its entry in the saved state finds no
        // match.
        extra->setObjectName(QStringLiteral("ToolBar59432"));
        before.main->addToolBar(Qt::RightToolBarArea, extra);
        mfc::SaveWorkspace(*m_settings, before.top, *before.main);
    }
    FrameUnderTest after;
    EXPECT_EQ(mfc::RestoreWorkspace(*m_settings, after.top, *after.main), mfc::WorkspaceRestore::Restored);
    EXPECT_EQ(after.main->toolBarArea(after.toolBar), Qt::LeftToolBarArea);
    // The menu-bar pane and the standard toolbar: no bar may be created for the unmatched name.
    EXPECT_EQ(after.main->findChildren<QToolBar*>().size(), 2);
}

// The bytes of a main window's state as Qt writes them, with counts that a
// damaged file may hold, followed by megabytes of filler that a reader
// trusting them would run through.
QByteArray ForgedState(const std::function<void(QDataStream&)>& body)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, so the marker goes out as 00 00 00 FF. Marker and
    // version are both right, which takes a reader past the first checks and into the forged
    // section.
    out << qint32(0xff) << qint32(mfc::kWorkspaceVersion);
    body(out);
    // Appended to the array directly, behind the stream's back, so nothing may be written through
    // the stream afterwards. Any four filler bytes read as the integer 0x7f7f7f7f.
    bytes.append(7 * 1024 * 1024, '\x7f');
    return bytes;
}

TEST_F(Workspace, ForgedCountsAreRefusedBeforeQtReadsThem)
{
    // Typed as quint8 so that the stream writes one byte; a plain int would take four and shift
    // everything after it.
    constexpr quint8 kToolBars = 0xfc;
    constexpr quint8 kDocks = 0xfd;
    struct Case {
        const char* what;
        std::function<void(QDataStream&)> body;
    };
    // The toolbar cases go one level deeper each time: number of lines, side of the line, number
    // of bars on it, length of a bar's name. Sides run from 0 to 3, so 4 is the first invalid one.
    // 0x80000000 turns negative as a qint32 and would slip past a check for an upper limit alone.
    // The name length is even because Qt counts a QString in bytes of UTF-16, so oddness cannot be
    // what gives it away.
    const Case cases[] = {
        {"0x7fffffff lines of bars", [](QDataStream& s) { s << kToolBars << qint32(0x7fffffff); }},
        {"0x80000000 lines of bars", [](QDataStream& s) { s << kToolBars << qint32(0x80000000); }},
        {"0x7fffffff bars on a line", [](QDataStream& s) { s << kToolBars << qint32(1) << qint32(2) << qint32(0x7fffffff); }},
        {"a line on a fifth side", [](QDataStream& s) { s << kToolBars << qint32(1) << qint32(4) << qint32(1); }},
        {"a bar name of 0x7ffffffe bytes",
         [](QDataStream& s) { s << kToolBars << qint32(1) << qint32(2) << qint32(1) << qint32(0x7ffffffe); }},
        {"0x7fffffff dock areas", [](QDataStream& s) { s << kDocks << qint32(0x7fffffff); }},
        {"an unknown section", [](QDataStream& s) { s << quint8(0x42) << qint32(0x7fffffff); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            FrameUnderTest saved;
            mfc::SaveWorkspace(*m_settings, saved.top, *saved.main);
        }
        FrameUnderTest frame;
        // Taken from the frame itself and therefore valid, which leaves the forged state as the
        // only cause for refusal.
        const QByteArray geometry = frame.top.saveGeometry();
        EXPECT_EQ(mfc::RestoreWorkspaceBytes(ForgedState(c.body), geometry, frame.top, *frame.main),
                  mfc::WorkspaceRestore::Damaged);
        EXPECT_EQ(frame.main->toolBarArea(frame.toolBar), Qt::TopToolBarArea);
        EXPECT_FALSE(frame.toolBar->isHidden());
    }
}

// The saved places floating bars dock back to: damaged ones refuse the whole
// workspace before any of it is applied, ones of another version are left
// out.
TEST_F(Workspace, DamagedDockedPlacesRefuseTheWorkspace)
{
    // Puts the leading value in front, so that a body starts with its version, followed by the
    // number of places.
    auto forged = [](const std::function<void(QDataStream&)>& body) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(0x4b44504c);
        body(out);
        return bytes;
    };
    // Writes a name, a side and four integers, but not the number of neighbours that has to follow
    // each place. Callers add that themselves, so they can forge it.
    auto place = [](QDataStream& s, qint32 area) {
        s << QStringLiteral("ToolBar59392") << area << qint32(0) << qint32(30) << qint32(200) << qint32(26);
    };
    struct Case {
        const char* what;
        QVariant places;
        mfc::WorkspaceRestore expected;
    };
    using enum mfc::WorkspaceRestore;
    // Side 3 combines Qt's left (1) and right (2) flags and so names no single side. The
    // trailing-bytes case is a complete place with one integer too many. In the last case version
    // 2 comes with an absurd count and is still Restored: the version has to be judged before
    // anything behind it is read.
    const Case cases[] = {
        {"garbage bytes", RandomBytes(200, 11), Damaged},
        {"places as text", QStringLiteral("ToolBar59392=top"), Damaged},
        {"0x7fffffff places", forged([](QDataStream& s) { s << qint32(1) << qint32(0x7fffffff); }), Damaged},
        {"a place on no side", forged([&](QDataStream& s) {
             s << qint32(1) << qint32(1);
             place(s, 3);
             s << qint32(0);
         }), Damaged},
        {"0x7fffffff neighbours", forged([&](QDataStream& s) {
             s << qint32(1) << qint32(1);
             place(s, Qt::TopToolBarArea);
             s << qint32(0x7fffffff);
         }), Damaged},
        {"bytes after the last place", forged([&](QDataStream& s) {
             s << qint32(1) << qint32(1);
             place(s, Qt::TopToolBarArea);
             s << qint32(0) << qint32(0);
         }), Damaged},
        {"a whole place", forged([&](QDataStream& s) {
             s << qint32(1) << qint32(1);
             place(s, Qt::TopToolBarArea);
             s << qint32(1) << QStringLiteral("MenuBarPane") << qint32(0) << qint32(0) << qint32(300) << qint32(26);
         }), Restored},
        {"another version", forged([](QDataStream& s) { s << qint32(2) << qint32(0x7fffffff); }), Restored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            FrameUnderTest saved;
            saved.main->addToolBar(Qt::LeftToolBarArea, saved.toolBar);
            mfc::SaveWorkspace(*m_settings, saved.top, *saved.main);
        }
        // Replaces only the docked places; the bars saved above stay good and put the toolbar on
        // the left. Finding it on top afterwards proves that the places were checked before the
        // bars were applied.
        m_settings->setValue(QStringLiteral("Workspace/DockedPlaces"), c.places);
        FrameUnderTest frame;
        EXPECT_EQ(mfc::RestoreWorkspace(*m_settings, frame.top, *frame.main), c.expected);
        EXPECT_EQ(frame.main->toolBarArea(frame.toolBar),
                  c.expected == Restored ? Qt::LeftToolBarArea : Qt::TopToolBarArea);
        ExpectOtherSettingsKept();
    }
}

// A saved window larger than the screen's available area leaves the
// window's own geometry; one that fits comes back with its size, inside.
TEST_F(Workspace, SavedGeometryIsRestoredOnlyWithinTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QRect saved;
        bool restored;
    };
    // Derived from the real screen so that the cases hold at any resolution. On an available area
    // of 800 x 600 this is 400 x 300.
    const QSize fitting(available.width() / 2, available.height() / 2);
    // On 800 x 600 the case on the right starts at x = 600 and reaches 200 pixels past the edge.
    // The one below starts at y = 589, since bottomLeft() is the last row, 599, and only 11 rows
    // remain inside. Both fit by size, so they have to be moved in, not refused. One extra pixel
    // of width is enough to be refused, even with a fitting height.
    const Case cases[] = {
        {"32767 x 32767", QRect(available.topLeft(), QSize(32767, 32767)), false},
        {"one pixel wider than the screen", QRect(available.topLeft(), available.size() + QSize(1, 0)), false},
        {"half the screen", QRect(available.topLeft() + QPoint(10, 20), fitting), true},
        {"half the screen, half outside on the right",
         QRect(available.topLeft() + QPoint(available.width() - fitting.width() / 2, 0), fitting), true},
        {"half the screen, below it", QRect(available.bottomLeft() + QPoint(0, -10), fitting), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray geometry;
        {
            QWidget window;
            window.setGeometry(c.saved);
            geometry = window.saveGeometry();
        }
        FrameUnderTest frame;
        frame.top.hide();
        const QRect own = frame.top.geometry();
        // The bars' state comes from the same frame and is good, so only the geometry is on trial.
        // The result is Restored even where the geometry is too large: an unusable window size
        // does not refuse the bars.
        EXPECT_EQ(mfc::RestoreWorkspaceBytes(frame.main->saveState(mfc::kWorkspaceVersion), geometry, frame.top,
                                             *frame.main),
                  mfc::WorkspaceRestore::Restored);
        if (c.restored) {
            // Only size and containment are checked, because the cases that reach over an edge
            // cannot keep their saved position.
            EXPECT_EQ(frame.top.size(), c.saved.size());
            EXPECT_TRUE(available.contains(frame.top.geometry()));
        } else {
            EXPECT_EQ(frame.top.geometry(), own);
        }
    }
}

// The layout the user sees compares equal until the user changes the
// window or a bar.
TEST_F(Workspace, LayoutChangesOnlyWithWhatTheUserChanges)
{
    FrameUnderTest reference;
    const QByteArray defaults = mfc::WorkspaceLayout(reference.top, *reference.main);
    // Two empty results would compare equal, and the cases expecting no change would then pass
    // without testing anything.
    ASSERT_FALSE(defaults.isEmpty());
    struct Case {
        const char* what;
        std::function<void(FrameUnderTest&)> change;
        bool changed;
    };
    // Moving the window is deliberately not a change, while resizing it is. The unchanged cases
    // compare two separate frames, so the result must depend on the visible arrangement and on
    // nothing particular to one object.
    const Case cases[] = {
        {"nothing", [](FrameUnderTest&) {}, false},
        {"the window moved", [](FrameUnderTest& f) { f.top.move(f.top.pos() + QPoint(1, 1)); }, false},
        {"the window resized", [](FrameUnderTest& f) { f.top.resize(640, 480); }, true},
        {"the bar to the left", [](FrameUnderTest& f) { f.main->addToolBar(Qt::LeftToolBarArea, f.toolBar); }, true},
        {"the bar hidden", [](FrameUnderTest& f) { f.toolBar->hide(); }, true},
        {"the status bar hidden", [](FrameUnderTest& f) { f.main->statusBar()->hide(); }, true},
    };
    for (const Case& c : cases) {
        // A new frame for each case keeps the changes from adding up. The defaults come from
        // another frame built the same way.
        FrameUnderTest frame;
        c.change(frame);
        QApplication::processEvents();
        EXPECT_EQ(mfc::WorkspaceLayout(frame.top, *frame.main) != defaults, c.changed) << c.what;
    }
}

}  // namespace
