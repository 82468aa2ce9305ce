// One Kinetrope frame, plain Vulkan against the Direct3D 11 layer, at two
// window sizes: milliseconds per frame and heap allocations per frame.

#include "bench/support/AllocationCounter.h"
#include "bench/vulkan_baseline/LayerFrame.h"
#include "bench/vulkan_baseline/PlainVulkanFrame.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>

namespace {

// Frames before timing: the driver compiles the pipeline's shaders on
// first use, which costs tens of milliseconds once.
constexpr int kWarmUpFrames = 5;

void PlainVulkan(benchmark::State& state)
{
    PlainVulkanFrame frame(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    float phase = 0.0f;
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame.Render(phase += 0.01f);
    const std::uint64_t allocations = HeapAllocationCount();
    for (auto _ : state)
        frame.Render(phase += 0.01f);
    state.counters["allocations_per_frame"] = benchmark::Counter(
        static_cast<double>(HeapAllocationCount() - allocations) / static_cast<double>(state.iterations()));
}

void D3D11Layer(benchmark::State& state)
{
    LayerFrame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    float phase = 0.0f;
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame.Render(phase += 0.01f);
    const std::uint64_t allocations = HeapAllocationCount();
    for (auto _ : state)
        frame.Render(phase += 0.01f);
    state.counters["allocations_per_frame"] = benchmark::Counter(
        static_cast<double>(HeapAllocationCount() - allocations) / static_cast<double>(state.iterations()));
}

} // namespace

BENCHMARK(PlainVulkan)->Args({800, 600})->Args({1600, 1200})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(D3D11Layer)->Args({800, 600})->Args({1600, 1200})->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // The program reads its shaders from the working directory.
    std::filesystem::current_path(KINETROPE_SHADER_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
