#pragma once
// The shader compiler as a process of its own (kinetrope-shader-compiler,
// in libexec/kinetrope of the nearest folder above the running executable
// that has one: /usr/libexec/kinetrope when installed, the build folder's
// libexec/kinetrope in a build). glslang runs there, so a shader that
// crashes it, makes it expand without end or eat memory ends that process,
// never the program: the request then fails as a compile error of the file.
// The process stays up between requests and is started again after one
// failed. Safe to call from any thread; requests are served one at a time.

#include "platform/d3dx11/HlslToSpirv.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

#include <sys/types.h>

namespace d3d11 {

class ShaderCompilerProcess {
public:
    struct Limits {
        std::size_t memoryBytes;          // resident memory of the process
        unsigned processorSeconds;        // per request
        std::chrono::milliseconds clock;  // per request, on the wall clock
    };
    static constexpr Limits kDefaultLimits{512u << 20, 5, std::chrono::seconds(10)};

    explicit ShaderCompilerProcess(Limits limits = kDefaultLimits);
    // Ends the process: it leaves when its socket closes.
    ~ShaderCompilerProcess();
    ShaderCompilerProcess(const ShaderCompilerProcess&) = delete;
    ShaderCompilerProcess& operator=(const ShaderCompilerProcess&) = delete;

    // The program's compiler process, started at its first request.
    static ShaderCompilerProcess& Shared();

    // Names the compiler that would run, as it is now: its path, size and
    // modification time, so that another build of it has another name.
    // Empty when it is not installed.
    static std::string CompilerIdentity();

    // As CompileHlslToSpirv. When the process cannot be started, or stops
    // without an answer, the result is E_FAIL with a message naming
    // fileName and why.
    HlslCompilation Compile(const std::string& source, const std::string& fileName, const std::string& entry,
                            const std::string& profile, const std::string& preamble);

private:
    bool Start(std::string& why);
    // Kills the process if it still runs and reaps it.
    void Stop();
    // Sends request and receives the answer's body; false with why when
    // the process stopped, crashed or went past a bound.
    bool Exchange(const std::string& request, std::string& body, std::string& why);
    std::size_t ResidentBytes() const;

    const Limits m_limits;
    std::mutex m_mutex;
    pid_t m_pid = -1;
    int m_socket = -1;
};

} // namespace d3d11
