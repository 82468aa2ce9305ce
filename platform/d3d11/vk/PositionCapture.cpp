/*
 * Works out a pixel rectangle that bounds what a draw can cover, from the clip positions its last
 * stage before rasterisation writes. CaptureVariant patches that stage's SPIR-V so that transform
 * feedback records each position, and GeometryVerticesPerInput gives the most vertices a geometry
 * shader can record for one input primitive. AddClipPositions then projects recorded positions
 * through a viewport and grows a PixelRect by them. The functions share no state, and each has a
 * result that means no answer: an empty module, 0 or false.
 */
#include "platform/d3d11/vk/PositionCapture.h"

#include "platform/d3d11/vk/Spirv.h"

#include <glslang/SPIRV/spirv.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace d3d11::vk {

namespace {

std::uint32_t Word(spv::Op op, std::uint32_t length)
{
    // An instruction's first word holds its length in the high half, counting this word itself,
    // and its opcode in the low half: OpDecorate (71) with length 4 is 0x00040047.
    return (length << spv::WordCountShift) | static_cast<std::uint32_t>(op);
}

} // namespace

std::vector<std::uint32_t> CaptureVariant(const std::uint32_t* words, std::size_t count)
{
    const std::vector<Instruction> instructions = Instructions(words, count);
    if (instructions.empty())
        return {};

    // The one entry point, the output variables and their types, and the
    // variable that holds the position.
    std::uint32_t function = 0;
    int entryPoints = 0;
    // A module's decorations come before the types and variables they concern, so the pass below
    // only gathers ids. They are resolved once it has ended, from variable to pointer type to
    // vector to component.
    std::map<std::uint32_t, std::uint32_t> outputPointers; // variable -> pointer type
    std::map<std::uint32_t, std::uint32_t> pointees;       // output pointer type -> type
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> vectors; // type -> (component, count)
    std::map<std::uint32_t, std::uint32_t> floats;         // type -> width
    std::vector<std::uint32_t> positions;  // variables decorated as the position, inputs too
    std::vector<std::uint32_t> pointSizes;
    bool otherStream = false;
    bool hasCapability = false;
    for (const Instruction& instruction : instructions) {
        const std::uint32_t* operand = instruction.operand;
        switch (instruction.op) {
        case spv::OpCapability:
            hasCapability = hasCapability || operand[0] == spv::CapabilityTransformFeedback;
            break;
        case spv::OpEntryPoint:
            ++entryPoints;
            // Operand 0 is the execution model; the function id after it is what the added
            // execution mode must name.
            function = instruction.operands >= 2 ? operand[1] : 0;
            break;
        case spv::OpVariable:
            if (instruction.operands >= 3 && operand[2] == spv::StorageClassOutput)
                outputPointers[operand[1]] = operand[0];
            break;
        case spv::OpTypePointer:
            if (instruction.operands >= 3 && operand[1] == spv::StorageClassOutput)
                pointees[operand[0]] = operand[2];
            break;
        case spv::OpTypeVector:
            if (instruction.operands >= 3)
                vectors[operand[0]] = {operand[1], operand[2]};
            break;
        case spv::OpTypeFloat:
            if (instruction.operands >= 2)
                floats[operand[0]] = operand[1];
            break;
        case spv::OpDecorate:
            if (instruction.operands >= 3 && operand[1] == spv::DecorationBuiltIn &&
                operand[2] == spv::BuiltInPosition)
                positions.push_back(operand[0]);
            if (instruction.operands >= 3 && operand[1] == spv::DecorationBuiltIn &&
                operand[2] == spv::BuiltInPointSize)
                pointSizes.push_back(operand[0]);
            if (instruction.operands >= 3 && operand[1] == spv::DecorationStream && operand[2] != 0)
                otherStream = true;
            // Offsets of constant-buffer members arrive as OpMemberDecorate, so they do not trip
            // this test.
            if (instruction.operands >= 2 && (operand[1] == spv::DecorationXfbBuffer ||
                                              operand[1] == spv::DecorationOffset))
                otherStream = true; // already captures something: not ours to change
            break;
        case spv::OpMemberDecorate:
            // A position inside an output block is not followed.
            if (instruction.operands >= 4 && operand[2] == spv::DecorationBuiltIn &&
                (operand[3] == spv::BuiltInPosition || operand[3] == spv::BuiltInPointSize))
                return {};
            break;
        default:
            break;
        }
    }
    // A point wider than the margin reaches pixels its position does not
    // bound.
    for (const std::uint32_t pointSize : pointSizes)
        if (outputPointers.count(pointSize))
            return {};
    // A geometry shader's input position is no concern of rasterisation.
    const auto output = std::find_if(positions.begin(), positions.end(),
                                     [&](std::uint32_t id) { return outputPointers.count(id) != 0; });
    // 0 is never a valid SPIR-V id, so it can stand for no position output.
    const std::uint32_t position = output == positions.end() ? 0 : *output;
    if (entryPoints != 1 || !position || otherStream)
        return {};
    const auto pointer = outputPointers.find(position);
    if (pointer == outputPointers.end())
        return {};
    const auto type = pointees.find(pointer->second);
    const auto vector = type == pointees.end() ? vectors.end() : vectors.find(type->second);
    // Only a vector of four 32-bit floats passes, the layout AddClipPositions reads. A component
    // type that is not a float gets width 0 from the map lookup and is refused too.
    if (vector == vectors.end() || vector->second.second != 4 || floats[vector->second.first] != 32)
        return {};

    // The header is copied unchanged: the added instructions define no new ids, so its id bound
    // still holds.
    std::vector<std::uint32_t> patched(words, words + kSpirvHeaderWords);
    patched.reserve(count + 16);
    bool capabilityAdded = hasCapability;
    bool modeAdded = false;
    for (std::size_t i = 0; i < instructions.size(); ++i) {
        const Instruction& instruction = instructions[i];
        // After the last instruction OpNop stands in, which matches none of the opcodes tested
        // below.
        const std::uint32_t next = i + 1 < instructions.size() ? instructions[i + 1].op : std::uint32_t{spv::OpNop};
        patched.insert(patched.end(), words + instruction.at, words + instruction.at + instruction.length);
        // SPIR-V wants all capabilities at the start of the module, so the new one follows the
        // first that is there.
        if (instruction.op == spv::OpCapability && !capabilityAdded) {
            patched.insert(patched.end(), {Word(spv::OpCapability, 2), spv::CapabilityTransformFeedback});
            capabilityAdded = true;
        }
        // The mode goes after the last entry point or execution mode.
        if ((instruction.op == spv::OpEntryPoint || instruction.op == spv::OpExecutionMode ||
             instruction.op == spv::OpExecutionModeId) &&
            next != spv::OpEntryPoint && next != spv::OpExecutionMode && next != spv::OpExecutionModeId &&
            !modeAdded) {
            patched.insert(patched.end(), {Word(spv::OpExecutionMode, 3), function, spv::ExecutionModeXfb});
            modeAdded = true;
        }
        // Placed beside the existing decoration, the new ones land in the module's annotation
        // section. An input position has another id and is left alone.
        if (instruction.op == spv::OpDecorate && instruction.operand[0] == position &&
            instruction.operand[1] == spv::DecorationBuiltIn) {
            // Each vertex's position goes to the start of its own stride in buffer 0.
            patched.insert(patched.end(), {Word(spv::OpDecorate, 4), position, spv::DecorationXfbBuffer, 0u,
                                           Word(spv::OpDecorate, 4), position, spv::DecorationXfbStride,
                                           kCapturedVertexBytes, Word(spv::OpDecorate, 4), position,
                                           spv::DecorationOffset, 0u});
        }
    }
    // Without both the capability and the mode the module could not capture, so no half-patched
    // one is returned.
    if (!capabilityAdded || !modeAdded)
        return {};
    return patched;
}

