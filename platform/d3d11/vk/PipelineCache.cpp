/*
 * Keeps a pipeline for each draw state and builds missing ones on the drawing thread or ahead of
 * time on a worker. Prepare adds a pending entry with a job and starts the worker, Work builds
 * with the lock released and then fills the entry, and Get returns a finished entry, waits for one
 * under way or builds it itself. m_mutex guards the entries, the queue and the mark of what is
 * being built; m_changed wakes those who wait on them. A finished entry with a null pipeline
 * records a state that cannot be drawn, so it is not tried again.
 */
#include "platform/d3d11/vk/PipelineCache.h"

#include "platform/d3d11/vk/Error.h"
#include "platform/d3d11/vk/PositionCapture.h"

#include <glslang/SPIRV/spirv.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace d3d11::vk {

namespace {

// Vertex input and input assembly as Direct3D draws: strips are cut at the
// all-ones index; lists have no cut.
struct InputStates {
    // The Vulkan structures keep pointers to the arrays that state.input gives, not copies, so
    // those must stay in place until the pipeline is made.
    explicit InputStates(const PipelineState& state)
        : vertexInput{
              .sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO,
              .vertexBindingDescriptionCount = state.input.bindingCount,
              .pVertexBindingDescriptions = state.input.bindings,
              .vertexAttributeDescriptionCount = state.input.attributeCount,
              .pVertexAttributeDescriptions = state.input.attributes,
          },
          inputAssembly{
              .sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
              .topology = state.topology,
              .primitiveRestartEnable = state.topology == VK_PRIMITIVE_TOPOLOGY_LINE_STRIP ||
                                                state.topology == VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP
                                            ? VK_TRUE
                                            : VK_FALSE,
          }
    {
    }

    VkPipelineVertexInputStateCreateInfo vertexInput;
    VkPipelineInputAssemblyStateCreateInfo inputAssembly;
};

// The module consumer runs as after linking it to producer: its own, or one
// made with its inputs moved to producer's locations, which module then
// owns. False, with problem saying why, when they do not link.
bool Link(VkDevice device, const StageModule& producer, const StageModule& consumer, VkShaderModule& linked,
          UniqueShaderModule& made, std::string& problem)
{
    linked = consumer.module;
    std::vector<Relocation> moves;
    // An empty text means the stages link; moves then lists the inputs that have to change
    // location.
    problem = LinkStages(*producer.info, *consumer.info, moves);
    if (!problem.empty())
        return false;
    if (moves.empty())
        return true;
    // The caller's made owns the new module and linked only refers to it, so made must live until
    // the pipeline has been created.
    made = CreateShaderModule(device, Relocate(*consumer.code, moves));
    linked = made.Get();
    return true;
}

// Whether consumer reads every output of producer, as it is: the rule for a
// state guessed ahead, which the program may never draw.
bool LinksExactly(const StageModule& producer, const StageModule& consumer)
{
    std::vector<Relocation> moves;
    // A producer with 3 outputs and a consumer with 2 inputs is turned down by the count alone.
    // The moves are dropped here, as the build works them out again.
    return consumer.info->inputs.size() == producer.info->outputs.size() &&
           LinkStages(*producer.info, *consumer.info, moves).empty();
}

bool LinksExactly(const PipelineState& state)
{
    // The pixel stage reads from the geometry stage when there is one, otherwise from the vertex
    // stage. A missing stage counts as linked, so a state with a vertex shader alone passes.
    const StageModule& beforePixel = state.geometry.module ? state.geometry : state.vertex;
    return (!state.geometry.module || LinksExactly(state.vertex, state.geometry)) &&
           (!state.pixel.module || LinksExactly(beforePixel, state.pixel));
}

} // namespace

// SPIR-V is held in 32-bit words but Vulkan takes the size in bytes: 100 words give a codeSize of
// 400.
UniqueShaderModule CreateShaderModule(VkDevice device, const std::vector<std::uint32_t>& code)
{
    const VkShaderModuleCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO,
        .codeSize = code.size() * sizeof(std::uint32_t),
        .pCode = code.data(),
    };
    VkShaderModule module = VK_NULL_HANDLE;
    Check(vkCreateShaderModule(device, &info, nullptr, &module), "vkCreateShaderModule");
    return UniqueShaderModule(device, module);
}

PipelineCache::PipelineCache(VkDevice device, bool ahead) : m_device(device), m_ahead(ahead)
{
    m_entries.reserve(16);
}

