#pragma once
// Reading and tidying the SPIR-V the shader compiler produces.

#include <cstdint>
#include <string>
#include <vector>

namespace d3d11::vk {

// A vertex-shader input: its HLSL semantic and the location it was given.
struct InputSemantic {
    std::string name; // upper case, without the index
    std::uint32_t index = 0;
    std::uint32_t location = 0;
};

// What the layer needs to know about one shader module.
struct SpirvInfo {
    std::uint32_t executionModel = 0xffffffff; // SpvExecutionModel
    std::string entryPoint;
    std::vector<InputSemantic> inputs;        // stage inputs with a semantic and location
    std::vector<std::uint32_t> uniformBindings; // bindings of the uniform blocks
};

// Parses words; false when they are not a SPIR-V module with one entry point.
bool ParseSpirv(const std::uint32_t* words, std::size_t count, SpirvInfo& info);

// The module without the HLSL semantic and user-type annotations (and their
// extensions), which the device does not need to know about.
std::vector<std::uint32_t> StripHlslAnnotations(const std::uint32_t* words, std::size_t count);

// Splits "COLOR1" into "COLOR" and 1; names compare in upper case.
void SplitSemantic(const std::string& semantic, std::string& name, std::uint32_t& index);

} // namespace d3d11::vk
