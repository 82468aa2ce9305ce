// The shader watch on real files in a folder of its own: what it posts, and
// what D3DX11CompileFromFileW answers afterwards, for bursts of saves, files
// written in halves, things that are not shader files and stages that do not
// link.
#include "platform/d3dx11/ShaderWatch.h"
#include "platform/win32/LayerWindow.h"
#include "platform/win32/MessageQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr UINT kChanged = 0xC123;
// Long enough for a loaded machine; the tests wait on the message, not on
// the time.
constexpr int kMessageTimeoutMs = 30000;

const D3DX11_SHADER_FILE kFiles[] = {
    {L"VertexShader.hlsl", "VS", "vs_4_0"},
    {L"PixelShader.hlsl", "PS", "ps_4_0"},
    {L"Geometry_Shader.hlsl", "Geometry_Shader", "gs_4_0"},
};

std::string PixelShader(const char* colour)
{
    return std::string("struct PixelIn { float4 position : SV_Position; float3 color : COLOR; };\n"
                       "float4 PS(PixelIn input) : SV_Target\n{\n    return float4(") +
           colour + ", 1.0f);\n}\n";
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::trunc) << text;
}

// As most editors save: a new file renamed over the old one.
void ReplaceText(const std::filesystem::path& path, const std::string& text)
{
    const std::filesystem::path temporary = path.string() + ".new";
    WriteText(temporary, text);
    std::filesystem::rename(temporary, path);
}

struct Compiled {
    HRESULT result = S_OK;
    std::vector<unsigned char> bytecode;
    std::string messages;
};

Compiled Compile(const D3DX11_SHADER_FILE& file)
{
    ID3D10Blob* bytecode = nullptr;
    ID3D10Blob* errors = nullptr;
    Compiled compiled;
    compiled.result = D3DX11CompileFromFileW(file.pSrcFile, nullptr, nullptr, file.pFunctionName, file.pProfile, 0, 0,
                                             nullptr, &bytecode, &errors, nullptr);
    if (bytecode) {
        const auto* bytes = static_cast<const unsigned char*>(bytecode->GetBufferPointer());
        compiled.bytecode.assign(bytes, bytes + bytecode->GetBufferSize());
        bytecode->Release();
    }
    if (errors) {
        compiled.messages.assign(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
        errors->Release();
    }
    return compiled;
}

// A window that counts the watch's messages.
class CountingProcedure : public WindowProcedure {
public:
    virtual ~CountingProcedure() = default;
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == kChanged)
            ++count;
        return 0;
    }
    int count = 0;
};

class ShaderWatch : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.path().toStdString();
        for (const char* name : {"VertexShader.hlsl", "PixelShader.hlsl", "Geometry_Shader.hlsl"})
            std::filesystem::copy_file(std::filesystem::current_path() / name, m_path / name);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
        m_window = new win32::LayerWindow;
        m_window->SetProcedure(&m_procedure);
    }

    void TearDown() override
    {
        D3DX11CloseShaderWatch(m_watch);
        m_window->Destroy();
        std::filesystem::current_path(m_previous);
    }

    // Starts watching the files as they are: any change from now on counts.
    void Watch()
    {
        m_watch = D3DX11WatchShaderFilesW(m_window->Handle(), kChanged, kFiles, 3);
        ASSERT_NE(m_watch, nullptr);
    }

    // Pumps the thread's messages until the watch has posted `count` in all.
    bool WaitForMessages(int count)
    {
        QDeadlineTimer deadline(kMessageTimeoutMs);
        MSG msg;
        while (m_procedure.count < count && !deadline.hasExpired()) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return m_procedure.count >= count;
    }

    // Stops the watch, which ends its compiles, and takes the messages it
    // posted: how many there were in all.
    int FinalCount()
    {
        D3DX11CloseShaderWatch(m_watch);
        m_watch = nullptr;
        MSG msg;
        QCoreApplication::processEvents();
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        return m_procedure.count;
    }

    QTemporaryDir m_folder;
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
    CountingProcedure m_procedure;
    win32::LayerWindow* m_window = nullptr;
    HANDLE m_watch = nullptr;
};