PipelineCache::~PipelineCache()
{
    {
        // The flag is set under the lock so that the worker cannot test it, miss the change and
        // then sleep through the notification.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // There is no thread to join if Prepare did not start one. A build under way is finished
    // first; jobs still queued are dropped.
    if (m_worker.joinable())
        m_worker.join();
}

PipelineCache::Key PipelineCache::KeyOf(const PipelineState& state)
{
    // A capture pipeline has no pixel stage and no attachments, so those fields get fixed values:
    // two capture states that differ only in pixel shader, or in 1 against 4 samples, share one
    // pipeline. The last field keeps capture and drawing pipelines for the same shaders apart.
    return state.capture ? Key{state.vertex.serial, state.geometry.serial, 0, state.input.serial, state.topology,
                               VK_FORMAT_UNDEFINED, VK_FORMAT_UNDEFINED, VK_SAMPLE_COUNT_1_BIT, true}
                         : Key{state.vertex.serial, state.geometry.serial, state.pixel.serial, state.input.serial,
                               state.topology,      state.colorFormat,     state.depthFormat, state.samples,
                               false};
}

// Call with m_mutex held. The pointer is good only until entries are added or erased or the lock
// is released, which is why callers look the entry up again after a wait or a build.
PipelineCache::Entry* PipelineCache::Find(const Key& key)
{
    for (Entry& entry : m_entries)
        if (entry.key == key)
            return &entry;
    return nullptr;
}

VkPipeline PipelineCache::Get(VkPipelineLayout layout, const PipelineState& state)
{
    const Key key = KeyOf(state);
    std::unique_lock lock(m_mutex);
    Entry* entry = Find(key);
    if (entry && entry->pending) {
        // A pending entry whose job is no longer in the queue is the one the worker is building
        // now.
        const auto queued =
            std::find_if(m_queue.begin(), m_queue.end(), [&key](const Job& job) { return job.key == key; });
        if (queued != m_queue.end()) {
            // Not started yet: built here rather than waited for.
            m_queue.erase(queued);
            // The placeholder goes with its job, so that the lookup below finds nothing and
            // control falls through to the build.
            std::erase_if(m_entries, [&key](const Entry& other) { return other.key == key; });
        } else {
            // The worker erases the entry when its build throws, so a missing entry also ends the
            // wait; the build below then runs into the failure on the calling thread.
            m_changed.wait(lock, [&] {
                entry = Find(key);
                return !entry || !entry->pending;
            });
        }
        entry = Find(key);
    }
    if (entry) {
        // A problem found by the worker is printed at the first draw that needs the pipeline, then
        // cleared so that later draws skip in silence. They get a null handle.
        if (!entry->problem.empty()) {
            std::fprintf(stderr, "Direct3D 11: draws skipped: %s\n", entry->problem.c_str());
            entry->problem.clear();
        }
        return entry->pipeline.Get();
    }
    // Built here; the worker only finishes pipelines under way meanwhile.
    lock.unlock();
    std::string problem;
    // If this throws, no entry has been added, so the next Get for the same state tries again.
    UniquePipeline pipeline = BuildAny(layout, state, problem);
    ++m_builtOnRequest;
    if (!problem.empty())
        std::fprintf(stderr, "Direct3D 11: draws skipped: %s\n", problem.c_str());
    lock.lock();
    // Stored even when the pipeline is null, so a state that does not link is built and reported
    // once. The problem is left empty because it has just been printed.
    m_entries.push_back(Entry{key, std::move(pipeline), false, {}});
    return m_entries.back().pipeline.Get();
}

void PipelineCache::Prepare(VkPipelineLayout layout, const PipelineState& state)
{
    // With building ahead turned off, each pipeline is built in Get by the first draw that needs
    // it.
    if (!m_ahead)
        return;
    const Key key = KeyOf(state);
    {
        const std::lock_guard lock(m_mutex);
        // Known states cost a lookup: the stages are checked once, for a
        // state not seen before.
        if (Find(key) || !LinksExactly(state))
            return;
        try {
            // Entry and job are added under one lock, so the worker cannot meet the job before its
            // entry exists.
            m_entries.push_back(Entry{key, {}, true, {}});
            m_queue.push_back(Job{key, layout, state});
            if (!m_worker.joinable())
                m_worker = std::thread(&PipelineCache::Work, this);
        } catch (...) {
            // Without memory or a thread, the draw builds it as before.
            std::erase_if(m_queue, [&key](const Job& job) { return job.key == key; });
            // Both must go: a pending entry without a job looks to Get like one being built, and
            // it would wait for a result that does not come.
            std::erase_if(m_entries, [&key](const Entry& entry) { return entry.key == key; });
            return;
        }
    }
    // The worker, Get, Settle and Forget all wait on the same condition, so waking just one could
    // wake the wrong one.
    m_changed.notify_all();
}

void PipelineCache::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // Tested before the queue is read, so the destructor does not have to wait for jobs that
        // have not started.
        if (m_stop)
            return;
        // Copied out and removed, because the queue may change once the lock is released.
        Job job = m_queue.front();
        m_queue.pop_front();
        // Set under the same lock that removed the job, so a job is either in the queue or marked
        // as being built, with no gap in which Settle or Forget could overlook it.
        m_building = true;
        m_buildingKey = job.key;
        lock.unlock();
        std::string problem;
        UniquePipeline pipeline;
        bool failed = false;
        try {
            pipeline = BuildAny(job.layout, job.state, problem);
        } catch (...) {
            // Left for the draw: it builds the pipeline again and meets
            // the failure where it can report it.
            failed = true;
        }
        lock.lock();
        m_building = false;
        // Looked up only now, since other threads may have added or erased entries during the
        // build.
        if (Entry* entry = Find(job.key)) {
            if (failed) {
                // With the entry gone, a Get waiting for this key stops waiting and builds the
                // pipeline itself.
                std::erase_if(m_entries, [&job](const Entry& other) { return other.key == job.key; });
            } else {
                entry->pipeline = std::move(pipeline);
                entry->problem = std::move(problem);
                entry->pending = false;
            }
        }
        // Wakes a Get waiting for this pipeline, and Settle or Forget waiting for the build to
        // end.
        m_changed.notify_all();
    }
}

