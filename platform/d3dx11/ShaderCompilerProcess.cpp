/*
 * Hands shader compilations to a child process over a socket pair and turns whatever happens to
 * that child into an HlslCompilation. Compile holds the mutex, starts a child if none is running,
 * sends one request frame and decodes the one frame that comes back. Exchange moves the bytes
 * while watching the child's time and memory, and when it fails Compile calls Stop, so the next
 * request gets a fresh child. m_pid and m_socket describe the current child, and -1 in either
 * means there is none.
 */
#include "platform/d3dx11/ShaderCompilerProcess.h"

#include "platform/d3dx11/ShaderCompilerProtocol.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace d3d11 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCompilerPath = "libexec/kinetrope/kinetrope-shader-compiler";
// How often the process's memory is looked at while it works; at the speed
// memory can be touched, it overshoots the bound by some tens of megabytes
// at most between two looks.
constexpr auto kWatchInterval = std::chrono::milliseconds(10);
// An answer larger than this is not an answer but a fault.
constexpr std::uint64_t kLargestAnswer = 1u << 30;

// The compiler beside the running executable: libexec/kinetrope in the
// nearest folder above it that has one. That is /usr/libexec/kinetrope
// for /usr/bin/kinetrope, the same inside an unpacked package, and the
// build folder's libexec/kinetrope for the program and the tests of a build.
std::filesystem::path FindCompiler()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return {};
    // Climbs from the executable's own folder; the first folder with an executable candidate wins.
    for (std::filesystem::path folder = executable.parent_path();; folder = folder.parent_path()) {
        const std::filesystem::path candidate = folder / kCompilerPath;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        // Tested after the lookup, so the root folder is tried too. The parent of the root is the
        // root itself, so without this the loop would not end.
        if (folder == folder.root_path() || folder.empty())
            return {};
    }
}

std::string Describe(int status)
{
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        // The compiler sets itself a processor time limit for each request, and the kernel sends
        // SIGXCPU once it is passed. That is a spent allowance, not a crash.
        if (sig == SIGXCPU)
            return "it used up its processor time";
        const char* name = strsignal(sig);
        return std::string("it crashed: ") + (name ? name : "signal " + std::to_string(sig));
    }
    if (WIFEXITED(status))
        return "it ended with exit code " + std::to_string(WEXITSTATUS(status));
    return "it ended";
}

HlslCompilation Failure(const std::string& fileName, const std::string& text)
{
    HlslCompilation failed;
    failed.result = E_FAIL;
    failed.messages = fileName + ": error: " + text + "\n";
    return failed;
}

} // namespace

// Starts no process; the first Compile does.
ShaderCompilerProcess::ShaderCompilerProcess(Limits limits) : m_limits(limits) {}

ShaderCompilerProcess::~ShaderCompilerProcess()
{
    if (m_pid < 0)
        return;
    // An idle compiler leaves as soon as its socket closes; one that does
    // not is killed.
    ::close(m_socket);
    // Cleared before a possible Stop below, which would otherwise close the same descriptor number
    // again, perhaps after another thread had been given it.
    m_socket = -1;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs; its pid, or -1 on an error, ends
    // the wait.
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            Stop();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_pid = -1;
}

ShaderCompilerProcess& ShaderCompilerProcess::Shared()
{
    // Built on the first call, and its destructor ends the child when the program exits.
    static ShaderCompilerProcess shared;
    return shared;
}

// Path, size and modification time stand for the compiler, so installing another one changes the
// cache key and earlier entries no longer match. The empty string, given when no compiler is
// found, makes CompileThroughCache bypass the cache.
std::string ShaderCompilerProcess::CompilerIdentity()
{
    const std::filesystem::path compiler = FindCompiler();
    struct stat status {};
    if (compiler.empty() || ::stat(compiler.c_str(), &status) != 0)
        return {};
    return compiler.string() + ' ' + std::to_string(status.st_size) + ' ' + std::to_string(status.st_mtim.tv_sec) +
           '.' + std::to_string(status.st_mtim.tv_nsec);
}

