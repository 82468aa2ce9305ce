#include "platform/d3d11/vk/BufferStorage.h"

namespace d3d11::vk {

BufferStorage::BufferStorage(const Memory& memory, VkDeviceSize size, VkDeviceSize alignment,
                             VkBufferUsageFlags usage)
    : m_stride((size + alignment - 1) & ~(alignment - 1)), m_usage(usage)
{
    Grow(memory, 1);
}

void BufferStorage::Grow(const Memory& memory, std::size_t count)
{
    HostBuffer chunk = memory.CreateHostBuffer(m_stride * count, m_usage);
    m_chunks.reserve(m_chunks.size() + 1);
    // New slices go right after the current one: they are free now, while
    // the slices after them wait longest for their submissions.
    const auto at = m_slices.empty() ? m_slices.end() : m_slices.begin() + static_cast<std::ptrdiff_t>(m_current) + 1;
    std::vector<Entry> fresh(count);
    for (std::size_t i = 0; i < count; ++i)
        fresh[i].slice = Slice{chunk.buffer.Get(), m_stride * i, chunk.data + m_stride * i};
    m_slices.insert(at, fresh.begin(), fresh.end());
    m_chunks.push_back(std::move(chunk));
}

const Slice& BufferStorage::Rename(const Memory& memory, const Frames& frames)
{
    std::size_t next = (m_current + 1) % m_slices.size();
    if (next == m_current || m_slices[next].freeAfter > frames.Completed()) {
        // Doubling keeps the number of growths small for a buffer renamed
        // many times in a frame.
        Grow(memory, m_slices.size());
        next = m_current + 1;
    }
    // Draws recorded so far may read the slice being replaced.
    m_slices[m_current].freeAfter = frames.Recording();
    m_current = next;
    return m_slices[m_current].slice;
}

void BufferStorage::Retire(Frames& frames) noexcept
{
    for (HostBuffer& chunk : m_chunks)
        frames.Retire(std::move(chunk));
    m_chunks.clear();
    m_slices.clear();
}

} // namespace d3d11::vk
