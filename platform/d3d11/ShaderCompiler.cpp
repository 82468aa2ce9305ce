// D3DX11CompileFromFileW on glslang's HLSL front end: the source compiles to
// SPIR-V for Vulkan 1.3, with each stage's constant-buffer registers moved
// to that stage's own bindings and the input semantics kept in the module.

#include "platform/d3d11/Blob.h"
#include "platform/d3d11/D3DX11.h"
#include "platform/d3d11/ShaderSources.h"
#include "platform/d3d11/vk/Core.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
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

struct Profile {
    EShLanguage language;
    d3d11::vk::Stage stage;
};

bool ParseProfile(const std::string& profile, Profile& out)
{
    if (profile == "vs_4_0")
        out = {EShLangVertex, d3d11::vk::Stage::Vertex};
    else if (profile == "gs_4_0")
        out = {EShLangGeometry, d3d11::vk::Stage::Geometry};
    else if (profile == "ps_4_0")
        out = {EShLangFragment, d3d11::vk::Stage::Pixel};
    else
        return false;
    return true;
}

void InitialiseGlslang()
{
    // glslang's process-wide tables; they live until the process ends.
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

HRESULT Finish(HRESULT result, std::vector<unsigned int>* spirv, const std::string& messages, ID3D10Blob** ppShader,
               ID3D10Blob** ppErrorMsgs, HRESULT* pHResult)
{
    if (SUCCEEDED(result) && spirv && ppShader) {
        *ppShader = d3d11::Blob::Create(spirv->data(), spirv->size() * sizeof(unsigned int));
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
                               LPCSTR pFunctionName, LPCSTR pProfile, UINT, UINT, ID3DX11ThreadPump* pPump,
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
        Profile profile{};
        if (!ParseProfile(pProfile, profile))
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

        InitialiseGlslang();
        glslang::TShader shader(profile.language);
        const char* text = source.c_str();
        const int length = static_cast<int>(source.size());
        const char* name = fileName.c_str();
        shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
        shader.setPreamble(preamble.c_str());
        shader.setEntryPoint(pFunctionName);
        shader.setEnvInput(glslang::EShSourceHlsl, profile.language, glslang::EShClientVulkan, 100);
        shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_3);
        shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_3);
        // The semantics go into the module so that input layouts can find
        // the vertex inputs by name rather than by declaration order.
        shader.setEnvTargetHlslFunctionality1();
        // register(bN) is binding N of this stage's own range.
        shader.setHlslIoMapping(true);
        shader.setAutoMapBindings(true);
        shader.setShiftBinding(glslang::EResUbo,
                               static_cast<unsigned int>(profile.stage) * d3d11::vk::kSlotsPerStage);
        const auto messages =
            static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgVulkanRules | EShMsgHlslLegalization);
        std::string log;
        if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
            log = shader.getInfoLog();
            return Finish(E_FAIL, nullptr, log.empty() ? fileName + ": error: compilation failed\n" : log, ppShader,
                          ppErrorMsgs, pHResult);
        }
        glslang::TProgram program;
        program.addShader(&shader);
        if (!program.link(messages) || !program.mapIO()) {
            // The linker names neither the file nor the entry point it missed.
            log = fileName + ": error: cannot link entry point '" + pFunctionName + "' for " + pProfile + "\n" +
                  shader.getInfoLog() + program.getInfoLog();
            return Finish(E_FAIL, nullptr, log, ppShader, ppErrorMsgs, pHResult);
        }
        std::vector<unsigned int> spirv;
        glslang::SpvOptions options;
        options.validate = false;
        glslang::GlslangToSpv(*program.getIntermediate(profile.language), spirv, &options);
        // Warnings come back as D3DX11 returns them: beside the bytecode.
        log = shader.getInfoLog();
        return Finish(S_OK, &spirv, log, ppShader, ppErrorMsgs, pHResult);
    } catch (...) {
        return Finish(E_OUTOFMEMORY, nullptr, "", ppShader, ppErrorMsgs, pHResult);
    }
}
