// The pre-pass's shader variant and the screen bounds it yields: the
// program's real shaders as the compiler makes them, and clip positions
// placed through Direct3D viewports.
#include "platform/d3d11/tests/D3DFixture.h"
#include "platform/d3d11/vk/PositionCapture.h"

#include <glslang/SPIRV/spirv.hpp>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace d3d11::vk {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of PixelRect. Without it a failed comparison would not show the four edges in this form.
void PrintTo(const PixelRect& rect, std::ostream* out)
{
    *out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}

} // namespace d3d11::vk

namespace {

using d3d11::vk::PixelRect;
using d3d11::vk::ScreenViewport;

// The words are copied out, so the caller may release the blob as soon as this returns.
std::vector<std::uint32_t> Words(ID3D10Blob* blob)
{
    const auto* words = static_cast<const std::uint32_t*>(blob->GetBufferPointer());
    return std::vector<std::uint32_t>(words, words + blob->GetBufferSize() / 4);
}

// The instructions of a module with this opcode, as operand lists.
std::vector<std::vector<std::uint32_t>> Find(const std::vector<std::uint32_t>& module, spv::Op op)
{
    std::vector<std::vector<std::uint32_t>> found;
    // A SPIR-V module opens with a five-word header, so the first instruction starts at word 5.
    // The upper half of an instruction's first word is its length in words, that word included,
    // and the lower half is its opcode.
    for (std::size_t at = 5; at < module.size();) {
        const std::uint32_t length = module[at] >> spv::WordCountShift;
        // A length of zero would keep the walk on the same word for ever.
        if (length == 0)
            break;
        // The first word is left out, so operand 0 is the word after it: for OpDecorate the target
        // id, then the decoration, then its value.
        if ((module[at] & spv::OpCodeMask) == op)
            found.emplace_back(module.begin() + static_cast<std::ptrdiff_t>(at + 1),
                               module.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    return found;
}

TEST(PositionCapture, TheGeometryShaderCapturesItsClipPosition)
{
    ID3D10Blob* blob = d3d11test::Compile(L"Geometry_Shader.hlsl", "Geometry_Shader", "gs_4_0");
    ASSERT_NE(blob, nullptr);
    const std::vector<std::uint32_t> original = Words(blob);
    blob->Release();

    const std::vector<std::uint32_t> variant = d3d11::vk::CaptureVariant(original.data(), original.size());
    ASSERT_FALSE(variant.empty());
    // The variant grows by 17 words: a capability takes 2, an execution mode 3, and each of three
    // decorations with one value takes 4.
    EXPECT_EQ(variant.size(), original.size() + 2 + 3 + 3 * 4);

    bool capability = false;
    for (const auto& operands : Find(variant, spv::OpCapability))
        capability = capability || operands[0] == spv::CapabilityTransformFeedback;
    EXPECT_TRUE(capability);
    bool mode = false;
    // Operand 0 is the entry point's id; the mode follows it.
    for (const auto& operands : Find(variant, spv::OpExecutionMode))
        mode = mode || operands[1] == spv::ExecutionModeXfb;
    EXPECT_TRUE(mode);

    // Two passes are needed, because the id that carries the position must be known before its
    // other decorations can be picked out. Zero is not a valid SPIR-V id, so it can stand for "not
    // found".
    std::uint32_t position = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> captured; // decoration, value
    const auto decorations = Find(variant, spv::OpDecorate);
    // Operand 2 is read only once operand 1 is known to be BuiltIn, since some decorations carry
    // no value and have just two operands.
    for (const auto& operands : decorations)
        if (operands[1] == spv::DecorationBuiltIn && operands[2] == spv::BuiltInPosition)
            position = operands[0];
    ASSERT_NE(position, 0u);
    for (const auto& operands : decorations)
        if (operands[0] == position && operands[1] != spv::DecorationBuiltIn)
            captured.emplace_back(operands[1], operands[2]);
    // The comparison includes the order of the decorations. The stride of 16 bytes is one clip
    // position of four 32-bit floats.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {spv::DecorationXfbBuffer, 0u}, {spv::DecorationXfbStride, 16u}, {spv::DecorationOffset, 0u}};
    EXPECT_EQ(captured, expected);

    // A strip of at most four vertices is two triangles, written as six.
    EXPECT_EQ(d3d11::vk::GeometryVerticesPerInput(original.data(), original.size()), 6u);
}

TEST(PositionCapture, AStageWithoutAClipPositionCannotBeFollowed)
{
    ID3D10Blob* blob = d3d11test::Compile(L"VertexShader.hlsl", "VS", "vs_4_0");
    ASSERT_NE(blob, nullptr);
    const std::vector<std::uint32_t> vertex = Words(blob);
    blob->Release();
    EXPECT_TRUE(d3d11::vk::CaptureVariant(vertex.data(), vertex.size()).empty());
    EXPECT_EQ(d3d11::vk::GeometryVerticesPerInput(vertex.data(), vertex.size()), 0u);

    // A five-word header followed by one instruction that claims 0xffff words where a single one
    // is left. The walk has to notice this and give up instead of following the length past the
    // end.
    const std::vector<std::uint32_t> garbage = {spv::MagicNumber, 0x10000, 0, 100, 0, 0xffff0000u};
    EXPECT_TRUE(d3d11::vk::CaptureVariant(garbage.data(), garbage.size()).empty());
    EXPECT_TRUE(d3d11::vk::CaptureVariant(nullptr, 0).empty());
}

TEST(PositionCapture, ClipPositionsBoundThePixelsTheyCanCover)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const ScreenViewport screen{0.0f, 0.0f, 800.0f, 600.0f};
    struct Row {
        const char* name;
        std::vector<float> positions;
        ScreenViewport viewport;
        bool placed;
        PixelRect bounds;
    };
    // Each position is divided by w, mapped to the viewport, and widened by 2 pixels to the left
    // and top and 3 to the right and bottom. For example, x = -0.5 and 0.5 on the 800 wide screen
    // land on 200 and 600, giving 198 to 603. In the far row the pixel is held at 1073741824
    // before the margin is added. A single vertex with w at or below zero refuses the whole list,
    // even next to a good one.
    const Row rows[] = {
        {"the centre", {0, 0, 0.5f, 1}, screen, true, {398, 298, 403, 303}},
        // Clip y points up; the screen's y points down.
        {"top left corner", {-1, 1, 0, 1}, screen, true, {-2, -2, 3, 3}},
        {"a triangle", {-0.5f, 0.5f, 0, 1, 0.5f, 0.5f, 0, 1, 0, -0.5f, 0, 1}, screen, true, {198, 148, 603, 453}},
        {"w divides", {1, 1, 0, 2}, screen, true, {598, 148, 603, 153}},
        {"a viewport elsewhere", {-1, -1, 0, 1}, ScreenViewport{100, 50, 200, 100}, true, {98, 148, 103, 153}},
        {"far beyond the target", {1e9f, -1e9f, 0, 1}, screen, true, {1073741822, 1073741822, 1073741827,
                                                                     1073741827}},
        {"behind the eye", {0, 0, 0, 1, 0, 0, 0, -1}, screen, false, {}},
        {"on the eye", {0, 0, 0, 0}, screen, false, {}},
        {"not a number", {nan, 0, 0, 1}, screen, false, {}},
        {"infinite", {0, inf, 0, 1}, screen, false, {}},
        {"no vertices", {}, screen, true, {}},
    };
    for (const Row& row : rows) {
        // A fresh rectangle for each row, because AddClipPositions extends what it is given.
        PixelRect bounds;
        EXPECT_EQ(d3d11::vk::AddClipPositions(row.positions, row.viewport, bounds), row.placed) << row.name;
        // After a refusal the bounds are not checked, so callers should not rely on their content
        // then.
        if (row.placed) {
            EXPECT_EQ(bounds, row.bounds) << row.name;
        }
    }
}

TEST(PositionCapture, BoundsOfSeveralDrawsUnite)
{
    PixelRect bounds;
    const ScreenViewport screen{0.0f, 0.0f, 100.0f, 100.0f};
    const std::vector<float> left = {-0.5f, 0, 0, 1};
    const std::vector<float> right = {0.5f, 0.5f, 0, 1};
    // This point lands on (25, 50) and the next on (75, 25). With their margins they give (23,
    // 48)-(28, 53) and (73, 23)-(78, 28), whose union is checked below.
    ASSERT_TRUE(d3d11::vk::AddClipPositions(left, screen, bounds));
    ASSERT_TRUE(d3d11::vk::AddClipPositions(right, screen, bounds));
    EXPECT_EQ(bounds, (PixelRect{23, 23, 78, 53}));
    EXPECT_EQ(bounds.Intersected(PixelRect{0, 0, 50, 50}), (PixelRect{23, 23, 50, 50}));
    // The left edge would be 23 and the right edge 2, so a rectangle with crossed edges must count
    // as empty.
    EXPECT_TRUE(bounds.Intersected(PixelRect{0, 0, 2, 2}).Empty());
}

} // namespace
