#pragma once
// Graphics pipelines, one per combination of the state that shapes them.
// Everything else (viewport, scissor, vertex strides) is dynamic state.

#include "platform/d3d11/vk/Frames.h"
#include "platform/d3d11/vk/Handle.h"
#include "platform/d3d11/vk/Spirv.h"

#include <cstdint>
#include <vector>

namespace d3d11::vk {

// A shader stage as a pipeline needs it.
struct StageModule {
    std::uint64_t serial = 0; // unique per shader object, 0 for none
    VkShaderModule module = VK_NULL_HANDLE;
    const SpirvInfo* info = nullptr;               // its entry point and interface
    const std::vector<std::uint32_t>* code = nullptr; // the module's words, to link it anew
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
    // The pre-pass that learns where draws reach: the stages up to
    // rasterisation, the last one also capturing its clip positions to
    // transform-feedback buffer 0, and nothing rasterised. Formats, samples
    // and the pixel shader are ignored.
    bool capture = false;
};

class PipelineCache {
public:
    explicit PipelineCache(VkDevice device) : m_device(device) { m_entries.reserve(16); }
    PipelineCache(const PipelineCache&) = delete;
    PipelineCache& operator=(const PipelineCache&) = delete;

    // The pipeline for state, built on first use. Each stage reads the
    // previous stage's outputs by semantic. VK_NULL_HANDLE when a stage reads
    // a semantic the stage before it does not write: the first time, a
    // message on stderr names both shaders and the semantic. A capturing
    // pipeline is VK_NULL_HANDLE, silently, also when the last stage has no
    // clip position the layer can capture. Throws VulkanError.
    VkPipeline Get(VkPipelineLayout layout, const PipelineState& state);

    // Takes out every pipeline built with the shader or layout serial, to be
    // destroyed once the device is done with it.
    void Forget(std::uint64_t serial, Frames& frames) noexcept;

private:
    struct Key {
        std::uint64_t vertex, geometry, pixel, input;
        VkPrimitiveTopology topology;
        VkFormat colorFormat, depthFormat;
        VkSampleCountFlagBits samples;
        bool capture;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        UniquePipeline pipeline; // null when the stages do not link
    };

    UniquePipeline Build(VkPipelineLayout layout, const PipelineState& state) const;
    UniquePipeline BuildCapture(VkPipelineLayout layout, const PipelineState& state) const;

    VkDevice m_device;
    std::vector<Entry> m_entries;
};

} // namespace d3d11::vk
