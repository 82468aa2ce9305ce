#include "platform/win32/ProcessHeap.h"

#include <malloc.h>

namespace win32 {

void UseWindowsLargeBlockPolicy()
{
    // The Windows heap's own limit for blocks it hands to the system
    // directly; setting it also stops glibc from moving it.
    constexpr int kLargeBlockBytes = 512 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

} // namespace win32