TEST_F(ShaderWatch, RefusesWhatItCannotWatch)
{
    EXPECT_EQ(D3DX11WatchShaderFilesW(nullptr, kChanged, kFiles, 3), nullptr);
    EXPECT_EQ(D3DX11WatchShaderFilesW(m_window->Handle(), 0, kFiles, 3), nullptr);
    EXPECT_EQ(D3DX11WatchShaderFilesW(m_window->Handle(), kChanged, nullptr, 3), nullptr);
    EXPECT_EQ(D3DX11WatchShaderFilesW(m_window->Handle(), kChanged, kFiles, 0), nullptr);
    EXPECT_FALSE(D3DX11CloseShaderWatch(nullptr));
    setenv("KINETROPE_WATCH_SHADERS", "0", 1);
    EXPECT_EQ(D3DX11WatchShaderFilesW(m_window->Handle(), kChanged, kFiles, 3), nullptr);
    unsetenv("KINETROPE_WATCH_SHADERS");
}

// Saves in place and by rename, a burst of saves, and a file deleted and
// made again: each posts once, and the compiles then answer the file as it
// is now.
TEST_F(ShaderWatch, EachSaveOrBurstPostsOnceAndCompilesAnswerTheNewFile)
{
    Watch();
    const std::filesystem::path pixel = m_path / "PixelShader.hlsl";
    struct Step {
        const char* name;
        void (*save)(const std::filesystem::path&);
    };
    const Step steps[] = {
        {"in place", [](const std::filesystem::path& p) { WriteText(p, PixelShader("1.0f, 0.0f, 1.0f")); }},
        {"by rename", [](const std::filesystem::path& p) { ReplaceText(p, PixelShader("0.0f, 1.0f, 1.0f")); }},
        {"a burst of twenty saves",
         [](const std::filesystem::path& p) {
             for (int i = 0; i < 20; ++i)
                 (i % 2 ? ReplaceText : WriteText)(p, PixelShader(i == 19 ? "0.5f, 0.5f, 0.5f" : "0.0f, 0.0f, 1.0f"));
         }},
        {"deleted and made again",
         [](const std::filesystem::path& p) {
             std::filesystem::remove(p);
             WriteText(p, PixelShader("1.0f, 1.0f, 1.0f"));
         }},
    };
    int expected = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.save(pixel);
        ++expected;
        ASSERT_TRUE(WaitForMessages(expected)) << "no message after the save";
        const Compiled answered = Compile(kFiles[1]);
        ASSERT_EQ(answered.result, S_OK) << answered.messages;
        // The same file compiled anew elsewhere gives the same bytecode.
        const std::filesystem::path copy = m_path / "Copy.hlsl";
        std::filesystem::copy_file(pixel, copy, std::filesystem::copy_options::overwrite_existing);
        const Compiled fresh = Compile({L"Copy.hlsl", "PS", "ps_4_0"});
        EXPECT_EQ(answered.bytecode, fresh.bytecode);
    }
    EXPECT_EQ(FinalCount(), expected);
}

// A save that leaves every outcome as it was posts nothing: the next real
// change is the next message.
TEST_F(ShaderWatch, ASaveThatChangesNoOutcomePostsNothing)
{
    Watch();
    const std::filesystem::path pixel = m_path / "PixelShader.hlsl";
    WriteText(pixel, PixelShader("1.0f, 0.0f, 0.0f"));
    ASSERT_TRUE(WaitForMessages(1));
    const std::string text = ReadText(pixel);
    ReplaceText(pixel, text);
    WriteText(m_path / "Notes.txt", "not a shader");
    WriteText(pixel, text + "\n// a comment\n");
    WriteText(m_path / "Geometry_Shader.hlsl", ReadText(m_path / "Geometry_Shader.hlsl"));
    WriteText(pixel, PixelShader("0.0f, 1.0f, 0.0f"));
    ASSERT_TRUE(WaitForMessages(2));
    EXPECT_EQ(FinalCount(), 2);
}