bool ShaderCompilerProcess::Start(std::string& why)
{
    const std::filesystem::path compiler = FindCompiler();
    if (compiler.empty()) {
        why = std::string("the shader compiler ") + kCompilerPath + " is not installed beside the program";
        return false;
    }
    // Both ends are close-on-exec, so other programs started meanwhile do not inherit them; the
    // dup2 below gives the child a copy that stays open.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        why = std::string("the shader compiler cannot be started: ") + std::strerror(errno);
        return false;
    }
    // posix_spawn, not fork: the program has other threads, whose locks a
    // forked copy would inherit held. The compiler gets its end of the
    // socket, no input, the program's output and none of its other files
    // (its display connection, documents), and signals as a new program has
    // them, whatever this thread blocks or ignores.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], shadercompiler::kSocketDescriptor);
    // The file actions run in the order they were added: this must follow the dup2, as ends[1] may
    // itself be among the descriptors closed here.
    posix_spawn_file_actions_addclosefrom_np(&actions, shadercompiler::kSocketDescriptor + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored signals stay ignored across an exec. If SIGXCPU were, the processor time limit would
    // not end the child at its soft bound.
    for (int sig : {SIGPIPE, SIGXCPU, SIGSEGV, SIGBUS, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGCHLD})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string path = compiler.string();
    // The path is the sole argument, as the compiler refuses to run with more.
    char* arguments[] = {path.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno, hence strerror(error) below.
    const int error = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    // The program's copy of the child's end is closed by now. Were it still open, the child's
    // death would not show as end of stream on ends[0].
    if (error != 0) {
        ::close(ends[0]);
        why = "the shader compiler " + path + " cannot be started: " + std::strerror(error);
        return false;
    }
    // Set only once the spawn succeeded, so a failed Start leaves no child recorded and the next
    // Compile tries again.
    m_pid = pid;
    m_socket = ends[0];
    return true;
}

// Copes with a child that is already reaped: m_pid is then -1 and only the socket is closed.
void ShaderCompilerProcess::Stop()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    // The test matters: kill with a pid of -1 would signal every process the user may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        // Waits until the child is reaped, so that no zombie remains; a signal to this thread
        // merely restarts the wait.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
}

// The second number in statm is resident pages: 25600 pages of 4096 bytes are 100 MiB. If it
// cannot be read the answer is 0, which does not count as over the bound.
std::size_t ShaderCompilerProcess::ResidentBytes() const
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(m_pid));
    std::FILE* file = std::fopen(path, "re");
    if (!file)
        return 0;
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    return read == 2 ? resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// On true, body holds the answer without its header; on false, why says what happened and the
// caller must call Stop, since the child may still be running.
bool ShaderCompilerProcess::Exchange(const std::string& request, std::string& body, std::string& why)
{
    const Clock::time_point deadline = Clock::now() + m_limits.clock;
    std::size_t sent = 0;
    std::string received;
    std::uint64_t expected = 0;  // the whole frame's length, once its header came
    const std::size_t header = 8;
    char buffer[65536];
    // Why the process went away, once it did.
    auto ended = [&] {
        // The socket can close shortly before the child can be reaped, so its status is waited
        // for, though not past the deadline.
        int status = 0;
        pid_t reaped = 0;
        while ((reaped = ::waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (reaped != m_pid) {
            why = "it stopped answering";
            return false;
        }
        // The pid is reaped and may be reused, so Stop must not kill it.
        m_pid = -1;
        why = Describe(status);
        return false;
    };
    for (;;) {
        // Rounded up, so 0.4 ms left counts as 1 ms and not as time run out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            why = "it was still at work after " + std::to_string(m_limits.clock.count() / 1000) + " s";
            return false;
        }
        // POLLOUT is asked for only while part of the request is unsent; a writable socket would
        // otherwise wake poll at once, every time.
        pollfd watched{m_socket, static_cast<short>(POLLIN | (sent < request.size() ? POLLOUT : 0)), 0};
        // Sleeps at most one watch interval, so a silent child still has its memory and time
        // checked.
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, kWatchInterval).count()));
        if (ready < 0 && errno != EINTR) {
            why = std::string("it cannot be reached: ") + std::strerror(errno);
            return false;
        }
        if (ready > 0 && (watched.revents & POLLOUT)) {
            // MSG_NOSIGNAL turns a write to a dead child into an error instead of a SIGPIPE that
            // could end the program. A partial send just moves sent forward.
            const ssize_t count =
                ::send(m_socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (count > 0)
                sent += static_cast<std::size_t>(count);
            else if (count < 0 && errno != EAGAIN && errno != EINTR)
                return ended();
        }
        // A hang-up is read as well, so that an answer still in the socket is taken before the end
        // of stream is seen.
        if (ready > 0 && (watched.revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t count = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
                return ended();
            if (count > 0)
                received.append(buffer, static_cast<std::size_t>(count));
            if (expected == 0 && received.size() >= header) {
                const std::uint64_t length = shadercompiler::BodyLength(received);
                if (length > kLargestAnswer) {
                    why = "it answered what is not an answer";
                    return false;
                }
                expected = header + length;
            }
            // A body of 100 bytes makes expected 108, and the answer is complete once that many
            // have arrived, over however many reads.
            if (expected != 0 && received.size() >= expected) {
                body = received.substr(header, expected - header);
                return true;
            }
        }
        if (ResidentBytes() > m_limits.memoryBytes) {
            why = "it needed more than " + std::to_string(m_limits.memoryBytes >> 20) + " MiB of memory";
            return false;
        }
    }
}

