// The pre-pass's reading of small shaders, one per way a stage can end: the
// capture variant the layer makes of each is a valid Vulkan module (checked
// by the SPIR-V validator), a shader whose points can be wider than the
// margin gets none (the compiler makes no point size: assembled modules
// stand for another maker's), and a geometry shader's most captured vertices per
// input primitive follow its output topology and vertex count.

#include "platform/d3d11/tests/D3DFixture.h"
#include "platform/d3d11/vk/PositionCapture.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstring>
#include <ostream>
#include <vector>

namespace d3d11test {
namespace {

// One row of the table: a shader, how to build it and the answers expected for it. The name also
// becomes the gtest case name and part of a file name, so it must be unique and hold only letters,
// digits or underscores.
struct Module {
    const char* name;
    const char* profile; // null for SPIR-V assembly
    const char* source;  // HLSL with entry point "Main", or SPIR-V assembly
    bool captured;      // whether the layer can follow it
    // The expected result of GeometryVerticesPerInput, 0 for vertex shaders. Strips count as
    // separate primitives: with n as maxvertexcount, points give n, a line strip 2 * (n - 1) and a
    // triangle strip 3 * (n - 2), so 5 gives 8 for lines and 6 gives 12 for triangles.
    std::uint32_t perInput;
};

// gtest finds this by argument-dependent lookup and prints the name in a failure instead of the
// struct's raw bytes.
void PrintTo(const Module& m, std::ostream* os) { *os << m.name; }

// Copies the bytecode as 32-bit words, the unit SPIR-V is made of. The copy lets the caller
// release the blob straight away.
std::vector<std::uint32_t> Words(ID3D10Blob* blob)
{
    const auto* words = static_cast<const std::uint32_t*>(blob->GetBufferPointer());
    return std::vector<std::uint32_t>(words, words + blob->GetBufferSize() / 4);
}

// The validator's complaint about module, or "" when it is valid for Vulkan 1.3.
std::string Validate(const std::vector<std::uint32_t>& module)
{
    QTemporaryFile file;
    if (!file.open())
        return "no temporary file";
    file.write(reinterpret_cast<const char*>(module.data()), static_cast<qint64>(module.size() * 4));
    // Closing flushes the buffered bytes before another process opens the file by name. The file
    // itself stays on disk until the object is destroyed.
    file.close();
    QProcess validator;
    validator.start(QStringLiteral("spirv-val"), {QStringLiteral("--target-env"), QStringLiteral("vulkan1.3"),
                                                   file.fileName()});
    // The limit is in milliseconds. The wait also fails when the program could not be started, so
    // a missing tool gives a message and not the empty string that means valid.
    if (!validator.waitForFinished(60000))
        return "spirv-val did not run: " + validator.errorString().toStdString();
    // A crashed process has no meaningful exit code, so the exit status is tested first.
    if (validator.exitStatus() != QProcess::NormalExit || validator.exitCode() != 0)
        return validator.readAllStandardError().toStdString() + validator.readAllStandardOutput().toStdString();
    return {};
}

// The module spirv-as makes of assembly; empty when it makes none.
std::vector<std::uint32_t> Assemble(const char* assembly)
{
    QTemporaryFile text;
    QTemporaryFile binary;
    // Opening is what creates the file and gives it a name, so binary is opened too: spirv-as
    // needs its path for the output.
    if (!text.open() || !binary.open())
        return {};
    text.write(assembly);
    text.close();
    QProcess assembler;
    assembler.start(QStringLiteral("spirv-as"), {QStringLiteral("--target-env"), QStringLiteral("vulkan1.3"),
                                                 QStringLiteral("-o"), binary.fileName(), text.fileName()});
    if (!assembler.waitForFinished(60000) || assembler.exitCode() != 0) {
        // This records the assembler's message without leaving the test; the empty result then
        // stops the test body at its own assertion.
        ADD_FAILURE() << assembler.readAllStandardError().toStdString();
        return {};
    }
    // Nothing has been read or written through this handle, so it still stands at the start of
    // what the assembler wrote.
    const QByteArray bytes = binary.readAll();
    std::vector<std::uint32_t> words(static_cast<std::size_t>(bytes.size()) / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

class CaptureVariantTable : public ::testing::TestWithParam<Module> {};

TEST_P(CaptureVariantTable, IsValidAndCountsWhatTheStageCanMake)
{
    // Without spirv-val the test fails; it is not skipped.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("spirv-val")).isEmpty())
        << "spirv-val (spirv-tools) is not installed";
    const Module& module = GetParam();
    std::vector<std::uint32_t> words;
    if (module.profile) {
        // The file is needed only while Compile reads it, and is deleted at the end of this
        // branch.
        TempShaderFile file(std::string("capture_") + module.name + ".hlsl", module.source);
        ID3D10Blob* code = Compile(file.WidePath(), "Main", module.profile);
        ASSERT_NE(code, nullptr);
        words = Words(code);
        SafeRelease(code);
    } else {
        words = Assemble(module.source);
        ASSERT_FALSE(words.empty());
    }
    // The input is validated first, so that a later complaint about the variant points at the
    // rewriting and not at the shader.
    ASSERT_EQ(Validate(words), "") << "the compiler's own module";

    const std::vector<std::uint32_t> variant = d3d11::vk::CaptureVariant(words.data(), words.size());
    // An empty variant means the shader cannot be followed. The comparison works both ways: a row
    // with captured false fails if a variant does appear.
    EXPECT_EQ(!variant.empty(), module.captured);
    if (!variant.empty()) {
        EXPECT_EQ(Validate(variant), "");
    }
    // The count is taken from the unchanged module, so it is checked even when there is no
    // variant.
    EXPECT_EQ(d3d11::vk::GeometryVerticesPerInput(words.data(), words.size()), module.perInput);
}

// The expected counts are upper bounds from the declarations, not from what the body appends.
// GeometryTriangleStrip restarts after three vertices and makes two triangles, yet expects 12, as
// if its six vertices were one strip. GeometryTooFewForATriangle is the lower edge: two vertices
// complete no triangle, so 0. Point size matters only as an output: VertexPointSize writes 9 and
// gets no variant, while GeometryReadsAnInputSize merely reads a size and gets one.
const Module kModules[] = {
    {"VertexPosition", "vs_4_0", R"(
float4 Main(float3 position : POSITION) : SV_Position { return float4(position, 1.0f); }
)",
     true, 0},
    {"VertexPositionInStruct", "vs_4_0", R"(
struct Out { float3 color : COLOR; float4 position : SV_Position; };
Out Main(float3 position : POSITION) { Out o; o.color = position; o.position = float4(position, 1.0f); return o; }
)",
     true, 0},
    // The compiler has no point size; a module of another maker can.
    {"VertexPointSize", nullptr, R"(
               OpCapability Shader
               OpMemoryModel Logical GLSL450
               OpEntryPoint Vertex %main "main" %position %size
               OpDecorate %position BuiltIn Position
               OpDecorate %size BuiltIn PointSize
       %void = OpTypeVoid
   %function = OpTypeFunction %void
      %float = OpTypeFloat 32
     %float4 = OpTypeVector %float 4
  %outFloat4 = OpTypePointer Output %float4
   %outFloat = OpTypePointer Output %float
   %position = OpVariable %outFloat4 Output
       %size = OpVariable %outFloat Output
        %one = OpConstant %float 1
       %nine = OpConstant %float 9
     %corner = OpConstantComposite %float4 %one %one %one %one
       %main = OpFunction %void None %function
      %entry = OpLabel
               OpStore %position %corner
               OpStore %size %nine
               OpReturn
               OpFunctionEnd
)",
     false, 0},
    {"VertexPositionOnly", nullptr, R"(
               OpCapability Shader
               OpMemoryModel Logical GLSL450
               OpEntryPoint Vertex %main "main" %position
               OpDecorate %position BuiltIn Position
       %void = OpTypeVoid
   %function = OpTypeFunction %void
      %float = OpTypeFloat 32
     %float4 = OpTypeVector %float 4
  %outFloat4 = OpTypePointer Output %float4
   %position = OpVariable %outFloat4 Output
        %one = OpConstant %float 1
     %corner = OpConstantComposite %float4 %one %one %one %one
       %main = OpFunction %void None %function
      %entry = OpLabel
               OpStore %position %corner
               OpReturn
               OpFunctionEnd
)",
     true, 0},
    {"GeometryPoints", "gs_4_0", R"(
struct V { float4 position : SV_Position; };
[maxvertexcount(4)]
void Main(point V input[1], inout PointStream<V> stream) { for (int i = 0; i < 4; ++i) stream.Append(input[0]); }
)",
     true, 4},
    {"GeometryLineStrip", "gs_4_0", R"(
struct V { float4 position : SV_Position; };
[maxvertexcount(5)]
void Main(line V input[2], inout LineStream<V> stream) { stream.Append(input[0]); stream.Append(input[1]); }
)",
     true, 8},
    {"GeometryTriangleStrip", "gs_4_0", R"(
struct V { float4 position : SV_Position; float3 color : COLOR; };
[maxvertexcount(6)]
void Main(triangle V input[3], inout TriangleStream<V> stream)
{
    for (int i = 0; i < 3; ++i) stream.Append(input[i]);
    stream.RestartStrip();
    for (int j = 0; j < 3; ++j) stream.Append(input[2 - j]);
}
)",
     true, 12},
    {"GeometryReadsItsInputPosition", "gs_4_0", R"(
struct V { float4 position : SV_Position; float3 color : COLOR; };
[maxvertexcount(3)]
void Main(triangle V input[3], inout TriangleStream<V> stream)
{
    for (int i = 0; i < 3; ++i) { V v = input[i]; v.position.x += 0.1f; stream.Append(v); }
}
)",
     true, 3},
    {"GeometryReadsAnInputSize", "gs_4_0", R"(
struct In { float4 position : SV_Position; float size : PSIZE; };
struct Out { float4 position : SV_Position; };
[maxvertexcount(1)]
void Main(point In input[1], inout PointStream<Out> stream)
{
    Out o;
    o.position = input[0].position * input[0].size;
    stream.Append(o);
}
)",
     true, 1},
    {"GeometryTooFewForATriangle", "gs_4_0", R"(
struct V { float4 position : SV_Position; };
[maxvertexcount(2)]
void Main(triangle V input[3], inout TriangleStream<V> stream) { stream.Append(input[0]); stream.Append(input[1]); }
)",
     true, 0},
};

// Cases are named after their rows, so one can be picked with a gtest filter ending in, say,
// /GeometryPoints, where the default would be a running index.
INSTANTIATE_TEST_SUITE_P(Modules, CaptureVariantTable, ::testing::ValuesIn(kModules),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace d3d11test
