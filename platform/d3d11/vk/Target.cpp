/*
 * Creates the image behind a render target and keeps the state that decides how its next rendering
 * treats it. Transition records barriers from the tracked layout to the one asked for. A clear is
 * not recorded when it is set but held until a rendering takes it. The destructor hands the image
 * to the core's frames instead of destroying it in place, because recorded commands may still use
 * it.
 */
#include "platform/d3d11/vk/Target.h"

#include "platform/d3d11/vk/Core.h"

namespace d3d11::vk {

std::shared_ptr<Target> Target::Create(std::shared_ptr<Core> core, VkFormat format, VkExtent2D extent,
                                       VkSampleCountFlagBits samples, bool depth)
{
    const VkImageAspectFlags aspects =
        depth ? VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
    // The object exists before its image, so if CreateImage throws, the destructor finds no image
    // and retires nothing.
    std::shared_ptr<Target> target(new Target(std::move(core), format, extent, samples, aspects));
    const VkImageCreateInfo info{
        .sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
        .imageType = VK_IMAGE_TYPE_2D,
        .format = format,
        .extent = {extent.width, extent.height, 1},
        .mipLevels = 1,
        .arrayLayers = 1,
        .samples = samples,
        .tiling = VK_IMAGE_TILING_OPTIMAL,
        .usage = depth ? VkImageUsageFlags{VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT}
                       : VkImageUsageFlags{VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT},
        .sharingMode = VK_SHARING_MODE_EXCLUSIVE,
        .initialLayout = VK_IMAGE_LAYOUT_UNDEFINED,
    };
    target->m_image = target->m_core->Memory().CreateImage(info, aspects);
    return target;
}

Target::Target(std::shared_ptr<Core> core, VkFormat format, VkExtent2D extent, VkSampleCountFlagBits samples,
               VkImageAspectFlags aspects)
    : m_core(std::move(core)), m_format(format), m_extent(extent), m_samples(samples), m_aspects(aspects)
{
}

Target::~Target()
{
    if (m_image.image)
        m_core->Frames().Retire(std::move(m_image));
}

void Target::Transition(VkCommandBuffer commands, VkImageLayout layout, bool discard)
{
    // One coarse barrier for every use: the images are few and lavapipe
    // gains nothing from narrower stages, while a missed hazard costs a frame.
    const VkImageMemoryBarrier2 barrier{
        .sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2,
        .srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
        .srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT,
        .dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
        .dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT,
        .oldLayout = discard ? VK_IMAGE_LAYOUT_UNDEFINED : m_layout,
        .newLayout = layout,
        .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
        .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
        .image = m_image.image.Get(),
        .subresourceRange = {.aspectMask = m_aspects, .levelCount = 1, .layerCount = 1},
    };
    // The barrier is recorded even when the layout stays the same, because successive uses of the
    // image still need ordering.
    const VkDependencyInfo dependency{
        .sType = VK_STRUCTURE_TYPE_DEPENDENCY_INFO,
        .imageMemoryBarrierCount = 1,
        .pImageMemoryBarriers = &barrier,
    };
    vkCmdPipelineBarrier2(commands, &dependency);
    // The layout is tracked as commands are recorded, not as they run, so command buffers that
    // move one image must execute in recording order.
    m_layout = layout;
}

void Target::SetPendingClear(const VkClearValue& value)
{
    // A second clear before the next rendering replaces the first.
    m_clear = value;
    m_pendingClear = true;
    // The resolve target still holds the picture from before the clear.
    m_resolved = false;
}

bool Target::TakePendingClear(VkClearValue& value)
{
    // value is left untouched when no clear waits, so the caller has to initialise it.
    if (!m_pendingClear)
        return false;
    value = m_clear;
    m_pendingClear = false;
    return true;
}

} // namespace d3d11::vk
