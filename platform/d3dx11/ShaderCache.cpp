#include "platform/d3dx11/ShaderCache.h"

#include "platform/d3dx11/ShaderCompilerProtocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace d3d11 {
namespace {

// The first bytes of every entry; the last one counts the layout's versions.
constexpr char kMagic[8] = {'K', 'T', 'S', 'P', 'I', 'R', 'V', '1'};
constexpr std::size_t kChecksumBytes = 8;
// An entry larger than this is not one of ours: sources are at most 16 MiB.
constexpr off_t kLargestEntry = 256 * 1024 * 1024;
constexpr std::uint32_t kSpirvMagic = 0x07230203;
// Every edit of a shader adds an entry; beyond this many, the entries used
// least recently go.
constexpr std::size_t kMostEntries = 256;

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string Bytes(std::uint64_t value)
{
    std::string out;
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// Everything the answer depends on, as one string compared whole on reading:
// the file's name only picks it out, a hash collision never answers.
std::string KeyOf(const ShaderRequest& request, const std::string& compilerIdentity)
{
    return shadercompiler::EncodeFrame({compilerIdentity, request.fileName, request.entry, request.profile,
                                        std::to_string(request.flags1), std::to_string(request.flags2),
                                        request.preamble, request.source});
}

std::filesystem::path EntryPath(const std::filesystem::path& folder, const std::string& key)
{
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.spv", static_cast<unsigned long long>(Fnv1a(key)));
    return folder / name;
}

std::optional<std::string> ReadEntry(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    std::string contents;
    bool good = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestEntry;
    if (good)
        contents.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    while (good) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count > 0)
            contents.append(buffer, static_cast<std::size_t>(count));
        else if (errno != EINTR)
            good = false;
    }
    ::close(fd);
    if (!good)
        return std::nullopt;
    return contents;
}

// The compilation an entry holds, when it is whole, ours and for key.
std::optional<HlslCompilation> Decode(const std::string& entry, const std::string& key)
{
    const std::size_t head = sizeof kMagic + kChecksumBytes;
    if (entry.size() < head + 8 || std::memcmp(entry.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const std::string_view frame = std::string_view(entry).substr(head);
    if (entry.compare(sizeof kMagic, kChecksumBytes, Bytes(Fnv1a(frame))) != 0)
        return std::nullopt;
    if (shadercompiler::BodyLength(frame) != frame.size() - 8)
        return std::nullopt;
    const auto fields = shadercompiler::DecodeBody(frame.substr(8));
    if (!fields || fields->size() != 4 || (*fields)[0] != key || (*fields)[1].size() != 8)
        return std::nullopt;
    const std::string& words = (*fields)[3];
    if (words.empty() || words.size() % sizeof(std::uint32_t) != 0)
        return std::nullopt;
    HlslCompilation compiled;
    char* end = nullptr;
    compiled.result = static_cast<HRESULT>(std::strtoul((*fields)[1].c_str(), &end, 16));
    if (end != (*fields)[1].c_str() + 8 || FAILED(compiled.result))
        return std::nullopt;
    compiled.messages = (*fields)[2];
    compiled.spirv.resize(words.size() / sizeof(std::uint32_t));
    std::memcpy(compiled.spirv.data(), words.data(), words.size());
    if (compiled.spirv[0] != kSpirvMagic)
        return std::nullopt;
    return compiled;
}

std::string Encode(const HlslCompilation& compiled, const std::string& key)
{
    char result[9];
    std::snprintf(result, sizeof result, "%08lx", static_cast<unsigned long>(static_cast<std::uint32_t>(compiled.result)));
    const std::string frame = shadercompiler::EncodeFrame(
        {key, result, compiled.messages,
         std::string_view(reinterpret_cast<const char*>(compiled.spirv.data()),
                           compiled.spirv.size() * sizeof(std::uint32_t))});
    return std::string(kMagic, sizeof kMagic) + Bytes(Fnv1a(frame)) + frame;
}

// Writes entry beside path and renames it into place, so a reader sees the
// old file or the whole new one. Any failure leaves the cache as it was.
void WriteEntry(const std::filesystem::path& folder, const std::filesystem::path& path, const std::string& entry)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return;
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    bool written = true;
    for (std::size_t done = 0; written && done < entry.size();) {
        const ssize_t count = ::write(fd, entry.data() + done, entry.size() - done);
        if (count > 0)
            done += static_cast<std::size_t>(count);
        else if (count < 0 && errno != EINTR)
            written = false;
    }
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0)
        ::unlink(temporary.c_str());
}

// Removes the entries beyond kMostEntries whose files were last written or
// read longest ago.
void Prune(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> entries;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (item.path().extension() != ".spv")
            continue;
        const auto time = item.last_write_time(error);
        if (!error)
            entries.emplace_back(time, item.path());
    }
    if (entries.size() <= kMostEntries)
        return;
    std::sort(entries.begin(), entries.end());
    for (std::size_t i = 0; i < entries.size() - kMostEntries; ++i)
        std::filesystem::remove(entries[i].second, error);
}

} // namespace

std::filesystem::path ShaderCacheFolder()
{
    // As the XDG base directories have it, a relative path is ignored.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/')
        return std::filesystem::path(cache) / "kinetrope";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::filesystem::path(home) / ".cache" / "kinetrope";
    return {};
}

HlslCompilation CompileThroughCache(const ShaderRequest& request, const std::string& compilerIdentity,
                                    const std::function<HlslCompilation()>& compile)
{
    const std::filesystem::path folder = ShaderCacheFolder();
    if (compilerIdentity.empty() || folder.empty())
        return compile();
    const std::string key = KeyOf(request, compilerIdentity);
    const std::filesystem::path path = EntryPath(folder, key);
    if (const std::optional<std::string> entry = ReadEntry(path))
        if (std::optional<HlslCompilation> kept = Decode(*entry, key)) {
            // Marked as used, so that pruning keeps it.
            std::error_code ignored;
            std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ignored);
            return std::move(*kept);
        }
    HlslCompilation compiled = compile();
    // Failures are not kept: a broken shader is compiled again, and reports
    // what the compiler says of it then.
    if (SUCCEEDED(compiled.result) && !compiled.spirv.empty() && compiled.spirv[0] == kSpirvMagic) {
        WriteEntry(folder, path, Encode(compiled, key));
        Prune(folder);
    }
    return compiled;
}

} // namespace d3d11
