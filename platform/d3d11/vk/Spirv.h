#pragma once
// Reading, linking and tidying the SPIR-V the shader compiler produces. The
// layer reads modules in one place: every pass over a module (its
// interface, the stripping of annotations, relocation, the capture variant)
// walks the instructions Instructions gives.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3d11::vk {

// Words of a module's header, before its first instruction.
inline constexpr std::size_t kSpirvHeaderWords = 5;

// One instruction of a module: where it starts and how many words it has,
// its opcode (a spv::Op) and its operands.
struct Instruction {
    std::size_t at = 0;
    std::uint32_t length = 0;
    std::uint32_t op = 0;
    const std::uint32_t* operand = nullptr;
    std::size_t operands = 0;
};

// The module's instructions in order; none when words are not a SPIR-V
// module or an instruction runs past the end.
std::vector<Instruction> Instructions(const std::uint32_t* words, std::size_t count);

// A stage input or output with an HLSL semantic and a location (system
// values are built-ins and have none).
struct InterfaceVariable {
    std::string name; // upper case, without the index
    std::uint32_t index = 0;
    std::uint32_t location = 0;
    std::uint32_t id = 0; // the variable's id in the module
};

// What the layer needs to know about one shader module.
struct SpirvInfo {
    std::uint32_t executionModel = 0xffffffff; // spv::ExecutionModel
    std::string entryPoint;
    std::vector<InterfaceVariable> inputs;
    std::vector<InterfaceVariable> outputs;
    std::vector<std::uint32_t> uniformBindings; // bindings of the uniform blocks
    // A geometry shader's most vertices transform feedback writes for one
    // input primitive (see GeometryVerticesPerInput); 0 for other stages.
    std::uint32_t capturedPerInput = 0;
};

// Parses words; false when they are not a SPIR-V module with one entry point.
bool ParseSpirv(const std::uint32_t* words, std::size_t count, SpirvInfo& info);

// The module without the HLSL semantic and user-type annotations (and their
// extensions), which the device does not need to know about.
std::vector<std::uint32_t> StripHlslAnnotations(const std::uint32_t* words, std::size_t count);

// Splits "COLOR1" into "COLOR" and 1; names compare in upper case.
void SplitSemantic(const std::string& semantic, std::string& name, std::uint32_t& index);

// A variable to be given another location.
struct Relocation {
    std::uint32_t id = 0;
    std::uint32_t location = 0;
};

// The one rule by which stages link, for a draw's pipeline and for the
// shader watch's check alike. Direct3D links a stage's inputs to the
// outputs of the stage before it by semantic, where the compiler numbers
// each stage's locations in declaration order. Fills moves with the
// consumer's inputs whose location differs from the producer's output of the
// same semantic. Returns "" when they link, else what is wrong, as "the
// pixel shader 'Main' reads COLOR1, which the vertex shader 'Vertex' does
// not write"; producerPlace, when given, follows the producer's name
// (" of Vertex.hlsl").
std::string LinkStages(const SpirvInfo& producer, const SpirvInfo& consumer, std::vector<Relocation>& moves,
                       const std::string& producerPlace = {});

// code with the locations of the moved variables changed.
std::vector<std::uint32_t> Relocate(const std::vector<std::uint32_t>& code, const std::vector<Relocation>& moves);

} // namespace d3d11::vk
