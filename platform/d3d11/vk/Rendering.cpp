/*
 * Opens and closes Vulkan dynamic renderings on a colour and a depth target, and records the
 * barrier that lets the host read what the device wrote. BeginRendering turns the state each
 * target keeps, such as its layout, pending clear and resolve target, into barriers and attachment
 * descriptions before it opens the rendering. EndRendering must follow on the same command buffer,
 * and notes on the colour target whether its resolve target is up to date.
 */
#include "platform/d3d11/vk/Rendering.h"

#include <algorithm>

namespace d3d11::vk {

VkRect2D BeginRendering(VkCommandBuffer commands, Target* color, Target* depth,
                        const RenderingOptions& options)
{
    // Starting from the largest value lets each target present shrink the extent: 1920x1080 with
    // 1024x2048 gives 1024x1080.
    VkExtent2D extent{UINT32_MAX, UINT32_MAX};
    for (const Target* target : {color, depth})
        if (target) {
            extent.width = std::min(extent.width, target->Extent().width);
            extent.height = std::min(extent.height, target->Extent().height);
        }
    const VkRect2D area = options.area.extent.width && options.area.extent.height ? options.area
                                                                                    : VkRect2D{{0, 0}, extent};
    // Old contents are discarded only when a clear covers the whole shared extent; with a partial
    // area the pixels outside it must survive the layout change.
    const bool whole = area.offset.x == 0 && area.offset.y == 0 && area.extent.width == extent.width &&
                       area.extent.height == extent.height;

    VkRenderingAttachmentInfo colorAttachment{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    VkRenderingAttachmentInfo depthAttachment{.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    if (color) {
        VkClearValue clear{};
        // Taking the clear also removes it from the target, so it becomes the load operation of
        // this rendering alone and the next one loads what was stored.
        const bool clearing = color->TakePendingClear(clear);
        color->Transition(commands, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, clearing && whole);
        color->CountRendering();
        colorAttachment.imageView = color->View();
        colorAttachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        colorAttachment.loadOp = clearing ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        colorAttachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        colorAttachment.clearValue = clear;
        Target* target = color->ResolveTarget();
        // Vulkan resolves only multisampled attachments, so a single-sample colour target gets no
        // resolve mode.
        if (options.resolve && target && color->Samples() != VK_SAMPLE_COUNT_1_BIT) {
            // A resolve of the whole target replaces its old contents.
            target->Transition(commands, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, whole);
            colorAttachment.resolveMode = VK_RESOLVE_MODE_AVERAGE_BIT;
            colorAttachment.resolveImageView = target->View();
            colorAttachment.resolveImageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        }
        // The draws to come change the colour, so the resolve target counts as stale until
        // EndRendering is told that it was resolved.
        color->SetResolved(false);
    }
    if (depth) {
        VkClearValue clear{};
        const bool clearing = depth->TakePendingClear(clear);
        depth->Transition(commands, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, clearing && whole);
        depth->CountRendering();
        depthAttachment.imageView = depth->View();
        depthAttachment.imageLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        depthAttachment.loadOp = clearing ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        depthAttachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        depthAttachment.clearValue = clear;
    }
    // Depth and stencil live in one image, so both attachments share one description, including
    // its load operation and clear value.
    const VkRenderingInfo info{
        .sType = VK_STRUCTURE_TYPE_RENDERING_INFO,
        .flags = options.secondary ? VkRenderingFlags{VK_RENDERING_CONTENTS_SECONDARY_COMMAND_BUFFERS_BIT} : 0u,
        .renderArea = area,
        .layerCount = 1,
        .colorAttachmentCount = color ? 1u : 0u,
        .pColorAttachments = color ? &colorAttachment : nullptr,
        .pDepthAttachment = depth ? &depthAttachment : nullptr,
        .pStencilAttachment = depth ? &depthAttachment : nullptr,
    };
    vkCmdBeginRendering(commands, &info);
    return area;
}

void EndRendering(VkCommandBuffer commands, Target* color, bool resolved)
{
    vkCmdEndRendering(commands);
    if (color && color->ResolveTarget() && resolved)
        color->SetResolved(true);
}

void RecordHostReadBarrier(VkCommandBuffer commands, VkPipelineStageFlags2 stage, VkAccessFlags2 access)
{
    // Waiting for a fence does not by itself make device writes visible to host reads; the host
    // stage and access named here do. As a global memory barrier it needs no list of buffers.
    const VkMemoryBarrier2 toHost{
        .sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER_2,
        .srcStageMask = stage,
        .srcAccessMask = access,
        .dstStageMask = VK_PIPELINE_STAGE_2_HOST_BIT,
        .dstAccessMask = VK_ACCESS_2_HOST_READ_BIT,
    };
    const VkDependencyInfo dependency{
        .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO,
        .memoryBarrierCount = 1,
        .pMemoryBarriers = &toHost,
    };
    vkCmdPipelineBarrier2(commands, &dependency);
}

} // namespace d3d11::vk
