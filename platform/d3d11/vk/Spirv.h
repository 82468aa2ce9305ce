#pragma once
// Reading, linking and tidying the SPIR-V the shader compiler produces.

#include <cstdint>
#include <string>
#include <vector>

namespace d3d11::vk {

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

// Direct3D links a stage's inputs to the outputs of the stage before it by
// semantic, where the compiler numbers each stage's locations in declaration
// order. Fills moves with the consumer's inputs whose location differs from
// the producer's output of the same semantic. Returns the semantic (as
// "COLOR1") of an input the producer does not write, or "" when they link.
std::string LinkBySemantic(const SpirvInfo& producer, const SpirvInfo& consumer, std::vector<Relocation>& moves);

// code with the locations of the moved variables changed.
std::vector<std::uint32_t> Relocate(const std::vector<std::uint32_t>& code, const std::vector<Relocation>& moves);

} // namespace d3d11::vk
