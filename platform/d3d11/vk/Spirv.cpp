#include "platform/d3d11/vk/Spirv.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace d3d11::vk {

namespace {

constexpr std::uint32_t kMagic = 0x07230203;
constexpr std::uint32_t kHeaderWords = 5;

enum Op : std::uint32_t {
    OpExtension = 10,
    OpEntryPoint = 15,
    OpVariable = 59,
    OpDecorate = 71,
    OpDecorateString = 5632,
    OpMemberDecorateString = 5633,
};
enum Decoration : std::uint32_t {
    DecorationLocation = 30,
    DecorationBinding = 33,
    DecorationUserSemantic = 5635,
};
enum StorageClass : std::uint32_t {
    StorageClassInput = 1,
    StorageClassUniform = 2,
};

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

// Calls visit(opcode, operands, operandCount) for every instruction; false
// when an instruction runs past the end.
template <class Visit>
bool ForEachInstruction(const std::uint32_t* words, std::size_t count, Visit visit)
{
    std::size_t at = kHeaderWords;
    while (at < count) {
        const std::uint32_t length = words[at] >> 16;
        const std::uint32_t opcode = words[at] & 0xffff;
        if (length == 0 || at + length > count)
            return false;
        visit(opcode, words + at + 1, static_cast<std::size_t>(length - 1), at, length);
        at += length;
    }
    return true;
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
    if (!words || count < kHeaderWords || words[0] != kMagic)
        return false;
    int entryPoints = 0;
    std::set<std::uint32_t> interface;
    std::map<std::uint32_t, std::uint32_t> locations, bindings, storage;
    std::map<std::uint32_t, std::string> semantics;
    const bool whole = ForEachInstruction(words, count, [&](std::uint32_t op, const std::uint32_t* operand,
                                                            std::size_t operands, std::size_t, std::uint32_t) {
        switch (op) {
        case OpEntryPoint:
            if (operands >= 3) {
                ++entryPoints;
                info.executionModel = operand[0];
                info.entryPoint = LiteralString(operand + 2, operands - 2);
                const std::size_t nameWords = info.entryPoint.size() / 4 + 1;
                for (std::size_t i = 2 + nameWords; i < operands; ++i)
                    interface.insert(operand[i]);
            }
            break;
        case OpVariable:
            if (operands >= 3)
                storage[operand[1]] = operand[2];
            break;
        case OpDecorate:
            if (operands >= 3 && operand[1] == DecorationLocation)
                locations[operand[0]] = operand[2];
            if (operands >= 3 && operand[1] == DecorationBinding)
                bindings[operand[0]] = operand[2];
            break;
        case OpDecorateString:
            if (operands >= 3 && operand[1] == DecorationUserSemantic)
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
        if (location == locations.end() || kind == storage.end() || kind->second != StorageClassInput ||
            !interface.count(id))
            continue;
        InputSemantic input;
        SplitSemantic(semantic, input.name, input.index);
        input.location = location->second;
        info.inputs.push_back(std::move(input));
    }
    for (const auto& [id, binding] : bindings) {
        const auto kind = storage.find(id);
        if (kind != storage.end() && kind->second == StorageClassUniform)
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
        if (op == OpDecorateString || op == OpMemberDecorateString)
            return;
        if (op == OpExtension && LiteralString(operand, operands).rfind("SPV_GOOGLE_", 0) == 0)
            return;
        kept.insert(kept.end(), words + at, words + at + length);
    });
    return kept;
}

} // namespace d3d11::vk
