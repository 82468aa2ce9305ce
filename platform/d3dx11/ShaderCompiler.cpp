// D3DX11CompileFromFileW: the program reads the file, glslang compiles it in
// the shader compiler process. Reading stays here, where the working folder
// and the installed data folder are the program's own and a file that is
// not a regular one is refused before anything waits on it; the compiler
// process only ever sees text. A source compiled before is answered from the
// cache of compiled shaders (ShaderCache.h) without the compiler.

#include "platform/d3d11/Blob.h"
#include "platform/d3dx11/D3DX11.h"
#include "platform/d3dx11/ShaderCache.h"
#include "platform/d3dx11/ShaderCompilerProcess.h"
#include "platform/d3dx11/ShaderSources.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002);
// What Windows answers for a folder or a file it may not read.
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005);
constexpr off_t kLargestSource = 16 * 1024 * 1024;

std::string Utf8(LPCWSTR text)
{
    std::string out;
    for (; text && *text; ++text) {
        auto c = static_cast<char32_t>(*text);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO (named pipe)";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a device";
}

// Reads the whole of one regular file. It is opened without blocking and
// checked before anything is read, so that a FIFO named like a shader is
// refused instead of waiting for a writer forever.
HRESULT ReadRegularFile(const std::string& path, std::string& contents, std::string& message)
{
    d3d11::NoteSourceOpened(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        message = path + ": error: cannot be read (" + std::strerror(error) + ")\n";
        return error == ENOENT || error == ENOTDIR ? kFileNotFound : kAccessDenied;
    }
    struct stat status {};
    HRESULT result = S_OK;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        message = path + ": error: not a regular file: it is " + KindOf(status.st_mode) + "\n";
        result = kAccessDenied;
    } else if (status.st_size > kLargestSource) {
        // Not a shader someone wrote: reading and parsing it would only
        // hold the compiler up.
        message = path + ": error: too large for a shader source (" + std::to_string(status.st_size) +
                  " bytes; at most " + std::to_string(kLargestSource) + ")\n";
        result = kAccessDenied;
    }
    char buffer[16384];
    ssize_t count = 0;
    while (SUCCEEDED(result) && (count = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (count > 0) {
            contents.append(buffer, static_cast<size_t>(count));
        } else if (errno != EINTR) {
            message = path + ": error: cannot be read (" + std::strerror(errno) + ")\n";
            result = kAccessDenied;
        }
    }
    ::close(fd);
    return result;
}

// The program's installed data folder: share/<program> beside the bin folder
// that holds the executable, wherever the installation was moved to.
std::filesystem::path InstalledDataFolder()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty())
        return {};
    return executable.parent_path().parent_path() / "share" / executable.filename();
}

// Reads a shader's source. A relative name is looked for in the working
// folder first, as on Windows; only when nothing of that name is there, the
// installed data folder is tried, so an installed program draws from
// wherever it is started.
HRESULT ReadSource(const std::string& fileName, std::string& source, std::string& message)
{
    const HRESULT result = ReadRegularFile(fileName, source, message);
    if (result != kFileNotFound || std::filesystem::path(fileName).is_absolute())
        return result;
    const std::filesystem::path data = InstalledDataFolder();
    if (data.empty())
        return result;
    const std::string installed = (data / fileName).string();
    std::string installedMessage;
    const HRESULT installedResult = ReadRegularFile(installed, source, installedMessage);
    if (installedResult == kFileNotFound) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::current_path(error);
        message = fileName + ": error: file not found in the working folder (" + folder.string() + ") nor in " +
                  data.string() + "\n";
        return kFileNotFound;
    }
    message = installedMessage;
    return installedResult;
}

HRESULT Finish(HRESULT result, const std::vector<std::uint32_t>* spirv, const std::string& messages, ID3D10Blob** ppShader,
               ID3D10Blob** ppErrorMsgs, HRESULT* pHResult)
{
    if (SUCCEEDED(result) && spirv && ppShader) {
        *ppShader = d3d11::Blob::Create(spirv->data(), spirv->size() * sizeof(std::uint32_t));
        if (!*ppShader)
            result = E_OUTOFMEMORY;
    }
    if (!messages.empty() && ppErrorMsgs)
        *ppErrorMsgs = d3d11::Blob::FromText(messages);
    if (pHResult)
        *pHResult = result;
    return result;
}

} // namespace

HRESULT D3DX11CompileFromFileW(LPCWSTR pSrcFile, const D3D10_SHADER_MACRO* pDefines, LPD3D10INCLUDE pInclude,
                               LPCSTR pFunctionName, LPCSTR pProfile, UINT Flags1, UINT Flags2, ID3DX11ThreadPump* pPump,
                               ID3D10Blob** ppShader, ID3D10Blob** ppErrorMsgs, HRESULT* pHResult)
{
    if (ppShader)
        *ppShader = nullptr;
    if (ppErrorMsgs)
        *ppErrorMsgs = nullptr;
    try {
        if (!pSrcFile || !pFunctionName || !pProfile || pInclude || pPump)
            return Finish(E_INVALIDARG, nullptr, "", ppShader, ppErrorMsgs, pHResult);
        const std::string fileName = Utf8(pSrcFile);
        if (!d3d11::IsSupportedProfile(pProfile))
            return Finish(E_INVALIDARG, nullptr,
                          fileName + ": error: unsupported profile '" + pProfile +
                              "' (vs_4_0, gs_4_0 and ps_4_0 are supported)\n",
                          ppShader, ppErrorMsgs, pHResult);

        d3d11::PreparedCompile prepared;
        if (d3d11::FindPrepared(fileName, pFunctionName, pProfile, prepared))
            return Finish(prepared.result, prepared.bytecode.empty() ? nullptr : &prepared.bytecode,
                          prepared.messages, ppShader, ppErrorMsgs, pHResult);

        std::string source;
        std::string readMessage;
        const HRESULT read = ReadSource(fileName, source, readMessage);
        if (FAILED(read))
            return Finish(read, nullptr, readMessage, ppShader, ppErrorMsgs, pHResult);

        std::string preamble;
        for (const D3D10_SHADER_MACRO* define = pDefines; define && define->Name; ++define)
            preamble += std::string("#define ") + define->Name + " " + (define->Definition ? define->Definition : "") +
                        "\n";

        // A source compiled before is answered from the cache, without the
        // compiler process, which then is not even started.
        const d3d11::ShaderRequest request{.source = std::move(source),
                                           .fileName = fileName,
                                           .entry = pFunctionName,
                                           .profile = pProfile,
                                           .preamble = std::move(preamble),
                                           .flags1 = Flags1,
                                           .flags2 = Flags2};
        const d3d11::HlslCompilation compiled = d3d11::CompileThroughCache(
            request, d3d11::ShaderCompilerProcess::CompilerIdentity(), [&request] {
                return d3d11::ShaderCompilerProcess::Shared().Compile(request.source, request.fileName,
                                                                      request.entry, request.profile,
                                                                      request.preamble);
            });
        return Finish(compiled.result, &compiled.spirv, compiled.messages, ppShader, ppErrorMsgs, pHResult);
    } catch (...) {
        return Finish(E_OUTOFMEMORY, nullptr, "", ppShader, ppErrorMsgs, pHResult);
    }
}
