#pragma once
// Vertex, geometry and pixel shaders: a Vulkan shader module made from the
// SPIR-V bytecode the compiler produced, and what the pipeline needs to know
// about it.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/vk/Core.h"
#include "platform/d3d11/vk/Spirv.h"

#include <memory>
#include <vector>

namespace d3d11 {

// A number no other shader or input layout of the process has: pipelines are
// cached by it, so a new object at a freed address never meets a stale one.
std::uint64_t NewSerial();

template <class Interface, vk::Stage stage>
class Shader final : public ComObject<Interface> {
public:
    // E_INVALIDARG when the bytecode is not SPIR-V for this stage, or reads a
    // constant buffer the stage has no slot for: only the geometry stage has
    // slots (GSSetConstantBuffers). A refusal of that kind says why on stderr.
    static HRESULT Create(const std::shared_ptr<vk::Core>& core, const void* bytecode, SIZE_T length,
                          Shader** shader);

    vk::StageModule Module() const { return {m_serial, m_module.Get(), &m_info, &m_code}; }

private:
    explicit Shader(std::shared_ptr<vk::Core> core) : m_core(std::move(core)) {}
    ~Shader() override;

    std::shared_ptr<vk::Core> m_core;
    std::uint64_t m_serial = NewSerial();
    std::vector<std::uint32_t> m_code; // the module's words
    vk::UniqueShaderModule m_module;
    vk::SpirvInfo m_info;
};

using VertexShader = Shader<ID3D11VertexShader, vk::Stage::Vertex>;
using GeometryShader = Shader<ID3D11GeometryShader, vk::Stage::Geometry>;
using PixelShader = Shader<ID3D11PixelShader, vk::Stage::Pixel>;

} // namespace d3d11
