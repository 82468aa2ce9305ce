// The cache of compiled shaders, with the real compiler process behind it:
// a compilation is reused, anything it depends on that changes compiles
// afresh, a damaged entry is never trusted and is replaced, a cache folder
// that cannot be used only means compiling every time, and failures are
// never kept. Each test has a cache folder of its own.

#include "platform/d3d11/tests/D3DFixture.h"
#include "platform/d3dx11/D3DX11.h"
#include "platform/d3dx11/ShaderCache.h"
#include "platform/d3dx11/ShaderCompilerProcess.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace d3d11test {
namespace {

namespace fs = std::filesystem;

const std::string kPixelShader = "struct PixelIn { float4 position : SV_Position; float3 color : COLOR; };\n"
                                 "float4 PS(PixelIn input) : SV_Target { return float4(input.color, 1.0f); }\n";

// Points XDG_CACHE_HOME at a folder of the test's own while it lives.
class ShaderCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string folder = (fs::temp_directory_path() / "shader-cache-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_base = folder;
        if (const char* previous = std::getenv("XDG_CACHE_HOME"))
            m_previous = previous;
        setenv("XDG_CACHE_HOME", m_base.c_str(), 1);
        m_identity = d3d11::ShaderCompilerProcess::CompilerIdentity();
        ASSERT_FALSE(m_identity.empty()) << "the shader compiler is not built beside the tests";
    }

    void TearDown() override
    {
        if (m_previous)
            setenv("XDG_CACHE_HOME", m_previous->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        std::error_code ignored;
        fs::permissions(m_base, fs::perms::owner_all, ignored);
        fs::permissions(m_base / "kinetrope", fs::perms::owner_all, ignored);
        fs::remove_all(m_base, ignored);
    }

    static d3d11::ShaderRequest PixelRequest()
    {
        return {.source = kPixelShader, .fileName = "PixelShader.hlsl", .entry = "PS", .profile = "ps_4_0"};
    }

    // Compiles through the cache with the real compiler, counting the
    // compilations it asks the compiler for.
    d3d11::HlslCompilation Compile(const d3d11::ShaderRequest& request, const std::string* identity = nullptr)
    {
        return d3d11::CompileThroughCache(request, identity ? *identity : m_identity, [&] {
            ++m_compilations;
            return d3d11::ShaderCompilerProcess::Shared().Compile(request.source, request.fileName, request.entry,
                                                                  request.profile, request.preamble);
        });
    }

    // Compiles the pixel shader twice where no cache can be kept: the
    // compiler runs both times and gives the same result.
    void ExpectCompiledEachTime();

    // The entries in the cache folder.
    std::vector<fs::path> Entries() const
    {
        std::vector<fs::path> entries;
        std::error_code error;
        for (const auto& item : fs::directory_iterator(m_base / "kinetrope", error))
            entries.push_back(item.path());
        return entries;
    }

    fs::path m_base;
    std::optional<std::string> m_previous;
    std::string m_identity;
    int m_compilations = 0;
};

void ExpectSame(const d3d11::HlslCompilation& a, const d3d11::HlslCompilation& b)
{
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.spirv, b.spirv);
    EXPECT_EQ(a.messages, b.messages);
}

