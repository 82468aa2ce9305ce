#pragma once
// A rendering into Direct3D targets: the Vulkan dynamic rendering that the
// immediate context opens for draws and the swap chain opens to resolve.

#include "platform/d3d11/Texture2D.h"

namespace d3d11 {

// Opens a rendering on color and depth (either may be null): moves them to
// attachment layouts, loads them or applies their pending clears, and
// resolves color into its resolve target when the rendering ends. Returns
// the area rendered, the extent the targets share.
VkExtent2D BeginRendering(VkCommandBuffer commands, Texture2D* color, Texture2D* depth);

// Closes the rendering BeginRendering opened on color.
void EndRendering(VkCommandBuffer commands, Texture2D* color);

} // namespace d3d11
