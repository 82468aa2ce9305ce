#pragma once
// A plain Vulkan program doing the work of one Kinetrope frame: clear a
// 4-sample colour and depth-stencil target, draw five line strips through a
// geometry shader that widens them into bands, resolve, and read the frame
// back into host memory. It is the yardstick for the Direct3D 11 layer.

#include <vulkan/vulkan.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class PlainVulkanFrame {
public:
    // Sets up lavapipe and every object the frame needs; throws on failure.
    PlainVulkanFrame(std::uint32_t width, std::uint32_t height);
    ~PlainVulkanFrame();
    PlainVulkanFrame(const PlainVulkanFrame&) = delete;
    PlainVulkanFrame& operator=(const PlainVulkanFrame&) = delete;

    // Records, submits and waits for one frame; the pixels end up in Pixels().
    void Render(float phase);
    const std::vector<std::byte>& Pixels() const { return m_pixels; }

private:
    struct Image {
        VkImage image = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        VkImageView view = VK_NULL_HANDLE;
    };
    struct HostBuffer {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        void* data = nullptr;
    };

    std::uint32_t MemoryType(std::uint32_t allowed, VkMemoryPropertyFlags flags) const;
    Image CreateImage(VkFormat format, VkSampleCountFlagBits samples, VkImageUsageFlags usage,
                      VkImageAspectFlags aspects);
    HostBuffer CreateBuffer(VkDeviceSize size, VkBufferUsageFlags usage);
    VkShaderModule CreateModule(const char* glsl, int stage);
    void CreatePipeline();

    std::uint32_t m_width;
    std::uint32_t m_height;
    VkInstance m_instance = VK_NULL_HANDLE;               // no layers: the fastest a program can be
    VkPhysicalDevice m_physical = VK_NULL_HANDLE;         // lavapipe
    VkPhysicalDeviceMemoryProperties m_memoryProperties{};
    VkDevice m_device = VK_NULL_HANDLE;
    VkQueue m_queue = VK_NULL_HANDLE;
    std::uint32_t m_queueFamily = 0;
    VkCommandPool m_pool = VK_NULL_HANDLE;
    VkCommandBuffer m_commands = VK_NULL_HANDLE;
    VkFence m_fence = VK_NULL_HANDLE;
    Image m_color;                                        // 4-sample R8G8B8A8
    Image m_depth;                                        // 4-sample D24S8
    Image m_resolved;                                     // 1-sample resolve target
    HostBuffer m_readback;                                // the frame in host memory
    HostBuffer m_vertices;                                // pose (13) and head ring (51)
    HostBuffer m_indices;                                 // the four limb lists
    HostBuffer m_uniforms;                                // camera, projection, world
    VkDescriptorSetLayout m_setLayout = VK_NULL_HANDLE;
    VkDescriptorPool m_descriptorPool = VK_NULL_HANDLE;
    VkDescriptorSet m_set = VK_NULL_HANDLE;
    VkPipelineLayout m_pipelineLayout = VK_NULL_HANDLE;
    VkPipeline m_pipeline = VK_NULL_HANDLE;
    std::vector<std::byte> m_pixels;                      // where the window would get the frame
};