void ShaderCacheTest::ExpectCompiledEachTime()
{
    const d3d11::HlslCompilation first = Compile(PixelRequest());
    const d3d11::HlslCompilation second = Compile(PixelRequest());
    ASSERT_EQ(first.result, S_OK) << first.messages;
    ExpectSame(second, first);
    EXPECT_EQ(m_compilations, 2);
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(ShaderCacheTest, ACompilationIsReusedWithItsMessages)
{
    const d3d11::HlslCompilation first = Compile(PixelRequest());
    ASSERT_EQ(first.result, S_OK) << first.messages;
    EXPECT_EQ(m_compilations, 1);
    EXPECT_EQ(Entries().size(), 1u);
    const d3d11::HlslCompilation second = Compile(PixelRequest());
    EXPECT_EQ(m_compilations, 1) << "the second compilation was not answered from the cache";
    ExpectSame(second, first);
}

// Each change of what a compilation depends on misses the cache.
struct Change {
    const char* name;
    std::function<void(d3d11::ShaderRequest&, std::string&)> apply; // the request and the compiler's identity
};

void PrintTo(const Change& change, std::ostream* os) { *os << change.name; }

class ShaderCacheChange : public ShaderCacheTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ShaderCacheChange, CompilesAfresh)
{
    const d3d11::HlslCompilation before = Compile(PixelRequest());
    ASSERT_EQ(before.result, S_OK) << before.messages;
    d3d11::ShaderRequest changed = PixelRequest();
    std::string identity = m_identity;
    GetParam().apply(changed, identity);
    const d3d11::HlslCompilation after = Compile(changed, &identity);
    EXPECT_EQ(m_compilations, 2) << "a changed compilation was answered from the cache";
    // What the compiler answers now, without the cache.
    const d3d11::HlslCompilation fresh = d3d11::ShaderCompilerProcess::Shared().Compile(
        changed.source, changed.fileName, changed.entry, changed.profile, changed.preamble);
    ExpectSame(after, fresh);
    // And the changed one is kept as well.
    Compile(changed, &identity);
    EXPECT_EQ(m_compilations, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ShaderCacheChange,
    ::testing::Values(
        Change{"source", [](auto& r, auto&) { r.source.replace(r.source.find("1.0f"), 4, "0.5f"); }},
        Change{"source_whitespace", [](auto& r, auto&) { r.source += "\n"; }},
        Change{"file_name", [](auto& r, auto&) { r.fileName = "Other.hlsl"; }},
        Change{"entry_point",
               [](auto& r, auto&) {
                   r.source += "float4 Other(PixelIn input) : SV_Target { return float4(1, 0, 0, 1); }\n";
                   r.entry = "Other";
               }},
        Change{"profile_and_entry",
               [](auto& r, auto&) {
                   r.source = "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n";
                   r.entry = "VS";
                   r.profile = "vs_4_0";
               }},
        Change{"macros",
               [](auto& r, auto&) {
                   r.preamble = "#define SHADE 0.25\n";
                   r.source.replace(r.source.find("1.0f"), 4, "SHADE");
               }},
        Change{"flags", [](auto& r, auto&) { r.flags1 = 1; }},
        Change{"compiler", [](auto&, auto& identity) { identity += " rebuilt"; }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A damaged entry is ignored, the source compiled, and the entry replaced.
struct Damage {
    const char* name;
    std::function<std::string(const std::string& entry, const std::string& other)> apply;
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

class ShaderCacheDamage : public ShaderCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(ShaderCacheDamage, IsIgnoredAndReplaced)
{
    const d3d11::HlslCompilation good = Compile(PixelRequest());
    ASSERT_EQ(good.result, S_OK) << good.messages;
    const std::vector<fs::path> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    const fs::path entry = entries[0];
    // Another compilation's entry, for a damage that puts it in place.
    d3d11::ShaderRequest other = PixelRequest();
    other.source += "// another\n";
    Compile(other);
    fs::path otherEntry;
    for (const fs::path& path : Entries())
        if (path != entry)
            otherEntry = path;
    ASSERT_FALSE(otherEntry.empty());

    WriteAll(entry, GetParam().apply(ReadAll(entry), ReadAll(otherEntry)));
    m_compilations = 0;
    const d3d11::HlslCompilation again = Compile(PixelRequest());
    EXPECT_EQ(m_compilations, 1) << "a damaged entry was trusted";
    ExpectSame(again, good);
    // Replaced by a whole entry, which answers the next time.
    const d3d11::HlslCompilation third = Compile(PixelRequest());
    EXPECT_EQ(m_compilations, 1) << "the damaged entry was not replaced";
    ExpectSame(third, good);
}

std::string Flipped(std::string bytes, std::size_t at)
{
    bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Damages, ShaderCacheDamage,
    ::testing::Values(
        Damage{"empty", [](const std::string&, const std::string&) { return std::string(); }},
        Damage{"truncated", [](const std::string& e, const std::string&) { return e.substr(0, e.size() / 2); }},
        Damage{"last_byte_lost", [](const std::string& e, const std::string&) { return e.substr(0, e.size() - 1); }},
        Damage{"byte_flipped_in_code",
               [](const std::string& e, const std::string&) { return Flipped(e, e.size() - 9); }},
        Damage{"byte_flipped_in_header", [](const std::string& e, const std::string&) { return Flipped(e, 3); }},
        Damage{"bytes_appended", [](const std::string& e, const std::string&) { return e + "trailing"; }},
        Damage{"garbage", [](const std::string& e, const std::string&) { return std::string(e.size(), '\x5a'); }},
        Damage{"another_compilations_entry", [](const std::string&, const std::string& other) { return other; }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ShaderCacheTest, AFolderThatCannotBeMadeMeansNoCache)
{
    // A file where the cache folder's parent should be.
    WriteAll(m_base / "file", "not a folder");
    setenv("XDG_CACHE_HOME", (m_base / "file").c_str(), 1);
    ExpectCompiledEachTime();
}

TEST_F(ShaderCacheTest, AFileSystemThatTakesNoFilesMeansNoCache)
{
    // Nobody, not even the superuser, makes a folder in /proc.
    setenv("XDG_CACHE_HOME", "/proc", 1);
    ExpectCompiledEachTime();
}

TEST_F(ShaderCacheTest, AReadOnlyFolderMeansNoCache)
{
    fs::create_directories(m_base / "kinetrope");
    fs::permissions(m_base / "kinetrope", fs::perms::owner_read | fs::perms::owner_exec);
    if (::access((m_base / "kinetrope").c_str(), W_OK) == 0)
        GTEST_SKIP() << "this user writes into read-only folders";
    ASSERT_NO_FATAL_FAILURE(ExpectCompiledEachTime());
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ShaderCacheTest, FailuresAreNotKept)
{
    d3d11::ShaderRequest broken = PixelRequest();
    broken.source = "float4 PS( : SV_Target { return 1; }\n";
    const d3d11::HlslCompilation first = Compile(broken);
    const d3d11::HlslCompilation second = Compile(broken);
    EXPECT_TRUE(FAILED(first.result));
    EXPECT_FALSE(first.messages.empty());
    ExpectSame(second, first);
    EXPECT_EQ(m_compilations, 2);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ShaderCacheTest, KeepsTheEntriesUsedLast)
{
    const d3d11::HlslCompilation kept = Compile(PixelRequest());
    ASSERT_EQ(kept.result, S_OK) << kept.messages;
    ASSERT_EQ(Entries().size(), 1u);
    // Older entries than the cache may keep, as years of edits leave them,
    // and the first entry older still.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(Entries()[0], old - std::chrono::hours(1));
    for (int i = 0; i < 300; ++i) {
        const fs::path path = m_base / "kinetrope" / ("old" + std::to_string(i) + ".spv");
        WriteAll(path, "an entry of an earlier edit");
        fs::last_write_time(path, old);
    }
    // Used again, the first entry counts as new and outlives the others.
    Compile(PixelRequest());
    d3d11::ShaderRequest other = PixelRequest();
    other.source += "// edited\n";
    Compile(other);
    EXPECT_EQ(m_compilations, 2);
    EXPECT_EQ(Entries().size(), 256u);
    Compile(PixelRequest());
    Compile(other);
    EXPECT_EQ(m_compilations, 2) << "an entry used last was pruned";
}

// Through D3DX11CompileFromFileW: the same blobs from the compiler and from
// the cache, and an edited file compiled afresh.
TEST_F(ShaderCacheTest, CompileFromFileAnswersAlikeFromTheCache)
{
    const TempShaderFile file("cached_pixel.hlsl", kPixelShader);
    auto compile = [&] {
        ID3D10Blob* code = nullptr;
        const HRESULT result = D3DX11CompileFromFileW(file.WidePath().c_str(), nullptr, nullptr, "PS", "ps_4_0", 0, 0,
                                                      nullptr, &code, nullptr, nullptr);
        EXPECT_EQ(result, S_OK);
        std::vector<char> bytes;
        if (code) {
            const char* begin = static_cast<const char*>(code->GetBufferPointer());
            bytes.assign(begin, begin + code->GetBufferSize());
        }
        SafeRelease(code);
        return bytes;
    };
    const std::vector<char> compiled = compile();
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(compile(), compiled);
    EXPECT_EQ(Entries().size(), 1u);
    {
        std::ofstream(file.Path(), std::ios::app) << "float4 Red() : SV_Target { return float4(1, 0, 0, 1); }\n";
    }
    compile();
    EXPECT_EQ(Entries().size(), 2u) << "an edited file was answered from the cache";
}

} // namespace
} // namespace d3d11test
