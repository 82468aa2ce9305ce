// The source compiles to SPIR-V for Vulkan 1.3, with each stage's
// constant-buffer registers moved to that stage's own bindings and the input
// semantics kept in the module.

#include "platform/d3dx11/HlslToSpirv.h"

#include "platform/d3d11/vk/PipelineLayout.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <mutex>

namespace d3d11 {
namespace {

struct Profile {
    EShLanguage language;
    vk::Stage stage;
};

Profile ProfileOf(const std::string& profile)
{
    if (profile == "vs_4_0")
        return {EShLangVertex, vk::Stage::Vertex};
    if (profile == "gs_4_0")
        return {EShLangGeometry, vk::Stage::Geometry};
    return {EShLangFragment, vk::Stage::Pixel};
}

void InitialiseGlslang()
{
    // glslang's process-wide tables; they live until the process ends.
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

} // namespace

HlslCompilation CompileHlslToSpirv(const std::string& source, const std::string& fileName, const std::string& entry,
                                   const std::string& profileName, const std::string& preamble)
{
    HlslCompilation out;
    if (!IsSupportedProfile(profileName)) {
        out.result = E_INVALIDARG;
        out.messages = fileName + ": error: unsupported profile '" + profileName +
                       "' (vs_4_0, gs_4_0 and ps_4_0 are supported)\n";
        return out;
    }
    const Profile profile = ProfileOf(profileName);
    InitialiseGlslang();
    glslang::TShader shader(profile.language);
    const char* text = source.c_str();
    const int length = static_cast<int>(source.size());
    const char* name = fileName.c_str();
    shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
    shader.setPreamble(preamble.c_str());
    shader.setEntryPoint(entry.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, profile.language, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_3);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_3);
    // The semantics go into the module so that input layouts can find
    // the vertex inputs by name rather than by declaration order.
    shader.setEnvTargetHlslFunctionality1();
    // register(bN) is binding N of this stage's own range.
    shader.setHlslIoMapping(true);
    shader.setAutoMapBindings(true);
    shader.setShiftBinding(glslang::EResUbo, static_cast<unsigned int>(profile.stage) * vk::kSlotsPerStage);
    const auto messages =
        static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgVulkanRules | EShMsgHlslLegalization);
    if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
        out.messages = shader.getInfoLog();
        if (out.messages.empty())
            out.messages = fileName + ": error: compilation failed\n";
        return out;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages) || !program.mapIO()) {
        // The linker names neither the file nor the entry point it missed.
        out.messages = fileName + ": error: cannot link entry point '" + entry + "' for " + profileName + "\n" +
                       shader.getInfoLog() + program.getInfoLog();
        return out;
    }
    glslang::SpvOptions options;
    options.validate = false;
    std::vector<unsigned int> spirv;
    glslang::GlslangToSpv(*program.getIntermediate(profile.language), spirv, &options);
    out.spirv.assign(spirv.begin(), spirv.end());
    // Warnings come back as D3DX11 returns them: beside the bytecode.
    out.messages = shader.getInfoLog();
    out.result = S_OK;
    return out;
}

} // namespace d3d11