void PipelineCache::Settle()
{
    std::unique_lock lock(m_mutex);
    // Both tests are needed: the job being built has already left the queue.
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_building; });
}

void PipelineCache::Forget(std::uint64_t serial, Frames& frames) noexcept
{
    std::unique_lock lock(m_mutex);
    // Unstarted jobs go first, so that the worker does not take up one of them during the wait
    // below.
    std::erase_if(m_queue, [serial](const Job& job) { return job.key.Uses(serial); });
    // What the worker builds reads the shader or layout: it stays until then.
    m_changed.wait(lock, [&] { return !m_building || !m_buildingKey.Uses(serial); });
    // Commands already recorded may still use a finished pipeline, so it goes to the frames
    // instead of being destroyed here. Entries without a pipeline have nothing to retire.
    for (Entry& entry : m_entries)
        if (entry.key.Uses(serial) && entry.pipeline)
            frames.Retire(std::move(entry.pipeline));
    // The pipelines have been moved out by now, so erasing the entries destroys none that the
    // device may be using.
    std::erase_if(m_entries, [serial](const Entry& entry) { return entry.key.Uses(serial); });
}

UniquePipeline PipelineCache::BuildAny(VkPipelineLayout layout, const PipelineState& state,
                                       std::string& problem) const
{
    // BuildCapture has no way to report a problem: when it returns an empty pipeline, the text
    // stays empty and Get hands out null without a message.
    return state.capture ? BuildCapture(layout, state) : Build(layout, state, problem);
}

