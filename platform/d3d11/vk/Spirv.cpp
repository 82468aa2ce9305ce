/*
 * Walks SPIR-V modules to read their interface, drop HLSL annotations and make two stages agree on
 * locations. Instructions splits a module and the passes run over its list. ParseSpirv gathers
 * semantics and locations, LinkStages matches the consumer's inputs to the producer's outputs by
 * them, and Relocate writes the resulting moves into the consumer's code. Parsing needs the
 * semantic strings, so it has to come before StripHlslAnnotations removes them; stripping leaves
 * ids unchanged, so moves found from the full module still fit the stripped one.
 */
#include "platform/d3d11/vk/Spirv.h"

#include <glslang/SPIRV/spirv.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace d3d11::vk {

namespace {

// A literal string of SPIR-V words, NUL-terminated and padded.
std::string LiteralString(const std::uint32_t* words, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) {
            // The first character sits in the lowest byte, so the word 0x6E69616D reads as "main".
            const char c = static_cast<char>((words[i] >> (8 * b)) & 0xff);
            if (c == '\0')
                return text;
            text.push_back(c);
        }
    return text;
}

const char* StageName(const SpirvInfo& info)
{
    switch (info.executionModel) {
    case spv::ExecutionModelVertex: return "vertex";
    case spv::ExecutionModelGeometry: return "geometry";
    case spv::ExecutionModelFragment: return "pixel";
    default: return "unknown";
    }
}

std::string SemanticText(const InterfaceVariable& variable)
{
    return variable.name + std::to_string(variable.index);
}

} // namespace

std::vector<Instruction> Instructions(const std::uint32_t* words, std::size_t count)
{
    // The operand pointers lead into words, so the list is valid only while the caller's array
    // lives.
    std::vector<Instruction> instructions;
    if (!words || count < kSpirvHeaderWords || words[0] != spv::MagicNumber)
        return instructions;
    std::size_t at = kSpirvHeaderWords;
    while (at < count) {
        // An instruction's first word holds its length in the high half and its opcode in the low
        // half: 0x0004003B is opcode 59 with length 4. The length counts this word too, hence
        // length - 1 operands.
        const std::uint32_t length = words[at] >> spv::WordCountShift;
        // A zero length would never advance the loop, and a length past the end would lead reads
        // outside the array. Either one drops the whole list, not just the bad tail.
        if (length == 0 || at + length > count)
            return {};
        instructions.push_back(Instruction{at, length, words[at] & spv::OpCodeMask, words + at + 1,
                                           static_cast<std::size_t>(length - 1)});
        at += length;
    }
    return instructions;
}

void SplitSemantic(const std::string& semantic, std::string& name, std::uint32_t& index)
{
    std::size_t digits = semantic.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1])))
        --digits;
    name = semantic.substr(0, digits);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // A semantic without digits gets index 0, so COLOR and COLOR0 match. At most six digits are
    // read, which keeps the index below 1000000 and the arithmetic from overflowing.
    index = 0;
    for (std::size_t i = digits; i < semantic.size() && i < digits + 6; ++i)
        index = index * 10 + static_cast<std::uint32_t>(semantic[i] - '0');
}

bool ParseSpirv(const std::uint32_t* words, std::size_t count, SpirvInfo& info)
{
    const std::vector<Instruction> instructions = Instructions(words, count);
    if (instructions.empty())
        return false;
    int entryPoints = 0;
    std::set<std::uint32_t> interface;
    // SPIR-V places decorations before the variables they name, so the loop only gathers facts by
    // id and they are joined once it ends.
    std::map<std::uint32_t, std::uint32_t> locations, bindings, storage;
    std::map<std::uint32_t, std::string> semantics;
    for (const Instruction& instruction : instructions) {
        const std::uint32_t* operand = instruction.operand;
        const std::size_t operands = instruction.operands;
        switch (instruction.op) {
        case spv::OpEntryPoint:
            if (operands >= 3) {
                ++entryPoints;
                info.executionModel = operand[0];
                info.entryPoint = LiteralString(operand + 2, operands - 2);
                // The name fills whole words, its NUL included: "Main" takes 4 / 4 + 1 = 2 words,
                // so the interface ids begin at operand 4.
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
    }
    // The entry point fields may already be filled when this fails. The lists below are appended
    // to, so info should arrive empty.
    if (entryPoints != 1)
        return false;
    // A variable takes part in linking only if it has a semantic, a location and a storage class
    // and the entry point lists it. The map's order leaves inputs and outputs sorted by id.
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
    // Words that Instructions rejects come back as their header at most.
    std::vector<std::uint32_t> kept(words, words + std::min<std::size_t>(count, kSpirvHeaderWords));
    kept.reserve(count);
    for (const Instruction& instruction : Instructions(words, count)) {
        if (instruction.op == spv::OpDecorateString || instruction.op == spv::OpMemberDecorateString)
            continue;
        // The extension that introduces the string decorations goes with them; rfind from position
        // 0 tests for the prefix only.
        if (instruction.op == spv::OpExtension &&
            LiteralString(instruction.operand, instruction.operands).rfind("SPV_GOOGLE_", 0) == 0)
            continue;
        kept.insert(kept.end(), words + instruction.at, words + instruction.at + instruction.length);
    }
    return kept;
}

std::string LinkStages(const SpirvInfo& producer, const SpirvInfo& consumer, std::vector<Relocation>& moves,
                       const std::string& producerPlace)
{
    for (const InterfaceVariable& input : consumer.inputs) {
        const auto output = std::find_if(producer.outputs.begin(), producer.outputs.end(), [&](const auto& o) {
            return o.name == input.name && o.index == input.index;
        });
        // An output that nothing reads is no error, only an input without a source. By then moves
        // may hold entries for earlier inputs.
        if (output == producer.outputs.end())
            return std::string("the ") + StageName(consumer) + " shader '" + consumer.entryPoint + "' reads " +
                   SemanticText(input) + ", which the " + StageName(producer) + " shader '" + producer.entryPoint +
                   "'" + producerPlace + " does not write";
        // The consumer follows the producer: if COLOR0 is written at location 1 and read at
        // location 0, the input is moved to 1 and the producer's code stays as it is.
        if (output->location != input.location)
            moves.push_back(Relocation{input.id, output->location});
    }
    return {};
}

std::vector<std::uint32_t> Relocate(const std::vector<std::uint32_t>& code, const std::vector<Relocation>& moves)
{
    std::vector<std::uint32_t> moved = code;
    // The walk reads code while the edits go to the copy, and moves match by id, so two inputs can
    // swap locations 0 and 1 without disturbing each other.
    for (const Instruction& instruction : Instructions(code.data(), code.size())) {
        const std::uint32_t* operand = instruction.operand;
        if (instruction.op != spv::OpDecorate || instruction.operands < 3 || operand[1] != spv::DecorationLocation)
            continue;
        // The opcode word at instruction.at is followed by the variable's id, the decoration and
        // the location, hence at + 3.
        for (const Relocation& move : moves)
            if (move.id == operand[0])
                moved[instruction.at + 3] = move.location;
    }
    return moved;
}

} // namespace d3d11::vk
