/*
 * Opens and closes a Vulkan dynamic rendering on a colour and a depth target, folding the work due
 * at its edges into the attachments. A clear left pending on a target becomes the load operation,
 * and a multisampled colour target with a resolve target is resolved as the rendering ends. The
 * two calls form a pair on the same colour target: the first marks it unresolved, the second
 * resolved.
 */
#include "platform/d3d11/Rendering.h"

#include <algorithm>

namespace d3d11 {

VkExtent2D BeginRendering(VkCommandBuffer commands, Texture2D* color, Texture2D* depth)
{
    // Starts at the maximum so that each target can only narrow it: colour 800x600 with depth
    // 1024x512 renders 800x512.
    VkExtent2D area{UINT32_MAX, UINT32_MAX};
    VkRenderingAttachmentInfo colorAttachment{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    VkRenderingAttachmentInfo depthAttachment{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    if (color) {
        VkClearValue clear{};
        const bool clearing = color->TakePendingClear(clear);
        // The pending clear is taken first because it decides the transition: contents about to be
        // cleared need not survive the layout change, while loaded ones must.
        color->Transition(commands, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, clearing);
        colorAttachment.imageView = color->View();
        colorAttachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        colorAttachment.loadOp = clearing ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        colorAttachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        colorAttachment.clearValue = clear;
        if (Texture2D* target = color->ResolveTarget(); target && color->Samples() != VK_SAMPLE_COUNT_1_BIT) {
            // The resolve writes all of the target, so its old contents can go.
            target->Transition(commands, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, true);
            colorAttachment.resolveMode = VK_RESOLVE_MODE_AVERAGE_BIT;
            colorAttachment.resolveImageView = target->View();
            colorAttachment.resolveImageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        }
        // From here on the resolve target lags behind what is drawn, until EndRendering.
        color->SetResolved(false);
        area.width = std::min(area.width, color->Extent().width);
        area.height = std::min(area.height, color->Extent().height);
    }
    if (depth) {
        VkClearValue clear{};
        const bool clearing = depth->TakePendingClear(clear);
        depth->Transition(commands, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, clearing);
        depthAttachment.imageView = depth->View();
        depthAttachment.imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        depthAttachment.loadOp = clearing ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        depthAttachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        depthAttachment.clearValue = clear;
        area.width = std::min(area.width, depth->Extent().width);
        area.height = std::min(area.height, depth->Extent().height);
    }
    // One attachment description serves depth and stencil, so both are loaded or cleared together.
    const VkRenderingInfo info{
        .sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
        .renderArea = {{0, 0}, area},
        .layerCount = 1,
        .colorAttachmentCount = color ? 1u : 0u,
        .pColorAttachments = color ? &colorAttachment : nullptr,
        .pDepthAttachment = depth ? &depthAttachment : nullptr,
        .pStencilAttachment = depth ? &depthAttachment : nullptr,
    };
    vkCmdBeginRendering(commands, &info);
    return area;
}

void EndRendering(VkCommandBuffer commands, Texture2D* color)
{
    // Vulkan performs the resolve as part of ending the rendering, so the flag changes only after
    // this command is recorded.
    vkCmdEndRendering(commands);
    if (color && color->ResolveTarget())
        color->SetResolved(true);
}

} // namespace d3d11