// What can be put in place of a shader file: each posts, and the compile
// fails with a message naming the file and what is wrong, without blocking.
TEST_F(ShaderWatch, WhatIsNotAShaderFileFailsWithItsReason)
{
    Watch();
    const std::filesystem::path pixel = m_path / "PixelShader.hlsl";
    const std::string good = ReadText(pixel);
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
        const char* reason;
    };
    const Case cases[] = {
        {"half written", [](const std::filesystem::path& p) { WriteText(p, PixelShader("1.0f, 0.0f").substr(0, 90)); },
         "PixelShader.hlsl"},
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "FIFO"},
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, "a folder"},
        {"a huge file",
         [](const std::filesystem::path& p) {
             WriteText(p, "");
             std::filesystem::resize_file(p, 64ll * 1024 * 1024);
         },
         "too large"},
        {"missing", [](const std::filesystem::path&) {}, "not found"},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(pixel);
        c.make(pixel);
        ASSERT_TRUE(WaitForMessages(++expected));
        const Compiled failed = Compile(kFiles[1]);
        EXPECT_LT(failed.result, 0);
        EXPECT_TRUE(failed.bytecode.empty());
        EXPECT_NE(failed.messages.find("PixelShader.hlsl"), std::string::npos) << failed.messages;
        EXPECT_NE(failed.messages.find(c.reason), std::string::npos) << failed.messages;
        // The good file back: the watch recovers.
        std::filesystem::remove_all(pixel);
        WriteText(pixel, good);
        ASSERT_TRUE(WaitForMessages(++expected));
        EXPECT_EQ(Compile(kFiles[1]).result, S_OK);
    }
}

// A stage that reads what the stage before it does not write fails as a
// compile of its file, with a message naming both.
TEST_F(ShaderWatch, StagesThatDoNotLinkFailTheLaterStage)
{
    Watch();
    WriteText(m_path / "PixelShader.hlsl",
              "struct PixelIn { float4 position : SV_Position; float3 color : COLOR; float2 uv : TEXCOORD0; };\n"
              "float4 PS(PixelIn input) : SV_Target { return float4(input.color, input.uv.x); }\n");
    ASSERT_TRUE(WaitForMessages(1));
    const Compiled pixel = Compile(kFiles[1]);
    EXPECT_LT(pixel.result, 0);
    EXPECT_NE(pixel.messages.find("TEXCOORD"), std::string::npos) << pixel.messages;
    EXPECT_NE(pixel.messages.find("Geometry_Shader.hlsl"), std::string::npos) << pixel.messages;
    EXPECT_EQ(Compile(kFiles[0]).result, S_OK);
    EXPECT_EQ(Compile(kFiles[2]).result, S_OK);
}

// A file changed after the watch compiled it is read again: the compile
// answers the file as it is, not the result prepared for the old one.
TEST_F(ShaderWatch, AFileChangedSinceItWasPreparedIsCompiledAnew)
{
    Watch();
    const std::filesystem::path pixel = m_path / "PixelShader.hlsl";
    WriteText(pixel, PixelShader("1.0f, 0.0f, 1.0f"));
    ASSERT_TRUE(WaitForMessages(1));
    WriteText(pixel, "float4 PS() : SV_Target { return oops; }\n");
    const Compiled now = Compile(kFiles[1]);
    EXPECT_LT(now.result, 0);
    EXPECT_NE(now.messages.find("oops"), std::string::npos) << now.messages;
}

// A file that appears in the working folder where none was is watched for,
// and is used.
TEST_F(ShaderWatch, AFileAppearingInTheWorkingFolderIsUsed)
{
    const std::filesystem::path pixel = m_path / "PixelShader.hlsl";
    const std::string good = ReadText(pixel);
    std::filesystem::remove(pixel);
    m_watch = D3DX11WatchShaderFilesW(m_window->Handle(), kChanged, kFiles, 3);
    ASSERT_NE(m_watch, nullptr);
    EXPECT_LT(Compile(kFiles[1]).result, 0);
    WriteText(pixel, good);
    ASSERT_TRUE(WaitForMessages(1));
    EXPECT_EQ(Compile(kFiles[1]).result, S_OK);
}

} // namespace
