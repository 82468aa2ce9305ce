#include "platform/d3d11/vk/Spirv.h"

#include <glslang/SPIRV/spirv.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace d3d11::vk {

namespace {

constexpr std::uint32_t kHeaderWords = 5;

// A literal string of SPIR-V words, NUL-terminated and padded.
std::string LiteralString(const std::uint32_t* words, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) {
            const char c = static_cast<char>((words[i] >> (8 * b)) & 0xff);
            if (c == '\0')
                return text;
            text.push_back(c);
        }
    return text;
}

// Calls visit(opcode, operands, operandCount, at, length) for every
// instruction; false when an instruction runs past the end.
template <class Visit>
bool ForEachInstruction(const std::uint32_t* words, std::size_t count, Visit visit)
{
    std::size_t at = kHeaderWords;
    while (at < count) {
        const std::uint32_t length = words[at] >> spv::WordCountShift;
        const std::uint32_t opcode = words[at] & spv::OpCodeMask;
        if (length == 0 || at + length > count)
            return false;
        visit(opcode, words + at + 1, static_cast<std::size_t>(length - 1), at, length);
        at += length;
    }
    return true;
}

std::string SemanticText(const InterfaceVariable& variable)
{
    return variable.name + std::to_string(variable.index);
}

} // namespace

void SplitSemantic(const std::string& semantic, std::string& name, std::uint32_t& index)
{
    std::size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1])))
        --digits;
    name = semantic.substr(0, digits);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    index = 0;
    for (std::size_t i = digits; i < semantic.size() && i < digits + 6; ++i)
        index = index * 10 + static_cast<std::uint32_t>(semantic[i] - '0');
}

bool ParseSpirv(const std::uint32_t* words, std::size_t count, SpirvInfo& info)
{
    if (!words || count < kHeaderWords || words[0] != spv::MagicNumber)
        return false;
    int entryPoints = 0;
    std::set<std::uint32_t> interface;
    std::map<std::uint32_t, std::uint32_t> locations, bindings, storage;
    std::map<std::uint32_t, std::string> semantics;
    const bool whole = ForEachInstruction(words, count, [&](std::uint32_t op, const std::uint32_t* operand,
                                                            std::size_t operands, std::size_t, std::uint32_t) {
        switch (op) {
        case spv::OpEntryPoint:
            if (operands >= 3) {
                ++entryPoints;
                info.executionModel = operand[0];
                info.entryPoint = LiteralString(operand + 2, operands - 2);
                const std::size_t nameWords = info.entryPoint.size() / 4 + 1;
                for (std::size_t i = 2 + nameWords; i < operands; ++i)
                    interface.insert(operand[i]);
            }
            break;
        case spv::OpVariable:
            if (operands >= 3)
                storage[operand[1]] = operand[2];
            break;
        case spv::OpDecorate:
            if (operands >= 3 && operand[1] == spv::DecorationLocation)
                locations[operand[0]] = operand[2];
            if (operands >= 3 && operand[1] == spv::DecorationBinding)
                bindings[operand[0]] = operand[2];
            break;
        case spv::OpDecorateString:
            if (operands >= 3 && operand[1] == spv::DecorationUserSemantic)
                semantics[operand[0]] = LiteralString(operand + 2, operands - 2);
            break;
        default:
            break;
        }
    });
    if (!whole || entryPoints != 1)
        return false;
    for (const auto& [id, semantic] : semantics) {
        const auto location = locations.find(id);
        const auto kind = storage.find(id);
        if (location == locations.end() || kind == storage.end() || !interface.count(id))
            continue;
        InterfaceVariable variable;
        SplitSemantic(semantic, variable.name, variable.index);
        variable.location = location->second;
        variable.id = id;
        if (kind->second == spv::StorageClassInput)
            info.inputs.push_back(std::move(variable));
        else if (kind->second == spv::StorageClassOutput)
            info.outputs.push_back(std::move(variable));
    }
    for (const auto& [id, binding] : bindings) {
        const auto kind = storage.find(id);
        if (kind != storage.end() && kind->second == spv::StorageClassUniform)
            info.uniformBindings.push_back(binding);
    }
    return true;
}

std::vector<std::uint32_t> StripHlslAnnotations(const std::uint32_t* words, std::size_t count)
{
    std::vector<std::uint32_t> kept(words, words + std::min<std::size_t>(count, kHeaderWords));
    kept.reserve(count);
    ForEachInstruction(words, count, [&](std::uint32_t op, const std::uint32_t* operand, std::size_t operands,
                                         std::size_t at, std::uint32_t length) {
        if (op == spv::OpDecorateString || op == spv::OpMemberDecorateString)
            return;
        if (op == spv::OpExtension && LiteralString(operand, operands).rfind("SPV_GOOGLE_", 0) == 0)
            return;
        kept.insert(kept.end(), words + at, words + at + length);
    });
    return kept;
}

std::string LinkBySemantic(const SpirvInfo& producer, const SpirvInfo& consumer, std::vector<Relocation>& moves)
{
    for (const InterfaceVariable& input : consumer.inputs) {
        const auto output = std::find_if(producer.outputs.begin(), producer.outputs.end(), [&](const auto& o) {
            return o.name == input.name && o.index == input.index;
        });
        if (output == producer.outputs.end())
            return SemanticText(input);
        if (output->location != input.location)
            moves.push_back(Relocation{input.id, output->location});
    }
    return {};
}

std::vector<std::uint32_t> Relocate(const std::vector<std::uint32_t>& code, const std::vector<Relocation>& moves)
{
    std::vector<std::uint32_t> moved = code;
    ForEachInstruction(code.data(), code.size(), [&](std::uint32_t op, const std::uint32_t* operand,
                                                     std::size_t operands, std::size_t at, std::uint32_t) {
        if (op != spv::OpDecorate || operands < 3 || operand[1] != spv::DecorationLocation)
            return;
        for (const Relocation& move : moves)
            if (move.id == operand[0])
                moved[at + 3] = move.location;
    });
    return moved;
}

} // namespace d3d11::vk
