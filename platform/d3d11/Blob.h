#pragma once
// ID3D10Blob: a block of bytes owned by the blob, 4-byte aligned.

#include "platform/d3d11/ComObject.h"

#include <memory>
#include <string_view>

namespace d3d11 {

class Blob final : public ComObject<ID3D10Blob> {
public:
    // A blob holding a copy of size bytes at data; null when out of memory.
    static Blob* Create(const void* data, SIZE_T size);
    // A blob holding text and its terminating NUL, as the compiler's messages come.
    static Blob* FromText(std::string_view text);

    LPVOID GetBufferPointer() override { return m_bytes.get(); }
    SIZE_T GetBufferSize() override { return m_size; }

private:
    Blob() = default;
    ~Blob() override = default;

    std::unique_ptr<std::uint32_t[]> m_bytes;
    SIZE_T m_size = 0;
};

} // namespace d3d11
