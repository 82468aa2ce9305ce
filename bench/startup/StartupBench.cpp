// Time from starting the program to its first frame on screen, on the X
// display DISPLAY names (run it under xvfb-run). Each iteration starts the
// real program with fresh settings and watches its main window with
// XGetImage every few milliseconds: when the window is mapped, when it is
// painted (no longer all black), when its bars are painted and when the
// figure's yellow first shows. The program is then ended with SIGTERM.
// Alternating with each program start, the plain Vulkan baseline starts as a
// process of its own and renders its first frame, the least any program
// drawing with lavapipe waits for. KINETROPE_PROGRAM in the environment
// names another build of the program to time (an installed one, an older
// one); it runs in the shaders folder all the same.
//
// Cold starts find the program's cache folder ($XDG_CACHE_HOME) empty, as on
// the first start after installing; warm starts find what an earlier start
// left there, as every later start does. The Vulkan driver's own cache stays
// where it is for this user, for the program and the baseline alike: it is
// no cache of ours. The load average before and after
// is reported with the figures: on a busy machine they mean less.

#include "bench/vulkan_baseline/PlainVulkanFrame.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTimeout = std::chrono::seconds(60);
constexpr int kStride = 8;  // pixels sampled: every eighth of every eighth row

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Starts path in folder with the environment plus extra; the child's id.
pid_t Start(const std::string& path, const std::vector<std::string>& args, const std::string& folder,
            const std::vector<std::string>& extra)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(folder.c_str()) != 0)
        _exit(127);
    for (const std::string& assignment : extra)
        putenv(strdup(assignment.c_str()));
    unsetenv("KINETROPE_VALIDATION");
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
}

// The first viewable top-level window whose name holds "Kinetrope".
Window FindMainWindow(Display* display)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strstr(name, "Kinetrope"))
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

struct Look {
    bool painted = false;      // under half of the window is black
    bool barsPainted = false;  // the top 40 rows are not black
    bool figure = false;       // the figure's yellow shows
};

std::optional<Look> LookAt(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    long black = 0, samples = 0, barBlack = 0, barSamples = 0, yellow = 0;
    for (int y = 0; y < image->height; y += kStride)
        for (int x = 0; x < image->width; x += kStride) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned long r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            const bool isBlack = r < 8 && g < 8 && b < 8;
            ++samples;
            black += isBlack;
            if (y < 40) {
                ++barSamples;
                barBlack += isBlack;
            }
            yellow += r > 200 && g > 200 && b < 90;
        }
    XDestroyImage(image);
    return Look{.painted = black * 2 < samples, .barsPainted = barSamples > 0 && barBlack * 10 < barSamples,
                .figure = yellow > 4};
}

struct Startup {
    double mapped = 0;       // seconds from start until the window is mapped
    double painted = 0;      // ... until the window is no longer black
    double barsPainted = 0;  // ... until the bars are painted
    double firstFrame = 0;   // ... until the figure is on screen
};

// The one-minute load average now.
double LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    double load = 0;
    file >> load;
    return load;
}

// A new empty folder for one start's settings or cache; empty on failure.
std::string TemporaryFolder()
{
    char folder[] = "/tmp/kinetrope-startup-XXXXXX";
    return mkdtemp(folder) ? folder : "";
}

void RemoveFolder(const std::string& folder)
{
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

// Where Mesa keeps its shader cache for this process: what the program is
// told, so that an empty cache folder of ours leaves it as it is.
std::string DriverCacheFolder()
{
    const char* own = std::getenv("MESA_SHADER_CACHE_DIR");
    if (own && *own)
        return own;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return std::string(cache) + "/mesa_shader_cache";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.cache/mesa_shader_cache";
}

std::optional<Startup> StartProgram(Display* display, const std::string& cache, benchmark::State& state)
{
    const std::string settings = TemporaryFolder();
    if (settings.empty()) {
        state.SkipWithError("no temporary folder for the settings");
        return std::nullopt;
    }
    const Clock::time_point start = Clock::now();
    const char* other = std::getenv("KINETROPE_PROGRAM");
    const pid_t pid =
        Start(other && *other ? other : KINETROPE_PROGRAM, {}, KINETROPE_SHADER_DIR,
              {"XDG_CONFIG_HOME=" + settings, "XDG_CACHE_HOME=" + cache,
               "MESA_SHADER_CACHE_DIR=" + DriverCacheFolder(), "QT_QPA_PLATFORM=xcb"});
    Startup result;
    bool mapped = false, painted = false, bars = false, figure = false;
    Window window = 0;
    while (!figure && Clock::now() - start < kTimeout) {
        if (!window)
            window = FindMainWindow(display);
        const std::optional<Look> look = window ? LookAt(display, window) : std::nullopt;
        const double now = Seconds(Clock::now() - start);
        if (!look) {
            window = 0;
            usleep(1000);
            continue;
        }
        if (!mapped) {
            mapped = true;
            result.mapped = now;
        }
        if (look->painted && !painted) {
            painted = true;
            result.painted = now;
        }
        if (look->barsPainted && !bars) {
            bars = true;
            result.barsPainted = now;
        }
        if (look->figure) {
            figure = true;
            result.firstFrame = now;
        }
        // The program gets the processor between looks.
        usleep(1000);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(settings);
    if (!figure) {
        state.SkipWithError("the program drew no figure within the time allowed");
        return std::nullopt;
    }
    return result;
}

std::optional<double> StartBaseline(benchmark::State& state)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start("/proc/self/exe", {"--baseline-child"}, KINETROPE_SHADER_DIR, {});
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError("the plain Vulkan baseline failed");
        return std::nullopt;
    }
    return Seconds(Clock::now() - start);
}

// state.range(0): 0 for cold starts, 1 for warm ones.
void StartToFirstFrame(benchmark::State& state)
{
    const bool warm = state.range(0) == 1;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    const double loadBefore = LoadAverage();
    // Warm starts share one cache folder, which a start before them fills.
    std::string cache = warm ? TemporaryFolder() : "";
    if (warm && (cache.empty() || !StartProgram(display, cache, state))) {
        XCloseDisplay(display);
        return;
    }
    Startup sum;
    double baseline = 0;
    int runs = 0;
    for (auto _ : state) {
        if (!warm) {
            RemoveFolder(cache);
            cache = TemporaryFolder();
        }
        const std::optional<Startup> program =
            cache.empty() ? std::nullopt : StartProgram(display, cache, state);
        const std::optional<double> plain = program ? StartBaseline(state) : std::nullopt;
        if (!program || !plain)
            break;
        state.SetIterationTime(program->firstFrame);
        sum.mapped += program->mapped;
        sum.painted += program->painted;
        sum.barsPainted += program->barsPainted;
        sum.firstFrame += program->firstFrame;
        baseline += *plain;
        ++runs;
    }
    XCloseDisplay(display);
    RemoveFolder(cache);
    if (runs == 0)
        return;
    state.counters["mapped_s"] = sum.mapped / runs;
    state.counters["black_s"] = (sum.painted - sum.mapped) / runs;
    state.counters["bars_painted_s"] = sum.barsPainted / runs;
    state.counters["first_frame_s"] = sum.firstFrame / runs;
    state.counters["baseline_s"] = baseline / runs;
    state.counters["ratio"] = sum.firstFrame / baseline;
    state.counters["bars_ratio"] = sum.barsPainted / baseline;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = LoadAverage();
}

}  // namespace

BENCHMARK(StartToFirstFrame)
    ->ArgName("warm")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--baseline-child") == 0) {
        PlainVulkanFrame frame(800, 600);
        frame.Render(0.0f);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