UniquePipeline PipelineCache::Build(VkPipelineLayout layout, const PipelineState& state,
                                    std::string& problem) const
{
    // A stage that reads its inputs in another order than the stage before
    // it writes them runs as a module linked for this pipeline; a pipeline
    // needs its modules only while it is made.
    VkShaderModule geometry = VK_NULL_HANDLE;
    VkShaderModule pixel = VK_NULL_HANDLE;
    UniqueShaderModule linkedGeometry;
    UniqueShaderModule linkedPixel;
    if (state.geometry.module && !Link(m_device, state.vertex, state.geometry, geometry, linkedGeometry, problem))
        return {};
    // The geometry stage as given serves here even if a relinked module runs in its place, because
    // linking moves a stage's inputs and leaves its outputs where they were.
    const StageModule& beforePixel = state.geometry.module ? state.geometry : state.vertex;
    if (state.pixel.module && !Link(m_device, beforePixel, state.pixel, pixel, linkedPixel, problem))
        return {};

    std::array<VkPipelineShaderStageCreateInfo, 3> stages{};
    std::uint32_t stageCount = 0;
    // Absent stages are skipped and the rest packed from the front: vertex and pixel without
    // geometry fill slots 0 and 1 and give a count of 2. The name points into stage.info, which
    // must outlive the creation call.
    auto addStage = [&](const StageModule& stage, VkShaderModule module, VkShaderStageFlagBits bit) {
        if (!module)
            return;
        stages[stageCount++] = VkPipelineShaderStageCreateInfo{
            .sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
            .stage = bit,
            .module = module,
            .pName = stage.info->entryPoint.c_str(),
        };
    };
    addStage(state.vertex, state.vertex.module, VK_SHADER_STAGE_VERTEX_BIT);
    addStage(state.geometry, geometry, VK_SHADER_STAGE_GEOMETRY_BIT);
    addStage(state.pixel, pixel, VK_SHADER_STAGE_FRAGMENT_BIT);

    const InputStates input(state);
    // Only the counts are fixed here. The rectangles are dynamic state, which the command buffer
    // must set before it draws.
    const VkPipelineViewportStateCreateInfo viewport{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO,
        .viewportCount = 1,
        .scissorCount = 1,
    };
    // Direct3D's default rasterizer state: solid, back faces culled, front
    // faces clockwise on screen. The viewport's negative height keeps
    // Vulkan's clockwise meaning the same as Direct3D's.
    const VkPipelineRasterizationStateCreateInfo rasterization{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO,
        .polygonMode = VK_POLYGON_MODE_FILL,
        .cullMode = VK_CULL_MODE_BACK_BIT,
        .frontFace = VK_FRONT_FACE_CLOCKWISE,
        .lineWidth = 1.0f,
    };
    const VkPipelineMultisampleStateCreateInfo multisample{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO,
        .rasterizationSamples = state.samples,
    };
    // Direct3D's default depth-stencil state: test less, write, no stencil.
    const bool depth = state.depthFormat != VK_FORMAT_UNDEFINED;
    // Without a depth format, test and write are both off, and every fragment passes.
    const VkPipelineDepthStencilStateCreateInfo depthStencil{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO,
        .depthTestEnable = depth ? VK_TRUE : VK_FALSE,
        .depthWriteEnable = depth ? VK_TRUE : VK_FALSE,
        .depthCompareOp = VK_COMPARE_OP_LESS,
    };
    const VkPipelineColorBlendAttachmentState attachment{
        .blendEnable = VK_FALSE,
        .colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT |
                          VK_COLOR_COMPONENT_A_BIT,
    };
    const bool color = state.colorFormat != VK_FORMAT_UNDEFINED;
    // With no colour format the count is 0 and Vulkan ignores the attachment pointer.
    const VkPipelineColorBlendStateCreateInfo blend{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO,
        .attachmentCount = color ? 1u : 0u,
        .pAttachments = &attachment,
    };
    // The strides are given when vertex buffers are bound, so the same shaders and layout serve
    // buffers of any stride without another pipeline.
    const std::array<VkDynamicState, 3> dynamicStates{VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                                      VK_DYNAMIC_STATE_VERTEX_INPUT_BINDING_STRIDE};
    const VkPipelineDynamicStateCreateInfo dynamic{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO,
        .dynamicStateCount = static_cast<std::uint32_t>(dynamicStates.size()),
        .pDynamicStates = dynamicStates.data(),
    };
    // Dynamic rendering has no render pass to take formats from, so they are named here. A
    // combined depth-stencil format must be given for stencil too if the attachment is used as
    // both.
    const bool stencil = state.depthFormat == VK_FORMAT_D24_UNORM_S8_UINT;
    const VkPipelineRenderingCreateInfo rendering{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO,
        .colorAttachmentCount = color ? 1u : 0u,
        .pColorAttachmentFormats = &state.colorFormat,
        .depthAttachmentFormat = state.depthFormat,
        .stencilAttachmentFormat = stencil ? state.depthFormat : VK_FORMAT_UNDEFINED,
    };
    const VkGraphicsPipelineCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
        .pNext = &rendering,
        .stageCount = stageCount,
        .pStages = stages.data(),
        .pVertexInputState = &input.vertexInput,
        .pInputAssemblyState = &input.inputAssembly,
        .pViewportState = &viewport,
        .pRasterizationState = &rasterization,
        .pMultisampleState = &multisample,
        .pDepthStencilState = &depthStencil,
        .pColorBlendState = &blend,
        .pDynamicState = &dynamic,
        .layout = layout,
    };
    VkPipeline pipeline = VK_NULL_HANDLE;
    // A failure here throws, unlike a link problem, which comes back as text with an empty
    // pipeline.
    Check(vkCreateGraphicsPipelines(m_device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline),
          "vkCreateGraphicsPipelines");
    return UniquePipeline(m_device, pipeline);
}