// Transform feedback records strips as separate primitives, so shared vertices count again for
// each. A triangle strip of at most 4 vertices makes 4 - 2 = 2 triangles, hence 6 vertices per
// invocation. Returns 0 for other stages and for shaders that cannot complete a primitive.
std::uint32_t GeometryVerticesPerInput(const std::uint32_t* words, std::size_t count)
{
    bool geometry = false;
    std::uint32_t invocations = 1;
    std::uint32_t maxVertices = 0;
    std::uint32_t perPrimitive = 0;
    std::uint32_t sharedPerPrimitive = 0; // vertices a strip's next primitive reuses
    for (const Instruction& instruction : Instructions(words, count)) {
        const std::uint32_t* operand = instruction.operand;
        if (instruction.op == spv::OpEntryPoint)
            geometry = operand[0] == spv::ExecutionModelGeometry;
        // Operand 0 is the function, operand 1 the mode and operand 2 its literal, if it has one.
        if (instruction.op != spv::OpExecutionMode || instruction.operands < 2)
            continue;
        switch (operand[1]) {
        case spv::ExecutionModeInvocations:
            invocations = instruction.operands >= 3 ? operand[2] : 1;
            break;
        case spv::ExecutionModeOutputVertices:
            maxVertices = instruction.operands >= 3 ? operand[2] : 0;
            break;
        case spv::ExecutionModeOutputPoints:
            perPrimitive = 1;
            sharedPerPrimitive = 0;
            break;
        case spv::ExecutionModeOutputLineStrip:
            perPrimitive = 2;
            sharedPerPrimitive = 1;
            break;
        case spv::ExecutionModeOutputTriangleStrip:
            perPrimitive = 3;
            sharedPerPrimitive = 2;
            break;
        default:
            break;
        }
    }
    // The last test also keeps the subtraction below from wrapping around.
    if (!geometry || perPrimitive == 0 || maxVertices < perPrimitive)
        return 0;
    // The most primitives are made when every vertex extends one strip.
    const std::uint32_t primitives = maxVertices - sharedPerPrimitive;
    return invocations * primitives * perPrimitive;
}