HlslCompilation ShaderCompilerProcess::Compile(const std::string& source, const std::string& fileName,
                                               const std::string& entry, const std::string& profile,
                                               const std::string& preamble)
{
    // Held for the whole exchange: the child serves one request at a time, and other threads wait
    // here.
    const std::lock_guard lock(m_mutex);
    // A compiler that went away while idle (killed from outside) is simply
    // started again; only one that stops on this request blames the file.
    if (m_pid > 0) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // With m_pid already -1 this just closes the old socket, which Start would otherwise
            // overwrite and leave open.
            Stop();
        }
    }
    std::string why;
    if (m_pid < 0 && !Start(why))
        return Failure(fileName, why);
    const std::string seconds = std::to_string(m_limits.processorSeconds);
    // The order is the one the compiler's main reads by index: seconds is field 0 and source field
    // 5.
    const std::string request = shadercompiler::EncodeFrame({seconds, fileName, entry, profile, preamble, source});
    std::string body;
    if (!Exchange(request, body, why)) {
        // The child is not reused after a failure, as a late answer could be taken for the next
        // request's.
        Stop();
        return Failure(fileName,
                       "the compiler stopped: the shader is nested too deeply or expands without bound (" + why + ")");
    }
    const auto fields = shadercompiler::DecodeBody(body);
    // The result must be exactly eight hex digits, such as 80004005, and the SPIR-V a whole number
    // of 32-bit words. A shader with errors still passes this test, and its child is kept.
    if (!fields || fields->size() != shadercompiler::kResponseFields || (*fields)[0].size() != 8 ||
        (*fields)[2].size() % sizeof(std::uint32_t) != 0) {
        Stop();
        return Failure(fileName, "the shader compiler answered what is not an answer");
    }
    HlslCompilation compiled;
    compiled.result = static_cast<HRESULT>(std::stoul((*fields)[0], nullptr, 16));
    compiled.messages = (*fields)[1];
    compiled.spirv.resize((*fields)[2].size() / sizeof(std::uint32_t));
    // An empty vector's data may be null, which memcpy must not be given even for zero bytes.
    if (!compiled.spirv.empty())
        std::memcpy(compiled.spirv.data(), (*fields)[2].data(), (*fields)[2].size());
    return compiled;
}

} // namespace d3d11
