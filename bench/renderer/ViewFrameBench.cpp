// Frames of the real view: the real device, shaders and swap chain,
// presented into a window on Qt's offscreen platform.
#include "bench/support/AllocationCounter.h"
#include "doc/KinetropeDoc.h"
#include "platform/win32/LayerWindow.h"
#include "view/KinetropeView.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>

namespace {

// Holds a document and a view in a parentless window for one run. The working directory is the
// shader folder while the view is created and first shown; the caller's is restored afterwards.
struct ViewUnderTest {
    ViewUnderTest(int width, int height)
    {
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(KINETROPE_SHADER_DIR);
        document = static_cast<CKinetropeDoc*>(RUNTIME_CLASS(CKinetropeDoc)->CreateObject());
        view = new CKinetropeView;
        CCreateContext context;
        context.m_pCurrentDoc = document;
        view->Create(nullptr, "Kinetrope", WS_VISIBLE, CRect(0, 0, width, height), nullptr, AFX_IDW_PANE_FIRST, &context);
        view->ShowWindow(SW_SHOW);
        QApplication::processEvents();
        std::filesystem::current_path(previous);
        view->m_bAnimate = true;
        view->m_bPathWalk = true;
    }
    ~ViewUnderTest()
    {
        // The window goes first, while the document its view was created with still exists. The
        // view has no delete here because an MFC view frees itself when its window is destroyed.
        view->DestroyWindow();
        delete document;
    }

    CKinetropeDoc* document = nullptr;
    CKinetropeView* view = nullptr;
};

void RunFrames(benchmark::State& state, bool throughWindow)
{
    ViewUnderTest subject(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!subject.view->m_bRendererReady) {
        state.SkipWithError(subject.view->RendererError().c_str());
        return;
    }
    // The first frames pay for the driver's shader compilation.
    for (int i = 0; i < 5; ++i)
        ::RedrawWindow(subject.view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    double phase = 0.0;
    // Read after the warm-up, so set-up stays out of the count; kAvgIterations divides the
    // difference by the frames, 300 allocations over 100 frames giving 3.
    const std::uint64_t before = HeapAllocationCount();
    for (auto _ : state) {
        // Setting the phase directly gives the same sequence at any machine speed. It climbs by
        // 0.01, as from 0.50 to 0.51, and restarts at 0 when the next step would pass 2.0.
        phase = phase + 0.01 > 2.0 ? 0.0 : phase + 0.01;
        subject.view->m_clock.m_phase = phase;
        // RDW_UPDATENOW paints before returning, so the iteration times the whole repaint.
        if (throughWindow)
            ::RedrawWindow(subject.view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        else
            subject.view->OnDraw(nullptr);
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(HeapAllocationCount() - before),
                                                            benchmark::Counter::kAvgIterations);
}

// A whole repaint: the view's frame and the window system's paint around it.
void BM_ViewRepaint(benchmark::State& state)
{
    RunFrames(state, true);
}

// The renderer's frame alone, presented to the window without a paint.
void BM_ViewDraw(benchmark::State& state)
{
    RunFrames(state, false);
}

// Args arrive as state.range(0) and state.range(1), width and height. Each repetition builds its
// own view, and only the aggregates are reported.
BENCHMARK(BM_ViewRepaint)->Args({800, 600})->Args({1600, 1200})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ViewDraw)->Args({800, 600})->Args({1600, 1200})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform the caller already chose. This must precede QApplication, which
    // reads the variable.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
