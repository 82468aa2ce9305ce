// kinetrope-shader-compiler: the process the program compiles its shaders
// in, so that a shader that drives glslang into a stack overflow, an endless
// expansion or unbounded memory ends this process and not the program. It
// serves one request after another on the socket the program gave it, until
// the program closes its end. The program watches its memory and its time on
// the clock and kills it past either bound; it bounds its own processor time
// per request.

#include "platform/d3dx11/HlslToSpirv.h"
#include "platform/d3dx11/ShaderCompilerProtocol.h"

#include <cstdio>
#include <new>
#include <string>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

using namespace d3d11;

// Processor time is counted over the life of the process, so each request
// gets its allowance on top of what the earlier ones used. Only the soft
// limit moves: a hard one could not be raised again for the next request.
// Past it the kernel sends SIGXCPU, which ends the process.
void AllowProcessorSeconds(rlim_t seconds)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const rlim_t used = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1;
    rlimit limit{};
    getrlimit(RLIMIT_CPU, &limit);
    limit.rlim_cur = used + seconds;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_CPU, &limit);
}

std::string Hex(HRESULT result)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned int>(result));
    return text;
}

} // namespace

int main(int argc, char**)
{
    struct stat socketStatus {};
    if (argc != 1 || fstat(shadercompiler::kSocketDescriptor, &socketStatus) != 0 || !S_ISSOCK(socketStatus.st_mode)) {
        std::fputs("kinetrope-shader-compiler compiles shaders for Kinetrope, which starts it; it takes no "
                   "arguments and is not run by hand.\n",
                   stderr);
        return 2;
    }
    // A crash here is an expected outcome for a hostile shader: it must not
    // leave a core file in the user's working folder.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    for (;;) {
        const auto request = shadercompiler::ReadFrame(shadercompiler::kSocketDescriptor);
        if (!request)
            return 0;
        if (request->size() != shadercompiler::kRequestFields)
            return 3;
        const std::vector<std::string>& field = *request;
        AllowProcessorSeconds(static_cast<rlim_t>(std::stoul(field[0])));
        HlslCompilation compilation;
        try {
            compilation = CompileHlslToSpirv(field[5], field[1], field[2], field[3], field[4]);
        } catch (const std::bad_alloc&) {
            compilation.result = E_OUTOFMEMORY;
            compilation.messages = field[1] + ": error: the compiler ran out of memory\n";
            compilation.spirv.clear();
        }
        const std::string result = Hex(compilation.result);
        const std::string_view spirv(reinterpret_cast<const char*>(compilation.spirv.data()),
                                     compilation.spirv.size() * sizeof(std::uint32_t));
        if (!shadercompiler::WriteAll(shadercompiler::kSocketDescriptor,
                                      shadercompiler::EncodeFrame({result, compilation.messages, spirv})))
            return 0;
    }
}
