/*
 * Pairs a Vulkan handle with its device so that leaving scope destroys it. Reset does the
 * destroying for both the destructor and move assignment, and a null handle marks an owner with
 * nothing to destroy.
 */
#pragma once
// Ownership of the Vulkan objects made from a device: each handle has one
// owner, which destroys it, and moves to a new owner by move only.

#include <vulkan/vulkan.h>

#include <utility>

namespace d3d11::vk {

// The destroy function is part of the type, so the aliases below stay distinct even where Vulkan
// defines several kinds of handle as the same integer.
template <class Handle, void (*destroy)(VkDevice, Handle, const VkAllocationCallbacks*)>
class Unique {
public:
    Unique() = default;
    // Takes handle, made from device without allocation callbacks.
    Unique(VkDevice device, Handle handle) : m_device(device), m_handle(handle) {}
    Unique(Unique&& other) noexcept
        : m_device(other.m_device), m_handle(std::exchange(other.m_handle, VK_NULL_HANDLE))
    {
    }
    Unique& operator=(Unique&& other) noexcept
    {
        // Without this test, a move to itself would destroy the handle it is meant to keep.
        if (this != &other) {
            Reset();
            m_device = other.m_device;
            m_handle = std::exchange(other.m_handle, VK_NULL_HANDLE);
        }
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { Reset(); }

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != VK_NULL_HANDLE; }

    void Reset() noexcept
    {
        if (m_handle)
            destroy(m_device, m_handle, nullptr);
        // Cleared so that a second Reset, or the destructor after it, does not destroy the handle
        // twice.
        m_handle = VK_NULL_HANDLE;
    }

private:
    // Not owned: the device must outlive every handle made from it.
    VkDevice m_device = VK_NULL_HANDLE;
    Handle m_handle = VK_NULL_HANDLE;
};

using UniqueBuffer = Unique<VkBuffer, vkDestroyBuffer>;
using UniqueMemory = Unique<VkDeviceMemory, vkFreeMemory>;
using UniqueImage = Unique<VkImage, vkDestroyImage>;
using UniqueImageView = Unique<VkImageView, vkDestroyImageView>;
using UniqueShaderModule = Unique<VkShaderModule, vkDestroyShaderModule>;
using UniquePipeline = Unique<VkPipeline, vkDestroyPipeline>;
using UniqueDescriptorSetLayout = Unique<VkDescriptorSetLayout, vkDestroyDescriptorSetLayout>;
using UniquePipelineLayout = Unique<VkPipelineLayout, vkDestroyPipelineLayout>;
using UniqueCommandPool = Unique<VkCommandPool, vkDestroyCommandPool>;
using UniqueFence = Unique<VkFence, vkDestroyFence>;

} // namespace d3d11::vk