UniquePipeline PipelineCache::BuildCapture(VkPipelineLayout layout, const PipelineState& state) const
{
    // The last stage before rasterisation, linked to the one before it as in
    // the drawing pipeline, made to capture its clip positions.
    const StageModule& last = state.geometry.module ? state.geometry : state.vertex;
    // A copy, because the shader's own code must stay as it is for the drawing pipeline.
    std::vector<std::uint32_t> code = *last.code;
    if (state.geometry.module) {
        std::vector<Relocation> moves;
        // The reason is dropped here, and the caller gets an empty pipeline.
        if (!LinkStages(*state.vertex.info, *state.geometry.info, moves).empty())
            return {};
        if (!moves.empty())
            code = Relocate(code, moves);
    }
    // An empty result means that no capturing version could be made; the empty pipeline is then
    // stored like any other, and the attempt is not repeated.
    const std::vector<std::uint32_t> capture = CaptureVariant(code.data(), code.size());
    if (capture.empty())
        return {};
    const VkShaderModuleCreateInfo moduleInfo{
        .sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO,
        .codeSize = capture.size() * sizeof(std::uint32_t),
        .pCode = capture.data(),
    };
    VkShaderModule module = VK_NULL_HANDLE;
    Check(vkCreateShaderModule(m_device, &moduleInfo, nullptr, &module), "vkCreateShaderModule");
    // Owns the module until the function returns, by which time the pipeline no longer needs it,
    // and also releases it if creating the pipeline throws.
    const UniqueShaderModule captureModule(m_device, module);

    std::array<VkPipelineShaderStageCreateInfo, 2> stages{};
    std::uint32_t stageCount = 0;
    // The capturing module replaces the last stage. With a geometry shader the vertex stage runs
    // its ordinary module and the geometry stage captures; without one the vertex stage itself
    // captures. Either way the entry point name is the original shader's.
    stages[stageCount++] = VkPipelineShaderStageCreateInfo{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
        .stage = VK_SHADER_STAGE_VERTEX_BIT,
        .module = state.geometry.module ? state.vertex.module : module,
        .pName = state.vertex.info->entryPoint.c_str(),
    };
    if (state.geometry.module)
        stages[stageCount++] = VkPipelineShaderStageCreateInfo{
            .sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
            .stage = VK_SHADER_STAGE_GEOMETRY_BIT,
            .module = module,
            .pName = state.geometry.info->entryPoint.c_str(),
        };
    const InputStates input(state);
    // Nothing reaches the rasteriser, so no viewport, samples, depth or
    // blending apply.
    const VkPipelineRasterizationStateCreateInfo rasterization{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO,
        .rasterizerDiscardEnable = VK_TRUE,
        .polygonMode = VK_POLYGON_MODE_FILL,
        .cullMode = VK_CULL_MODE_NONE,
        .lineWidth = 1.0f,
    };
    // Viewport and scissor are left out of the dynamic state, as nothing is rasterised; the stride
    // stays dynamic, as in the drawing pipeline.
    const VkDynamicState dynamicState = VK_DYNAMIC_STATE_VERTEX_INPUT_BINDING_STRIDE;
    const VkPipelineDynamicStateCreateInfo dynamic{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO,
        .dynamicStateCount = 1,
        .pDynamicStates = &dynamicState,
    };
    // Names no attachment formats, in line with the undefined formats that KeyOf gives a capture
    // key.
    const VkPipelineRenderingCreateInfo rendering{.sType = VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    const VkGraphicsPipelineCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
        .pNext = &rendering,
        .stageCount = stageCount,
        .pStages = stages.data(),
        .pVertexInputState = &input.vertexInput,
        .pInputAssemblyState = &input.inputAssembly,
        .pRasterizationState = &rasterization,
        .pDynamicState = &dynamic,
        .layout = layout,
    };
    VkPipeline pipeline = VK_NULL_HANDLE;
    Check(vkCreateGraphicsPipelines(m_device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline),
          "vkCreateGraphicsPipelines");
    return UniquePipeline(m_device, pipeline);
}

} // namespace d3d11::vk
