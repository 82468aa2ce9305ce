/*
 * Hands out mapped buffer space by moving an offset through a list of chunks, and creates another
 * host buffer when no remaining chunk fits. Reset rewinds to the first chunk and keeps the memory
 * for reuse, while Destroy gives it back.
 */
#include "platform/d3d11/vk/UploadRing.h"

#include "platform/d3d11/vk/Core.h"

#include <algorithm>

namespace d3d11::vk {

namespace {
constexpr VkDeviceSize kChunkSize = 1 << 20;
}

UploadSlice UploadRing::Allocate(Core& core, VkDeviceSize size, VkDeviceSize alignment)
{
    while (m_current < m_chunks.size()) {
        const Chunk& chunk = m_chunks[m_current];
        // Rounds up to a multiple of alignment: offset 70 with alignment 64 gives 128.
        const VkDeviceSize start = (m_offset + alignment - 1) & ~(alignment - 1);
        if (start + size <= chunk.size) {
            m_offset = start + size;
            return UploadSlice{chunk.buffer, start, chunk.data + start};
        }
        // The tail of the chunk left behind stays unused until Reset.
        ++m_current;
        m_offset = 0;
    }
    Chunk chunk;
    // A request above 1 MiB gets a chunk of exactly its size.
    chunk.size = std::max(kChunkSize, size);
    void* mapped = nullptr;
    core.CreateHostBuffer(chunk.size,
                          VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                              VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                          chunk.buffer, chunk.memory, &mapped);
    chunk.data = static_cast<std::byte*>(mapped);
    // Until the push succeeds no list owns the new buffer, so a throw must release it here.
    try {
        m_chunks.push_back(chunk);
    } catch (...) {
        core.Destroy(Garbage{.buffer = chunk.buffer, .memory = chunk.memory});
        throw;
    }
    m_current = m_chunks.size() - 1;
    m_offset = size;
    return UploadSlice{chunk.buffer, 0, chunk.data};
}

void UploadRing::Reset()
{
    m_current = 0;
    m_offset = 0;
}

void UploadRing::Destroy(VkDevice device)
{
    for (const Chunk& chunk : m_chunks) {
        vkDestroyBuffer(device, chunk.buffer, nullptr);
        vkFreeMemory(device, chunk.memory, nullptr);
    }
    m_chunks.clear();
    Reset();
}

} // namespace d3d11::vk
