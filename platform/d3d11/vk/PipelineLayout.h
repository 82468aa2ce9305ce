#pragma once
// The one pipeline layout every pipeline shares: a push-descriptor set with
// the geometry stage's constant-buffer slots. Vertex and pixel shaders that
// read constant buffers are refused when they are created, as nothing can
// bind one for them.

#include "platform/d3d11/vk/Handle.h"

#include <cstdint>

namespace d3d11::vk {

// register(bN) of stage s is binding s * kSlotsPerStage + N, as the shader
// compiler numbers them.
inline constexpr std::uint32_t kSlotsPerStage = 8;
enum class Stage : std::uint32_t { Vertex = 0, Geometry = 1, Pixel = 2 };

// The binding of register(bN) of the geometry stage.
constexpr std::uint32_t GeometryBinding(std::uint32_t slot)
{
    return static_cast<std::uint32_t>(Stage::Geometry) * kSlotsPerStage + slot;
}

class PipelineLayout {
public:
    // Throws VulkanError.
    explicit PipelineLayout(VkDevice device);

    VkPipelineLayout Get() const { return m_layout.Get(); }

private:
    UniqueDescriptorSetLayout m_constants;
    UniquePipelineLayout m_layout;
};

} // namespace d3d11::vk
