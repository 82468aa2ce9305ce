/*
 * Turns SPIR-V bytecode into a shader object for one pipeline stage and ties its life to the
 * caches that refer to it. Create checks the bytecode against the stage, builds the Vulkan module
 * and only then announces the shader to the context. The destructor withdraws it from the context
 * and the pipeline cache by its serial number before giving up the module.
 */
#include "platform/d3d11/Shader.h"

#include "platform/d3d11/vk/Error.h"
#include "platform/d3d11/vk/PositionCapture.h"

#include <glslang/SPIRV/spirv.hpp>

#include <atomic>
#include <cstdio>
#include <new>

namespace d3d11 {

std::uint64_t NewSerial()
{
    // Counting starts at 1, so zero, an input layout's initial serial, is not handed out. Relaxed
    // order is enough because only uniqueness matters.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

struct StageTraits {
    spv::ExecutionModel model;
    const char* create; // the call that makes a shader of the stage
};

constexpr StageTraits Traits(vk::Stage stage)
{
    switch (stage) {
    case vk::Stage::Vertex: return {spv::ExecutionModelVertex, "CreateVertexShader"};
    case vk::Stage::Geometry: return {spv::ExecutionModelGeometry, "CreateGeometryShader"};
    case vk::Stage::Pixel: return {spv::ExecutionModelFragment, "CreatePixelShader"};
    }
    // Reached only by a value outside the enumeration; the model returned is no real one.
    return {spv::ExecutionModelMax, ""};
}

// Whether the stage has a slot for each constant buffer the shader reads;
// says which it has not.
bool HasSlots(vk::Stage stage, const vk::SpirvInfo& info)
{
    // The compiler shifts register(bN) to stage * kSlotsPerStage + N, so a geometry shader's b2
    // arrives as first + 2 and subtracting first gives back the register for the message.
    const std::uint32_t first = static_cast<std::uint32_t>(stage) * vk::kSlotsPerStage;
    for (std::uint32_t binding : info.uniformBindings) {
        const bool slot = stage == vk::Stage::Geometry && binding >= first && binding < first + vk::kSlotsPerStage;
        if (slot)
            continue;
        std::fprintf(stderr,
                     "Direct3D 11: %s refused '%s': it reads constant buffer register(b%u), and only the geometry "
                     "stage has constant-buffer slots (GSSetConstantBuffers)\n",
                     Traits(stage).create, info.entryPoint.c_str(), binding >= first ? binding - first : binding);
        return false;
    }
    return true;
}

} // namespace

template <class Interface, vk::Stage stage>
HRESULT Shader<Interface, stage>::Create(const std::shared_ptr<vk::Core>& core, const void* bytecode,
                                         SIZE_T length, Shader** shader)
{
    // A SPIR-V header is five 32-bit words, hence at least 20 bytes and a multiple of four.
    if (!bytecode || length < 20 || length % 4 != 0 || !shader)
        return E_INVALIDARG;
    const auto* words = static_cast<const std::uint32_t*>(bytecode);
    const std::size_t count = length / 4;
    Shader* created = new (std::nothrow) Shader(core);
    if (!created)
        return E_OUTOFMEMORY;
    try {
        if (!vk::ParseSpirv(words, count, created->m_info) || created->m_info.executionModel != Traits(stage).model ||
            !HasSlots(stage, created->m_info)) {
            // Releasing runs the destructor on a half-made object, which is why that one tests
            // m_module.
            created->Release();
            return E_INVALIDARG;
        }
        created->m_info.capturedPerInput = vk::GeometryVerticesPerInput(words, count);
        // m_info was read from the original words, before the HLSL annotations are stripped for
        // the module.
        created->m_code = vk::StripHlslAnnotations(words, count);
        created->m_module = vk::CreateShaderModule(core->Device(), created->m_code);
    } catch (...) {
        created->Release();
        return vk::ResultOfException();
    }
    // Done last, so the context hears only of complete shaders. The StageModule points into this
    // object, so it must not be used after ShaderGone.
    core->Context().ShaderMade(stage, created->Module());
    *shader = created;
    return S_OK;
}

template <class Interface, vk::Stage stage>
Shader<Interface, stage>::~Shader()
{
    m_core->Context().ShaderGone(m_serial);
    m_core->Pipelines().Forget(m_serial, m_core->Frames());
    if (m_module)
        m_core->Frames().Retire(std::move(m_module));
}

// The member bodies are visible only here, so these instantiations are what other sources link
// against.
template class Shader<ID3D11VertexShader, vk::Stage::Vertex>;
template class Shader<ID3D11GeometryShader, vk::Stage::Geometry>;
template class Shader<ID3D11PixelShader, vk::Stage::Pixel>;

} // namespace d3d11
