// What compiling the program's three shaders costs in the shader compiler
// process, against compiling them in the program's own process as glslang
// can: the three ways run alternately, round after round, so that the
// machine's load weighs on each alike. "in process" is glslang called
// directly (its process-wide set-up done before the first round); "process,
// warm" a compiler process that already runs, as for every compilation
// after the first; "process, cold" a new compiler process for the three, as
// at program start-up. Prints the median and the fastest round of each and
// the load average before and after. Usage: shader_compiler_bench [rounds]

#include "platform/d3d11/HlslToSpirv.h"
#include "platform/d3d11/ShaderCompilerProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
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

    const std::string loadBefore = LoadAverage();
    // glslang's one-time set-up, paid once by whichever process compiles first.
    Clock::time_point start = Clock::now();
    if (!CompileAll(shaders, inProcess))
        return 1;
    const double firstInProcess = Milliseconds(Clock::now() - start);
    start = Clock::now();
    if (!CompileAll(shaders, inWarm))
        return 1;
    const double firstProcess = Milliseconds(Clock::now() - start);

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

    std::printf("The three shaders, %d rounds, times in ms\n", rounds);
    std::printf("first compilation: in process %.2f (with glslang's set-up), new process %.2f\n", firstInProcess,
                firstProcess);
    double medians[3];
    for (int way = 0; way < 3; ++way) {
        std::vector<double>& t = times[way];
        std::sort(t.begin(), t.end());
        medians[way] = t[t.size() / 2];
        std::printf("%-14s median %7.2f  fastest %7.2f  slowest %7.2f\n", names[way], medians[way], t.front(),
                    t.back());
    }
    std::printf("ratio to in process (medians): warm %.2f, cold %.2f\n", medians[1] / medians[0],
                medians[2] / medians[0]);
    std::printf("load average before: %s\nload average after:  %s\n", loadBefore.c_str(), loadAfter.c_str());
    return 0;
}
