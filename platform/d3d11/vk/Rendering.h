#pragma once
// A rendering into targets: the Vulkan dynamic rendering that the context
// opens for draws, for the deferred rendering of a bounded frame and to
// resolve a frame at Present.

#include "platform/d3d11/vk/Target.h"

namespace d3d11::vk {

// How a rendering treats its targets.
struct RenderingOptions {
    // The pixels cleared, rendered and resolved; an empty area means all of
    // the extent the targets share.
    VkRect2D area{};
    // Whether colour resolves into its resolve target when the rendering
    // ends; outside a partial area the target keeps what it holds.
    bool resolve = true;
    // Whether the rendering's commands come from a secondary command buffer.
    bool secondary = false;
};

// Opens a rendering on color and depth (either may be null): moves them to
// attachment layouts, loads them or applies their pending clears, and
// resolves color into its resolve target when the rendering ends, as
// options say. Returns the area rendered.
VkRect2D BeginRendering(VkCommandBuffer commands, Target* color, Target* depth,
                        const RenderingOptions& options = {});

// Closes the rendering BeginRendering opened on color; resolved says
// whether it resolved color.
void EndRendering(VkCommandBuffer commands, Target* color, bool resolved);

// Makes what stage wrote through access visible to the host once the
// submission has completed.
void RecordHostReadBarrier(VkCommandBuffer commands, VkPipelineStageFlags2 stage, VkAccessFlags2 access);

} // namespace d3d11::vk
