/*
 * Builds the shared descriptor set layout first and the pipeline layout from it, handing each raw
 * handle to its owning member as soon as it exists.
 */
#include "platform/d3d11/vk/PipelineLayout.h"

#include "platform/d3d11/vk/Error.h"

#include <array>

namespace d3d11::vk {

PipelineLayout::PipelineLayout(VkDevice device)
{
    // The slots take the geometry stage's share of the numbering: slot 0 is binding 1 * 8 + 0 = 8
    // and slot 7 is binding 15.
    std::array<VkDescriptorSetLayoutBinding, kSlotsPerStage> bindings{};
    for (std::uint32_t slot = 0; slot < kSlotsPerStage; ++slot)
        bindings[slot] = VkDescriptorSetLayoutBinding{
            .binding = GeometryBinding(slot),
            .descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
            .descriptorCount = 1,
            .stageFlags = VK_SHADER_STAGE_GEOMETRY_BIT,
        };
    const VkDescriptorSetLayoutCreateInfo setInfo{
        .sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO,
        .flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR,
        .bindingCount = static_cast<std::uint32_t>(bindings.size()),
        .pBindings = bindings.data(),
    };
    VkDescriptorSetLayout constants = VK_NULL_HANDLE;
    Check(vkCreateDescriptorSetLayout(device, &setInfo, nullptr, &constants), "vkCreateDescriptorSetLayout");
    // Owned before the next call, which may throw, so a failure there still destroys the set
    // layout. The raw handle stays valid for layoutInfo below.
    m_constants = UniqueDescriptorSetLayout(device, constants);
    const VkPipelineLayoutCreateInfo layoutInfo{
        .sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO,
        .setLayoutCount = 1,
        .pSetLayouts = &constants,
    };
    VkPipelineLayout layout = VK_NULL_HANDLE;
    Check(vkCreatePipelineLayout(device, &layoutInfo, nullptr, &layout), "vkCreatePipelineLayout");
    m_layout = UniquePipelineLayout(device, layout);
}

} // namespace d3d11::vk
