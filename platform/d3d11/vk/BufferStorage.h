#pragma once
// The storage of one Direct3D buffer: equal slices of host-visible memory,
// one of them current. Renaming makes another slice current without waiting
// for the device: the slice it replaces is reused only once every submission
// that could read it has completed. So draws recorded earlier keep the
// contents they were recorded with, and the buffer keeps its contents until
// its next write, however many frames later it is drawn.

#include "platform/d3d11/vk/Frames.h"
#include "platform/d3d11/vk/Memory.h"

#include <cstddef>
#include <vector>

namespace d3d11::vk {

// Where the device reads a slice and where the host writes it.
struct Slice {
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    std::byte* data = nullptr;
};

class BufferStorage {
public:
    // One slice of size bytes; offsets of slices are multiples of alignment
    // (a power of two). Throws VulkanError.
    BufferStorage(const Memory& memory, VkDeviceSize size, VkDeviceSize alignment, VkBufferUsageFlags usage);
    BufferStorage(const BufferStorage&) = delete;
    BufferStorage& operator=(const BufferStorage&) = delete;

    const Slice& Current() const { return m_slices[m_current].slice; }

    // Makes a free slice current and returns it. More slices are made only
    // when every other one may still be read, so a buffer renamed as often
    // in every frame stops growing. Throws VulkanError.
    const Slice& Rename(const Memory& memory, const Frames& frames);

    // Hands the memory to frames, to be freed once the device is done with it.
    void Retire(Frames& frames) noexcept;

private:
    struct Entry {
        Slice slice;
        std::uint64_t freeAfter = 0; // free once this submission has completed
    };

    void Grow(const Memory& memory, std::size_t count);

    VkDeviceSize m_stride;
    VkBufferUsageFlags m_usage;
    std::vector<HostBuffer> m_chunks;
    // In the order they become current: the one after the current slice was
    // replaced longest ago.
    std::vector<Entry> m_slices;
    std::size_t m_current = 0;
};

} // namespace d3d11::vk
