#pragma once
// A rendering into Direct3D targets: the Vulkan dynamic rendering that the
// immediate context opens for draws and the swap chain opens to resolve.

#include "platform/d3d11/Texture2D.h"

namespace d3d11 {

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
VkRect2D BeginRendering(VkCommandBuffer commands, Texture2D* color, Texture2D* depth,
                        const RenderingOptions& options = {});

// Closes the rendering BeginRendering opened on color; resolved says
// whether it resolved color.
void EndRendering(VkCommandBuffer commands, Texture2D* color, bool resolved);

// Makes what stage wrote through access visible to the host once the
// submission has completed.
void RecordHostReadBarrier(VkCommandBuffer commands, VkPipelineStageFlags2 stage, VkAccessFlags2 access);

} // namespace d3d11