PixelRect PixelRect::United(const PixelRect& other) const
{
    // An empty side is skipped rather than merged, as its coordinates would otherwise stretch the
    // result.
    if (Empty())
        return other;
    if (other.Empty())
        return *this;
    return PixelRect{std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                     std::max(bottom, other.bottom)};
}

PixelRect PixelRect::Intersected(const PixelRect& other) const
{
    const PixelRect rect{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                         std::min(bottom, other.bottom)};
    // Rectangles that do not meet give crossed edges, such as left 20 and right 10; these become
    // the default value instead of leaking out.
    return rect.Empty() ? PixelRect{} : rect;
}

// Returns false, with bounds untouched, as soon as one vertex cannot be projected, since the rest
// would not bound the draw. No vertices at all is a success that adds nothing.
bool AddClipPositions(std::span<const float> positions, const ScreenViewport& viewport, PixelRect& bounds)
{
    // The range starts inside out, so the first vertex sets both ends.
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    // Four floats make a vertex; an incomplete one at the end is ignored.
    for (std::size_t i = 0; i + 3 < positions.size(); i += 4) {
        const double x = positions[i];
        const double y = positions[i + 1];
        const double w = positions[i + 3];
        // Written as a negation so that a NaN w fails as well. With w at or below zero the
        // division by w no longer bounds what clipping leaves of the primitive.
        if (!(w > 0.0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) ||
            !std::isfinite(static_cast<double>(positions[i + 2])))
            return false;
        // Clipping only ever takes away from a primitive, so its vertices'
        // projections bound it. Direct3D's y points down the screen.
        const double screenX = double{viewport.x} + double{viewport.width} * (x / w + 1.0) * 0.5;
        // With a viewport at y 0 and height 600, y / w = 1 gives 0, the top, and y / w = -1 gives
        // 600.
        const double screenY = double{viewport.y} + double{viewport.height} * (1.0 - y / w) * 0.5;
        minX = std::min(minX, screenX);
        maxX = std::max(maxX, screenX);
        minY = std::min(minY, screenY);
        maxY = std::max(maxY, screenY);
    }
    // Still inside out means that no vertex was read.
    if (!(minX <= maxX))
        return true;
    // Far beyond any target: kept within what an int holds.
    const auto clamp = [](double value) { return std::clamp(value, -1073741824.0, 1073741824.0); };
    // The 1 takes in the pixel the maximum falls in: x from 10.2 to 20.7 gives 10 and 21, before
    // the margin widens both sides. Clamping comes before the casts, as converting a double
    // outside the integer's range is undefined.
    const PixelRect rect{static_cast<std::int32_t>(std::floor(clamp(minX))) - kCoverageMargin,
                         static_cast<std::int32_t>(std::floor(clamp(minY))) - kCoverageMargin,
                         static_cast<std::int32_t>(std::floor(clamp(maxX))) + 1 + kCoverageMargin,
                         static_cast<std::int32_t>(std::floor(clamp(maxY))) + 1 + kCoverageMargin};
    bounds = bounds.United(rect);
    return true;
}

} // namespace d3d11::vk
