#include "platform/d3d11/Shader.h"

#include "platform/d3d11/vk/Error.h"

#include <atomic>
#include <new>

namespace d3d11 {

std::uint64_t NewSerial()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

constexpr std::uint32_t ExecutionModel(vk::Stage stage)
{
    switch (stage) {
    case vk::Stage::Vertex: return 0;   // SpvExecutionModelVertex
    case vk::Stage::Geometry: return 3; // SpvExecutionModelGeometry
    case vk::Stage::Pixel: return 4;    // SpvExecutionModelFragment
    }
    return 0xffffffff;
}

} // namespace

template <class Interface, vk::Stage stage>
HRESULT Shader<Interface, stage>::Create(const std::shared_ptr<vk::Core>& core, const void* bytecode,
                                         SIZE_T length, Shader** shader)
{
    if (!bytecode || length < 20 || length % 4 != 0 || !shader)
        return E_INVALIDARG;
    const auto* words = static_cast<const std::uint32_t*>(bytecode);
    const std::size_t count = length / 4;
    Shader* created = new (std::nothrow) Shader(core);
    if (!created)
        return E_OUTOFMEMORY;
    try {
        if (!vk::ParseSpirv(words, count, created->m_info) ||
            created->m_info.executionModel != ExecutionModel(stage)) {
            created->Release();
            return E_INVALIDARG;
        }
        const std::uint32_t first = static_cast<std::uint32_t>(stage) * vk::kSlotsPerStage;
        for (std::uint32_t binding : created->m_info.uniformBindings)
            if (binding < first || binding >= first + vk::kSlotsPerStage) {
                created->Release();
                return E_INVALIDARG;
            }
        const std::vector<std::uint32_t> code = vk::StripHlslAnnotations(words, count);
        const VkShaderModuleCreateInfo info{
            .sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO,
            .codeSize = code.size() * 4,
            .pCode = code.data(),
        };
        vk::Check(vkCreateShaderModule(core->Device(), &info, nullptr, &created->m_module), "vkCreateShaderModule");
    } catch (...) {
        created->Release();
        return vk::ResultOfException();
    }
    *shader = created;
    return S_OK;
}

template <class Interface, vk::Stage stage>
Shader<Interface, stage>::~Shader()
{
    m_core->ForgetPipelines(m_serial);
    if (m_module)
        m_core->Destroy(vk::Garbage{.module = m_module});
}

template class Shader<ID3D11VertexShader, vk::Stage::Vertex>;
template class Shader<ID3D11GeometryShader, vk::Stage::Geometry>;
template class Shader<ID3D11PixelShader, vk::Stage::Pixel>;

} // namespace d3d11
