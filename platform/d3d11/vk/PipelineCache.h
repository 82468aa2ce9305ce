#pragma once
// Graphics pipelines, one per combination of the state that shapes them.
// Everything else (viewport, scissor, vertex strides) is dynamic state.

#include "platform/d3d11/vk/Frames.h"
#include "platform/d3d11/vk/Handle.h"
#include "platform/d3d11/vk/Spirv.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace d3d11::vk {

// A shader module of code. Throws VulkanError.
UniqueShaderModule CreateShaderModule(VkDevice device, const std::vector<std::uint32_t>& code);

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

// Pipelines can also be built ahead, on a worker of the cache's own, for a
// state a draw is expected to ask for: the draw then finds its pipeline
// ready, or waits only for the rest of its building. Every member is called
// from one thread; the worker is beneath it.
class PipelineCache {
public:
    // ahead: whether Prepare builds on the worker; when it does not, every
    // pipeline is built by the Get that asks for it.
    PipelineCache(VkDevice device, bool ahead);
    PipelineCache(const PipelineCache&) = delete;
    PipelineCache& operator=(const PipelineCache&) = delete;
    // Waits for the pipeline being built ahead, if any.
    ~PipelineCache();

    // The pipeline for state, built on first use. Each stage reads the
    // previous stage's outputs by semantic. VK_NULL_HANDLE when a stage reads
    // a semantic the stage before it does not write: the first time, a
    // message on stderr names both shaders and the semantic. A capturing
    // pipeline is VK_NULL_HANDLE, silently, also when the last stage has no
    // clip position the layer can capture. Throws VulkanError.
    VkPipeline Get(VkPipelineLayout layout, const PipelineState& state);

    // Starts building the pipeline for state on the worker, unless it is
    // built or under way already, or a stage of it leaves an output of the
    // stage before unread (a guess the program may never draw). Whatever
    // state names must stay alive until Forget is called for it. A failure
    // is left for Get to meet.
    void Prepare(VkPipelineLayout layout, const PipelineState& state);

    // Takes out every pipeline built with the shader or layout serial, to be
    // destroyed once the device is done with it; one being built ahead with
    // it is waited for, one waiting to be built is dropped.
    void Forget(std::uint64_t serial, Frames& frames) noexcept;

    // Whether Prepare builds from now on.
    void SetBuildAhead(bool ahead) { m_ahead = ahead; }
    // Waits until nothing is being built ahead or waiting to be.
    void Settle();
    // How many pipelines Get had to build itself, rather than find built
    // ahead (or being built).
    std::uint64_t BuiltOnRequest() const { return m_builtOnRequest; }

private:
    struct Key {
        std::uint64_t vertex, geometry, pixel, input;
        VkPrimitiveTopology topology;
        VkFormat colorFormat, depthFormat;
        VkSampleCountFlagBits samples;
        bool capture;
        bool operator==(const Key&) const = default;
        bool Uses(std::uint64_t serial) const
        {
            return vertex == serial || geometry == serial || pixel == serial || input == serial;
        }
    };
    struct Entry {
        Key key;
        UniquePipeline pipeline; // null when the stages do not link
        bool pending = false;    // queued or being built on the worker
        std::string problem;     // why the stages do not link, said on first use
    };
    struct Job {
        Key key;
        VkPipelineLayout layout;
        PipelineState state;
    };

    static Key KeyOf(const PipelineState& state);
    Entry* Find(const Key& key);
    // Builds state's pipeline; problem says why the stages do not link.
    UniquePipeline BuildAny(VkPipelineLayout layout, const PipelineState& state, std::string& problem) const;
    UniquePipeline Build(VkPipelineLayout layout, const PipelineState& state, std::string& problem) const;
    UniquePipeline BuildCapture(VkPipelineLayout layout, const PipelineState& state) const;
    void Work();

    VkDevice m_device;
    bool m_ahead;
    std::uint64_t m_builtOnRequest = 0;

    std::mutex m_mutex; // guards everything below and m_entries' pending ones
    std::condition_variable m_changed;
    std::vector<Entry> m_entries;
    std::deque<Job> m_queue;
    bool m_building = false;
    Key m_buildingKey{};
    bool m_stop = false;
    std::thread m_worker; // started by the first Prepare
};

} // namespace d3d11::vk
