#pragma once
// Host-visible storage handed out linearly during one frame and taken back
// as a whole once the device has finished that frame.

#include <vulkan/vulkan.h>

#include <cstddef>
#include <vector>

namespace d3d11::vk {

class Core;

// A piece of upload storage: where the device reads it and where the host
// writes it.
struct UploadSlice {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    std::byte* data = nullptr;
};

class UploadRing {
public:
    UploadRing() = default;
    UploadRing(const UploadRing&) = delete;
    UploadRing& operator=(const UploadRing&) = delete;

    // size bytes aligned to alignment (a power of two). Grows by a new chunk
    // when the frame outgrows its chunks; a frame that fits allocates nothing.
    UploadSlice Allocate(Core& core, VkDeviceSize size, VkDeviceSize alignment);

    // Every slice handed out becomes free; only after the frame's fence.
    void Reset();

    // Frees the chunks; the device must be idle.
    void Destroy(VkDevice device);

private:
    struct Chunk {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        std::byte* data = nullptr;
        VkDeviceSize size = 0;
    };

    std::vector<Chunk> m_chunks;
    std::size_t m_current = 0;
    VkDeviceSize m_offset = 0;
};

} // namespace d3d11::vk
