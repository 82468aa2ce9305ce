// Any bytes given to the saved workspace reader, as the bars' state and the
// window's geometry, leave a frame like the program's either as it was or
// restored with its window (unless maximised or full screen) inside the
// screen's available area. Qt's own
// reader of the bars trusts the counts it reads, so this is where a forged
// count would hang or swell the program.
#include "platform/mfc/Workspace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The program's frame: its menu-bar pane and standard toolbar on top, a
// user-defined toolbar, a status bar, inside a top-level window.
struct Frame {
    Frame()
    {
        top.resize(640, 480);
        main = new QMainWindow(&top);
        auto* menuPane = new QToolBar(QStringLiteral("Menu Bar"), main);
        menuPane->setObjectName(QStringLiteral("MenuBarPane"));
        main->addToolBar(Qt::TopToolBarArea, menuPane);
        auto* standard = new QToolBar(QStringLiteral("Standard"), main);
        standard->setObjectName(QStringLiteral("ToolBar59392"));
        standard->addAction(QStringLiteral("New"));
        main->addToolBarBreak(Qt::TopToolBarArea);
        main->addToolBar(Qt::TopToolBarArea, standard);
        auto* user = new QToolBar(QStringLiteral("Custom 1"), main);
        user->setObjectName(QStringLiteral("ToolBar59432"));
        main->addToolBar(Qt::LeftToolBarArea, user);
        main->setStatusBar(new QStatusBar(main));
        main->resize(top.size());
        defaultBars = main->saveState(mfc::kWorkspaceVersion);
        defaultGeometry = top.geometry();
    }

    QWidget top;
    QMainWindow* main = nullptr;
    QByteArray defaultBars;
    QRect defaultGeometry;
};

// Made once and kept to the end: Qt's own globals go before anything
// destroyed at exit could release them.
QApplication* g_application = nullptr;
Frame* g_frame = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings about the bytes it is given would drown the fuzzer's report.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    g_application = new QApplication(*argc, *argv);
    g_frame = new Frame();
    // Qt loads fonts and styles on first use, and keeps them for good: they
    // are loaded here, not charged to the first input.
    g_frame->top.show();
    QApplication::processEvents();
    g_frame->top.hide();
    return 0;
}

// The first two bytes say how many of the rest are the bars' state; the
// others are the geometry.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
    const auto* bytes = reinterpret_cast<const char*>(data + 2);
    const QByteArray bars = QByteArray::fromRawData(bytes, static_cast<qsizetype>(split));
    const QByteArray geometry =
        QByteArray::fromRawData(bytes + split, static_cast<qsizetype>(size - 2 - split));

    Frame& frame = *g_frame;
    const QRect before = frame.top.geometry();
    const mfc::WorkspaceRestore restored = mfc::RestoreWorkspaceBytes(bars, geometry, frame.top, *frame.main);
    if (restored == mfc::WorkspaceRestore::Restored) {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // A maximised or full-screen window takes its place from the screen
        // as it shows.
        if (frame.top.windowState() == Qt::WindowNoState && !available.contains(frame.top.geometry()) &&
            frame.top.geometry() != before)
            std::abort();
    }
    frame.main->restoreState(frame.defaultBars, mfc::kWorkspaceVersion);
    frame.top.setWindowState(Qt::WindowNoState);
    frame.top.setGeometry(frame.defaultGeometry);
    return 0;
}
