#pragma once
// The backend's one context: everything the layer records into command
// buffers goes through it. It keeps the bindings the front end hands it
// (targets, shaders, input, buffers, viewport), opens renderings on the
// bound targets and keeps one open until the targets change or someone
// records outside it, binds what a draw needs (leaving out what the command
// buffer has bound already), records clears and draws, and at Present ends
// the frame: the pre-pass and the deferred rendering of a bounded frame
// (FrameBounds), the resolve, the read-back and the submission.
//
// The context checks no Direct3D rule: the front end calls it only with
// bindings a draw can use, and keeps alive every object it names for as long
// as it stays bound.

#include "platform/d3d11/vk/BufferStorage.h"
#include "platform/d3d11/vk/PipelineCache.h"
#include "platform/d3d11/vk/PipelineLayout.h"

#include <array>
#include <cstdint>

namespace d3d11::vk {

class Core;
class FrameBounds;
class Target;

// A viewport as Direct3D gives it: top-left origin, y down the screen.
struct Viewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

// A draw's count and where it starts.
struct DrawCall {
    std::uint32_t count = 0;
    std::uint32_t first = 0;
    std::int32_t base = 0;
    bool indexed = false;
};

class Context {
public:
    static constexpr std::uint32_t kVertexSlots = 16;

    explicit Context(Core& core) : m_core(core) {}
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The targets draws render to (either may be null); the open rendering
    // ends.
    void SetTargets(Target* color, Target* depth);
    void SetViewport(const Viewport& viewport);
    void SetTopology(VkPrimitiveTopology topology);
    void SetInput(const VertexInput& input);
    void SetShader(Stage stage, const StageModule& module);
    // A null storage unbinds the slot.
    void SetVertexBuffer(std::uint32_t slot, const BufferStorage* storage, std::uint32_t stride,
                         std::uint32_t offset);
    void SetIndexBuffer(const BufferStorage* storage, VkIndexType type, std::uint32_t offset);
    void SetConstantBuffer(std::uint32_t slot, const BufferStorage* storage, VkDeviceSize size);
    // Ends the open rendering and forgets every binding.
    void Unbind() noexcept;

    // A shader made on the device. Until a shader of its stage is bound, the
    // pipelines built ahead for the bindings (see Prepare) take the stage's
    // last made one: a program binds its shaders just before it draws.
    void ShaderMade(Stage stage, const StageModule& module);
    // The shader with serial goes.
    void ShaderGone(std::uint64_t serial) noexcept;

    // Records a draw with the bindings (a vertex shader, an input layout, a
    // target, a topology and a viewport; an index buffer when indexed), and
    // its capture when the colour target's frame is bounded. Nothing is
    // drawn when the stages do not link. Throws VulkanError.
    void Draw(const DrawCall& draw);
    // Clears target's aspects to value: between the draws around it when it
    // is a target of the open rendering, else as the load of its next
    // rendering. Throws VulkanError.
    void Clear(Target& target, VkImageAspectFlags aspects, const VkClearValue& value);
    // Closes the open rendering, if any.
    void EndRendering() noexcept;

    // Ends the frame on backBuffer: runs bounds' pre-pass and records the
    // frame's rendering on its damage, resolves the damage and copies it
    // into the same place of readback (the whole image, rows of
    // backBuffer's width), submits and waits until the pixels are there.
    // Returns the damage; an empty one when the device is removed. Throws
    // VulkanError.
    VkRect2D PresentFrame(FrameBounds& bounds, Target& backBuffer, const HostBuffer& readback);

private:
    // What a command buffer has bound, to skip repeating it.
    struct Recorded {
        VkCommandBuffer commands = VK_NULL_HANDLE;
        std::uint64_t submission = 0; // the submission whose command buffer this is
        VkPipeline pipeline = VK_NULL_HANDLE;
        bool viewport = false;
        std::array<VkBuffer, kVertexSlots> vertexBuffers{};
        std::array<VkDeviceSize, kVertexSlots> vertexOffsets{};
        std::array<VkDeviceSize, kVertexSlots> vertexStrides{};
        VkBuffer indexBuffer = VK_NULL_HANDLE;
        VkDeviceSize indexOffset = 0;
        VkIndexType indexType = VK_INDEX_TYPE_UINT16;
        std::array<VkBuffer, kSlotsPerStage> constants{};
        std::array<VkDeviceSize, kSlotsPerStage> constantOffsets{};
    };
    struct VertexBinding {
        const BufferStorage* storage = nullptr;
        std::uint32_t stride = 0;
        std::uint32_t offset = 0;
    };
    struct ConstantBinding {
        const BufferStorage* storage = nullptr;
        VkDeviceSize size = 0;
    };

    // Has the pipelines a draw with the bindings would use built ahead, when
    // the bindings (and the shaders made) are enough for a draw and each
    // stage reads every output of the stage before it.
    void Prepare() noexcept;
    // Opens a rendering on the targets when none is open; the command
    // buffer it records into.
    VkCommandBuffer OpenRendering();
    // Records the draw's capture into the pre-pass of the back buffer's frame.
    void CaptureDraw(FrameBounds& bounds, PipelineState state, const DrawCall& draw);
    // Starts recorded afresh when commands or the submission changed.
    void Track(Recorded& recorded, VkCommandBuffer commands) const;
    // Binds pipeline and the draw's buffers in commands, leaving out what
    // recorded says is bound there already.
    void BindDrawState(VkCommandBuffer commands, Recorded& recorded, VkPipeline pipeline, bool indexed);
    void BindVertexBuffers(VkCommandBuffer commands, Recorded& recorded);
    void BindIndexBuffer(VkCommandBuffer commands, Recorded& recorded);
    void PushConstantBuffers(VkCommandBuffer commands, Recorded& recorded);
    // Records what makes the back buffer's contents resolved within area,
    // and returns the single-sample target that holds them.
    Target* RecordResolve(VkCommandBuffer commands, Target& backBuffer, const VkRect2D& area);
    // Records the copy of area of image into the same place of readback.
    void RecordReadback(VkCommandBuffer commands, Target& image, const HostBuffer& readback, const VkRect2D& area);

    Core& m_core;

    // The bindings.
    Target* m_color = nullptr;
    Target* m_depth = nullptr;
    Viewport m_viewport;
    VkPrimitiveTopology m_topology = VK_PRIMITIVE_TOPOLOGY_MAX_ENUM;
    VertexInput m_input;
    StageModule m_vertex;
    StageModule m_geometry;
    StageModule m_pixel;
    std::array<VertexBinding, kVertexSlots> m_vertexBuffers{};
    const BufferStorage* m_indexBuffer = nullptr;
    VkIndexType m_indexType = VK_INDEX_TYPE_UINT16;
    std::uint32_t m_indexOffset = 0;
    std::array<ConstantBinding, kSlotsPerStage> m_constants{};
    std::array<StageModule, 3> m_made{}; // the last shader made of each stage

    // The open rendering.
    VkCommandBuffer m_rendering = VK_NULL_HANDLE; // the command buffer it is recorded into
    VkRect2D m_renderArea{};
    FrameBounds* m_bounds = nullptr; // the open rendering is deferred to Present by it
    Recorded m_recorded;
    Recorded m_captured; // the pre-pass's bindings
};

} // namespace d3d11::vk
