// Shaders that drive glslang into a stack overflow, an endless expansion or
// unbounded memory: each fails as an ordinary compile error of its file, and
// the compiler serves the next request as before, from any thread.

#include "platform/d3d11/tests/D3DFixture.h"
#include "platform/d3dx11/D3DX11.h"
#include "platform/d3dx11/ShaderCompilerProcess.h"
#include "platform/d3dx11/tests/HostileShaders.h"

#include <array>
#include <thread>

namespace d3d11test {
namespace {

const char* kPixel = "float4 PS() : SV_Target { return float4(1, 1, 0, 1); }\n";

struct HostileCase {
    const char* name;
    std::string (*source)();
    std::vector<std::string> causes;  // one of them is named after the message
};

class HostileShader : public ::testing::TestWithParam<HostileCase> {};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::string ErrorText(ID3D10Blob* errors)
{
    return errors ? std::string(static_cast<const char*>(errors->GetBufferPointer())) : std::string();
}

TEST_P(HostileShader, FailsAsACompileErrorOfItsFileAndTheNextCompiles)
{
    const HostileCase& c = GetParam();
    const TempShaderFile file(std::string("hostile_") + c.name + ".hlsl", c.source());
    ID3D10Blob* code = nullptr;
    ID3D10Blob* errors = nullptr;
    HRESULT reported = S_OK;
    const HRESULT result = D3DX11CompileFromFileW(file.WidePath().c_str(), nullptr, nullptr, "PS", "ps_4_0", 0, 0,
                                                  nullptr, &code, &errors, &reported);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(reported, E_FAIL);
    EXPECT_EQ(code, nullptr);
    const std::string message = ErrorText(errors);
    EXPECT_EQ(message.rfind(file.Path() + hostile::kStopped, 0), 0u) << message;
    bool causeNamed = false;
    for (const std::string& cause : c.causes)
        causeNamed = causeNamed || message.find(cause) != std::string::npos;
    EXPECT_TRUE(causeNamed) << message;
    SafeRelease(code);
    SafeRelease(errors);

    const TempShaderFile good("after_hostile.hlsl", kPixel);
    code = Compile(good.WidePath(), "PS", "ps_4_0");
    EXPECT_NE(code, nullptr);
    SafeRelease(code);
    EXPECT_EQ(D3D11LiveObjectCount(), 0u);
}

// A crash shows as the signal, or, in a sanitizer build, as the exit code
// of the sanitizer's report. Which bound ends the others depends on how
// busy the machine is (and, in a sanitizer build, on the memory it keeps
// back after every release); ShaderCompilerBounds below shows each bound
// alone.
const std::vector<std::string> kAnyBound = {"processor time", "still at work", "MiB of memory"};
const HostileCase kHostileCases[] = {
    {"NestedExpressions", hostile::NestedExpressions, {"it crashed", "it ended with exit code"}},
    {"ExponentialMacros", hostile::ExponentialMacros, kAnyBound},
    {"ExpressionBeyondMemory", hostile::ExpressionBeyondMemory, kAnyBound},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileShader, ::testing::ValuesIn(kHostileCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Each bound ends the compiler by itself, the others set far out of reach.
TEST(ShaderCompilerBounds, EachEndsTheCompilerWithItsCause)
{
    using Limits = d3d11::ShaderCompilerProcess::Limits;
    const auto far = std::chrono::minutes(5);
    const struct {
        const char* name;
        Limits limits;
        std::string (*source)();
        const char* cause;
    } cases[] = {
        {"memory", {160u << 20, 300, far}, hostile::ExpressionBeyondMemory, "more than 160 MiB of memory"},
        {"processor time", {std::size_t{1} << 40, 1, far}, hostile::ExponentialMacros, "used up its processor time"},
        // The clock also bounds the good compile that follows, which a
        // sanitizer build on a busy machine may stretch past a second.
        {"clock", {std::size_t{1} << 40, 300, std::chrono::seconds(5)}, hostile::ExponentialMacros,
         "still at work after 5 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d3d11::ShaderCompilerProcess compiler(c.limits);
        const d3d11::HlslCompilation stopped = compiler.Compile(c.source(), "bounded.hlsl", "PS", "ps_4_0", "");
        EXPECT_EQ(stopped.result, E_FAIL);
        EXPECT_TRUE(stopped.spirv.empty());
        EXPECT_EQ(stopped.messages.rfind(std::string("bounded.hlsl") + hostile::kStopped, 0), 0u) << stopped.messages;
        EXPECT_NE(stopped.messages.find(c.cause), std::string::npos) << stopped.messages;
        const d3d11::HlslCompilation next = compiler.Compile(kPixel, "next.hlsl", "PS", "ps_4_0", "");
        EXPECT_EQ(next.result, S_OK) << next.messages;
        EXPECT_FALSE(next.spirv.empty());
    }
}

// Threads compiling at once, among them one whose shader crashes the
// compiler: each gets the answer for its own file.
TEST(ShaderCompilerThreads, EachGetsItsOwnAnswer)
{
    const TempShaderFile good("threads_good.hlsl", kPixel);
    const TempShaderFile broken("threads_broken.hlsl", "float4 PS() : SV_Target { return colour; }\n");
    const TempShaderFile nested("threads_nested.hlsl", hostile::NestedExpressions());
    const std::array<const TempShaderFile*, 3> files{&good, &broken, &nested};
    const std::array<HRESULT, 3> expected{S_OK, E_FAIL, E_FAIL};
    constexpr int kThreads = 6;
    std::array<HRESULT, kThreads> results{};
    std::array<std::string, kThreads> messages;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ID3D10Blob* code = nullptr;
            ID3D10Blob* errors = nullptr;
            results[i] = D3DX11CompileFromFileW(files[i % 3]->WidePath().c_str(), nullptr, nullptr, "PS", "ps_4_0",
                                                0, 0, nullptr, &code, &errors, nullptr);
            messages[i] = ErrorText(errors);
            if (SUCCEEDED(results[i]) != (code != nullptr))
                results[i] = S_FALSE;
            SafeRelease(code);
            SafeRelease(errors);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(files[i % 3]->Path());
        EXPECT_EQ(results[i], expected[i % 3]) << messages[i];
        if (i % 3 == 1) {
            EXPECT_NE(messages[i].find(broken.Path() + ":1"), std::string::npos) << messages[i];
        } else if (i % 3 == 2) {
            EXPECT_EQ(messages[i].rfind(nested.Path() + hostile::kStopped, 0), 0u) << messages[i];
        }
    }
    EXPECT_EQ(D3D11LiveObjectCount(), 0u);
}

} // namespace
} // namespace d3d11test
