#pragma once
// glslang's HLSL front end, in whichever process runs it: one source text
// in, SPIR-V for Vulkan 1.3 and the compiler's messages out. The program
// itself runs it only through the shader compiler process
// (ShaderCompilerProcess.h), so that a source that crashes or exhausts
// glslang cannot take the program with it.

#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace d3d11 {

// The profiles the compiler knows: vs_4_0, gs_4_0 and ps_4_0.
inline bool IsSupportedProfile(std::string_view profile)
{
    return profile == "vs_4_0" || profile == "gs_4_0" || profile == "ps_4_0";
}

struct HlslCompilation {
    HRESULT result = E_FAIL;
    std::vector<std::uint32_t> spirv;  // empty unless result succeeded
    std::string messages;              // errors, or warnings beside the bytecode
};

// Compiles entry point entry of source for a supported profile. fileName
// only names the source in the messages; preamble (macro definitions) is
// read before it. #include is refused, as there is no include handler.
HlslCompilation CompileHlslToSpirv(const std::string& source, const std::string& fileName, const std::string& entry,
                                   const std::string& profile, const std::string& preamble);

} // namespace d3d11
