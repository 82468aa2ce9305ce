#pragma once
// Graphics pipelines, one per combination of the state that shapes them.
// Everything else (viewport, scissor, vertex strides) is dynamic state.

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

namespace d3d11::vk {

// A shader stage as a pipeline needs it.
struct StageModule {
    std::uint64_t serial = 0; // unique per shader object, 0 for none
    VkShaderModule module = VK_NULL_HANDLE;
    const char* entryPoint = nullptr;
};

// The vertex input of an input layout, already matched to the shader.
struct VertexInput {
    std::uint64_t serial = 0; // unique per input layout, 0 for none
    const VkVertexInputAttributeDescription* attributes = nullptr;
    std::uint32_t attributeCount = 0;
    const VkVertexInputBindingDescription* bindings = nullptr;
    std::uint32_t bindingCount = 0;
};

// The state a pipeline is built from. The rasterizer, depth-stencil and
// blend states are always Direct3D's defaults.
struct PipelineState {
    StageModule vertex;
    StageModule geometry;
    StageModule pixel;
    VertexInput input;
    VkPrimitiveTopology topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    VkFormat colorFormat = VK_FORMAT_UNDEFINED;
    VkFormat depthFormat = VK_FORMAT_UNDEFINED;
    VkSampleCountFlagBits samples = VK_SAMPLE_COUNT_1_BIT;
};

class PipelineCache {
public:
    PipelineCache() { m_entries.reserve(16); }
    PipelineCache(const PipelineCache&) = delete;
    PipelineCache& operator=(const PipelineCache&) = delete;

    // The pipeline for state, built on first use. Throws VulkanError.
    VkPipeline Get(VkDevice device, VkPipelineLayout layout, const PipelineState& state);

    // Takes out every pipeline built with the shader or layout serial and
    // appends it to removed, for destruction once the device is done with it.
    void Forget(std::uint64_t serial, std::vector<VkPipeline>& removed);

    void Destroy(VkDevice device);
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Key {
        std::uint64_t vertex, geometry, pixel, input;
        VkPrimitiveTopology topology;
        VkFormat colorFormat, depthFormat;
        VkSampleCountFlagBits samples;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        VkPipeline pipeline;
    };

    static VkPipeline Build(VkDevice device, VkPipelineLayout layout, const PipelineState& state);

    std::vector<Entry> m_entries;
};

} // namespace d3d11::vk
