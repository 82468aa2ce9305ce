/*
 * Makes blobs in two steps, first the counted object and then its zeroed word array, and returns
 * null if either allocation fails.
 */
#include "platform/d3d11/Blob.h"

#include <cstring>
#include <new>
#include <string>

namespace d3d11 {

// The word count rounds up and adds one: size 5 gives (5 + 3) / 4 + 1 = 3 words, and size 0 still
// gets one.
Blob* Blob::Create(const void* data, SIZE_T size)
{
    Blob* blob = new (std::nothrow) Blob;
    if (!blob)
        return nullptr;
    // Words, so that SPIR-V read from the pointer is aligned.
    blob->m_bytes.reset(new (std::nothrow) std::uint32_t[(size + 3) / 4 + 1]());
    if (!blob->m_bytes) {
        blob->Release();
        return nullptr;
    }
    if (size)
        std::memcpy(blob->m_bytes.get(), data, size);
    blob->m_size = size;
    return blob;
}

Blob* Blob::FromText(std::string_view text)
{
    const std::string terminated(text);
    return Create(terminated.c_str(), terminated.size() + 1);
}

} // namespace d3d11
