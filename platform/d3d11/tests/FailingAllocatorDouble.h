#pragma once
// A Vulkan host allocator that can be told to fail, for faults the driver
// cannot be made to show otherwise.

#include <vulkan/vulkan.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace d3d11test {

// Host allocations of a Vulkan device through malloc, failing while Fail is
// on: the driver then fails its calls with VK_ERROR_OUT_OF_HOST_MEMORY, as
// it does when the process runs out of memory.
class FailingAllocatorDouble {
public:
    FailingAllocatorDouble()
        : m_callbacks{.pUserData = this, .pfnAllocation = Allocate, .pfnReallocation = Reallocate, .pfnFree = Free}
    {
    }

    const VkAllocationCallbacks* Callbacks() const { return &m_callbacks; }
    void Fail(bool failing) { m_failing = failing; }

private:
    // Before each block: where malloc's block starts and how much was asked.
    struct Header {
        void* base;
        std::size_t size;
    };

    static void* VKAPI_CALL Allocate(void* self, std::size_t size, std::size_t alignment, VkSystemAllocationScope)
    {
        if (static_cast<FailingAllocatorDouble*>(self)->m_failing)
            return nullptr;
        alignment = std::max(alignment, alignof(Header));
        void* base = std::malloc(size + alignment + sizeof(Header));
        if (!base)
            return nullptr;
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(base) + sizeof(Header);
        auto* block = reinterpret_cast<std::byte*>((start + alignment - 1) & ~(alignment - 1));
        reinterpret_cast<Header*>(block)[-1] = Header{base, size};
        return block;
    }

    static void* VKAPI_CALL Reallocate(void* self, void* original, std::size_t size, std::size_t alignment,
                                       VkSystemAllocationScope scope)
    {
        if (!original)
            return Allocate(self, size, alignment, scope);
        if (size == 0) {
            Free(self, original);
            return nullptr;
        }
        void* moved = Allocate(self, size, alignment, scope);
        if (!moved)
            return nullptr;
        std::memcpy(moved, original, std::min(size, static_cast<Header*>(original)[-1].size));
        Free(self, original);
        return moved;
    }

    static void VKAPI_CALL Free(void*, void* block)
    {
        if (block)
            std::free(static_cast<Header*>(block)[-1].base);
    }

    std::atomic<bool> m_failing{false};
    VkAllocationCallbacks m_callbacks;
};

} // namespace d3d11test
