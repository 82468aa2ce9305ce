// The shader compiler: bytecode for the three profiles, and for each kind of
// failure a negative result with a message that says where and why.

#include "platform/d3d11/tests/D3DFixture.h"
#include "platform/d3dx11/D3DX11.h"

#include <optional>

namespace d3d11test {
namespace {

// One row of the table that drives ResultAndMessages: the source is written to a file of its own,
// compiled with this entry and profile, and the outcome held against the last two fields.
// messageHas is read only when expected is a failure.
struct CompileCase {
    const char* name;
    std::optional<std::string> source; // none: the file does not exist
    const char* entry;
    const char* profile;
    HRESULT expected;
    std::vector<std::string> messageHas; // parts the error message must hold
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a failing case instead
// of the struct's raw bytes.
void PrintTo(const CompileCase& c, std::ostream* os) { *os << c.name; }

class ShaderCompiler : public ::testing::TestWithParam<CompileCase> {};

TEST_P(ShaderCompiler, ResultAndMessages)
{
    const CompileCase& c = GetParam();
    const std::string fileName = std::string("compile_") + c.name + ".hlsl";
    // Declared out here so that the file object outlives the compile and its path can still be put
    // into the expected messages.
    std::optional<TempShaderFile> file;
    std::wstring path;
    if (c.source) {
        file.emplace(fileName, *c.source);
        path = file->WidePath();
    } else {
        path = L"no_such_shader_file.hlsl";
    }
    // Neither pointer starts as null, so the checks and releases below hold only if the call sets
    // both outputs, whether it succeeds or fails.
    ID3D10Blob* code = reinterpret_cast<ID3D10Blob*>(0x1);
    ID3D10Blob* errors = reinterpret_cast<ID3D10Blob*>(0x1);
    // No case expects S_FALSE, so a result that was never written through the last argument fails
    // the comparison with the returned one.
    HRESULT reported = S_FALSE;
    const HRESULT result = D3DX11CompileFromFileW(path.c_str(), nullptr, nullptr, c.entry, c.profile, 0, 0, nullptr,
                                                  &code, &errors, &reported);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(reported, result);
    if (SUCCEEDED(c.expected)) {
        ASSERT_NE(code, nullptr);
        // A SPIR-V module opens with a header of five 32-bit words, 20 bytes, and is a whole
        // number of words long.
        ASSERT_GE(code->GetBufferSize(), 20u);
        EXPECT_EQ(code->GetBufferSize() % 4, 0u);
        EXPECT_EQ(static_cast<const std::uint32_t*>(code->GetBufferPointer())[0], 0x07230203u) << "SPIR-V magic";
    } else {
        EXPECT_EQ(code, nullptr);
        ASSERT_NE(errors, nullptr);
        const std::string message(static_cast<const char*>(errors->GetBufferPointer()));
        for (const std::string& part : c.messageHas) {
            std::string expectedPart = part;
            // Only a leading $FILE is replaced, five characters long: "$FILE:3" becomes the path
            // followed by ":3", which also pins the line number.
            if (expectedPart.rfind("$FILE", 0) == 0)
                expectedPart.replace(0, 5, file ? file->Path() : "no_such_shader_file.hlsl");
            EXPECT_NE(message.find(expectedPart), std::string::npos)
                << "message lacks \"" << expectedPart << "\": " << message;
        }
    }
    SafeRelease(code);
    SafeRelease(errors);
    EXPECT_EQ(D3D11LiveObjectCount(), 0u);
}

const char* kPixel = "float4 PS() : SV_Target { return float4(1, 1, 0, 1); }\n";
const char* kVertex = "float4 VS(float3 p : POSITION) : SV_Position { return float4(p, 1); }\n";

// Each name ends up in both a file name and a GoogleTest test name, so it must be unique and hold
// only letters, digits and underscores. 0x80070002 is the HRESULT form of the Win32 error for a
// file not found; the cast is needed because HRESULT is signed.
const CompileCase kCompileCases[] = {
    {"Pixel", kPixel, "PS", "ps_4_0", S_OK, {}},
    {"Vertex", kVertex, "VS", "vs_4_0", S_OK, {}},
    {"MissingFile", std::nullopt, "PS", "ps_4_0", static_cast<HRESULT>(0x80070002), {"$FILE", "not found"}},
    // The error is on line 3 of the file.
    {"SyntaxError", std::string("// a pixel shader\nfloat4 PS() : SV_Target\n{ return float4(1, 1, 0, 1) }\n"), "PS",
     "ps_4_0", E_FAIL, {"$FILE:3", "ERROR"}},
    {"UndeclaredName", std::string("float4 PS() : SV_Target\n{\n    return colour;\n}\n"), "PS", "ps_4_0", E_FAIL,
     {"$FILE:3", "colour"}},
    {"UnknownProfile", kPixel, "PS", "ps_5_0", E_INVALIDARG, {"ps_5_0"}},
    {"MissingEntryPoint", kPixel, "Main", "ps_4_0", E_FAIL, {"$FILE", "'Main'"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ShaderCompiler, ::testing::ValuesIn(kCompileCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The program's own shaders compile for their stages.
TEST(ProgramShaders, CompileForTheirProfiles)
{
    const struct {
        const wchar_t* file;
        const char* entry;
        const char* profile;
    } shaders[] = {{L"VertexShader.hlsl", "VS", "vs_4_0"},
                   {L"Geometry_Shader.hlsl", "Geometry_Shader", "gs_4_0"},
                   {L"PixelShader.hlsl", "PS", "ps_4_0"}};
    for (const auto& shader : shaders) {
        ID3D10Blob* code = Compile(shader.file, shader.entry, shader.profile);
        EXPECT_NE(code, nullptr);
        SafeRelease(code);
    }
}

} // namespace
} // namespace d3d11test
