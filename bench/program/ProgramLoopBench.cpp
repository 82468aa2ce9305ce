// Frames per second of the whole program: the application object starts the
// real program (frame, bars, view, renderer), the view is sized (800 x 600
// unless --size=WIDTHxHEIGHT says otherwise) and the real-time loop runs with
// Animate and Path Walk on for a few seconds. Every frame is one pass of the
// loop: messages, clock, synchronous repaint, present. The loop ends the
// program, so a process measures one size. Runs on the platform
// QT_QPA_PLATFORM names (offscreen unless set). Reports the share of frames
// drawn only where they changed, and prints why the others were whole.

#include "app/KinetropeApp.h"
#include "frame/MainFrame.h"
#include "res/ProgramResources.h"
#include "res/Resource.h"
#include "view/KinetropeView.h"
#include "platform/d3d11/Validation.h"
#include "platform/win32/LayerWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRunMs = 4000;

// Counts the view's paints: one per frame the loop forces.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void BM_ProgramLoop(benchmark::State& state, int width, int height)
{
    auto* frame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
    auto* view = frame ? dynamic_cast<CKinetropeView*>(frame->GetActiveView()) : nullptr;
    if (!view) {
        state.SkipWithError("the program did not start");
        return;
    }
    QWidget* frameWidget = win32::LayerWindow::FromHandle(frame->m_hWnd);
    auto* viewWidget = win32::LayerWindow::FromHandle(view->m_hWnd);
    // Grow the frame until the view's client area is 800 x 600.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QSize client = viewWidget->ClientSize();
        frameWidget->resize(frameWidget->size() + QSize(width - client.width(), height - client.height()));
        QApplication::processEvents();
    }
    frame->ExecuteCommand(ID_CONTROL_ANIMATE);
    frame->ExecuteCommand(ID_CONTROL_PATH_WALK);

    PaintCounter counter;
    viewWidget->installEventFilter(&counter);
    double seconds = 0;
    // Read before the program closes and lets the swap chain and the
    // view's window go.
    FrameBoundsStatistics statistics;
    QSize size;
    for (auto _ : state) {
        QTimer::singleShot(kRunMs, frameWidget, [frame, view, viewWidget, &statistics, &size] {
            D3D11GetFrameBoundsStatistics(view->m_pSwapChain, &statistics);
            size = viewWidget->ClientSize();
            frame->PostMessage(WM_CLOSE);
        });
        QElapsedTimer elapsed;
        elapsed.start();
        benchmark::DoNotOptimize(theApp.Run());
        seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    }
    state.counters["frames"] = counter.paints;
    state.counters["fps"] = counter.paints / seconds;
    state.counters["ms_per_frame"] = seconds * 1000.0 / counter.paints;
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    // 1 when the loop let go of the view as the program closed.
    state.counters["view_released"] = theApp.m_pRenderView == nullptr ? 1 : 0;
    // Frames drawn only where they changed, and why the others were whole.
    std::uint64_t presented = statistics.bounded;
    for (const std::uint64_t whole : statistics.whole)
        presented += whole;
    state.counters["bounded_share"] =
        presented ? static_cast<double>(statistics.bounded) / static_cast<double>(presented) : 0.0;
    for (UINT reason = 0; reason < static_cast<UINT>(WholeFrameReason::Count); ++reason)
        if (statistics.whole[reason])
            std::fprintf(stderr, "whole frames, %s: %llu\n",
                         WholeFrameReasonName(static_cast<WholeFrameReason>(reason)),
                         static_cast<unsigned long long>(statistics.whole[reason]));
}

} // namespace

int main(int argc, char** argv)
{
    int width = 800;
    int height = 600;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::sscanf(argv[i], "--size=%dx%d", &width, &height) != 2)
            argv[kept++] = argv[i];
    argc = kept;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QDir::setCurrent(QStringLiteral(KINETROPE_SHADER_DIR));
    SetModuleResources(ProgramResources());
    theApp.SetCommandLine({});
    if (!theApp.InitApplication() || !theApp.InitInstance())
        return 1;

    const std::string name = "BM_ProgramLoop/" + std::to_string(width) + "x" + std::to_string(height);
    benchmark::RegisterBenchmark(name.c_str(), BM_ProgramLoop, width, height)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
