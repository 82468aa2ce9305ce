// What compiling the program's three shaders costs in the shader compiler
// process, against compiling them in the program's own process as glslang
// can: the three ways run alternately, round after round, so that the
// machine's load weighs on each alike. "in process" is glslang called
// directly (its process-wide set-up done before the first round); "process,
// warm" a compiler process that already runs, as for every compilation
// after the first; "process, cold" a new compiler process for the three, as
// at program start-up. Prints the median and the fastest round of each and
// the load average before and after.
//
// The first compilation of a process is what start-up pays: glslang builds
// its tables of built-in names then. So start-up is measured apart, by
// starting this benchmark again once per round, alternately compiling the
// three shaders first in that new process itself (as the program did when
// glslang ran in it) and in a new compiler process (as it does now).
//
// Usage: shader_compiler_bench [rounds]

#include "platform/d3dx11/HlslToSpirv.h"
#include "platform/d3dx11/ShaderCompilerProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <stdio.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Shader {
    const char* file;
    const char* entry;
    const char* profile;
    std::string source;
};

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string text;
    std::getline(file, text);
    return text;
}

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs compile on each shader; false when one did not compile.
bool CompileAll(std::vector<Shader>& shaders, const std::function<d3d11::HlslCompilation(const Shader&)>& compile)
{
    for (const Shader& shader : shaders) {
        const d3d11::HlslCompilation compiled = compile(shader);
        if (FAILED(compiled.result) || compiled.spirv.empty()) {
            std::fprintf(stderr, "%s did not compile: %s\n", shader.file, compiled.messages.c_str());
            return false;
        }
    }
    return true;
}

// Milliseconds of the first compilation of the three shaders in a new
// process started with way ("--first-in-process" or "--first-in-compiler");
// negative when it failed.
double FirstCompilation(const char* way)
{
    std::error_code error;
    const std::string command = std::filesystem::read_symlink("/proc/self/exe", error).string() + " " + way;
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        return -1;
    double milliseconds = -1;
    if (std::fscanf(child, "%lf", &milliseconds) != 1)
        milliseconds = -1;
    return ::pclose(child) == 0 ? milliseconds : -1;
}

void PrintSorted(const char* name, std::vector<double>& t)
{
    std::sort(t.begin(), t.end());
    std::printf("%-24s median %7.2f  fastest %7.2f  slowest %7.2f\n", name, t[t.size() / 2], t.front(), t.back());
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool firstOnly = mode == "--first-in-process" || mode == "--first-in-compiler";
    const int rounds = argc > 1 && !firstOnly ? std::max(1, std::atoi(argv[1])) : 30;
    std::vector<Shader> shaders = {{"VertexShader.hlsl", "VS", "vs_4_0", {}},
                                   {"Geometry_Shader.hlsl", "Geometry_Shader", "gs_4_0", {}},
                                   {"PixelShader.hlsl", "PS", "ps_4_0", {}}};
    for (Shader& shader : shaders) {
        std::ifstream file(std::string(KINETROPE_SHADER_DIR) + "/" + shader.file);
        std::ostringstream text;
        text << file.rdbuf();
        shader.source = text.str();
    }

    auto inProcess = [](const Shader& s) {
        return d3d11::CompileHlslToSpirv(s.source, s.file, s.entry, s.profile, "");
    };
    d3d11::ShaderCompilerProcess warm;
    auto inWarm = [&warm](const Shader& s) { return warm.Compile(s.source, s.file, s.entry, s.profile, ""); };

    Clock::time_point start = Clock::now();
    if (firstOnly) {
        if (!CompileAll(shaders, mode == "--first-in-process" ? std::function(inProcess) : std::function(inWarm)))
            return 1;
        std::printf("%.3f\n", Milliseconds(Clock::now() - start));
        return 0;
    }

    const std::string loadBefore = LoadAverage();
    std::vector<double> firsts[2];
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < 2; ++k) {
            const int way = (round + k) % 2;
            const double milliseconds = FirstCompilation(way == 0 ? "--first-in-process" : "--first-in-compiler");
            if (milliseconds < 0)
                return 1;
            firsts[way].push_back(milliseconds);
        }
    const std::string loadBetween = LoadAverage();
    if (!CompileAll(shaders, inProcess) || !CompileAll(shaders, inWarm))
        return 1;

    const char* names[] = {"in process", "process, warm", "process, cold"};
    std::vector<double> times[3];
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 3; ++k) {
            // The order turns with the rounds, so none always runs first.
            const int way = (round + k) % 3;
            start = Clock::now();
            bool compiled = false;
            if (way == 0) {
                compiled = CompileAll(shaders, inProcess);
            } else if (way == 1) {
                compiled = CompileAll(shaders, inWarm);
            } else {
                d3d11::ShaderCompilerProcess cold;
                compiled = CompileAll(shaders, [&cold](const Shader& s) {
                    return cold.Compile(s.source, s.file, s.entry, s.profile, "");
                });
            }
            if (!compiled)
                return 1;
            times[way].push_back(Milliseconds(Clock::now() - start));
        }
    }
    const std::string loadAfter = LoadAverage();

    std::printf("The three shaders, %d rounds of each, times in ms\n", rounds);
    std::printf("First compilation in a new process (start-up):\n");
    PrintSorted("in that process", firsts[0]);
    PrintSorted("in a compiler process", firsts[1]);
    std::printf("ratio of medians: %.2f\n", firsts[1][rounds / 2] / firsts[0][rounds / 2]);
    std::printf("Later compilations:\n");
    for (int way = 0; way < 3; ++way)
        PrintSorted(names[way], times[way]);
    std::printf("ratio of medians to in process: warm %.2f, cold %.2f\n", times[1][rounds / 2] / times[0][rounds / 2],
                times[2][rounds / 2] / times[0][rounds / 2]);
    std::printf("load average before: %s\nbetween:             %s\nafter:               %s\n", loadBefore.c_str(),
                loadBetween.c_str(), loadAfter.c_str());
    return 0;
}
