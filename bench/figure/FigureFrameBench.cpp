// One frame's animation work: advance the clock, interpolate the pose into a
// 13-vertex buffer and place the head ring into a 51-vertex buffer.
#include "bench/support/AllocationCounter.h"
#include "figure/AnimationClock.h"
#include "figure/PoseInterpolation.h"
#include "figure/StickFigure.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

void BM_FigureFrame(benchmark::State& state)
{
    StickFigure figure;
    figure.BuildKeyPoses();
    figure.NormaliseKeyPoses();
    figure.BuildHeadRing();
    AnimationClock clock(1'000'000'000);
    std::array<FigureVertex, kJointCount> pose{};
    std::array<FigureVertex, figure_topology::kHeadRingVertexCount> ring{};

    // Counter readings a little over a millisecond apart, wrapping the
    // cycle every few thousand frames.
    std::int64_t counter = 1'000'000;
    const std::uint64_t allocationsBefore = HeapAllocationCount();
    for (auto _ : state) {
        counter += 1'234'567;
        clock.Advance(counter);
        const Float3 anchor = InterpolatePose(figure.m_keys, static_cast<float>(clock.m_phase), pose);
        PlaceHeadRing(figure.m_headRing, anchor, ring);
        benchmark::DoNotOptimize(pose.data());
        benchmark::DoNotOptimize(ring.data());
    }
    const std::uint64_t allocations = HeapAllocationCount() - allocationsBefore;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    if (allocations != 0)
        state.SkipWithError("the frame's animation work allocated on the heap");
}
BENCHMARK(BM_FigureFrame);

}  // namespace

BENCHMARK_MAIN();
