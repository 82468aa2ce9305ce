#pragma once
// A Direct3D buffer. Its contents live either in its own host-visible
// storage (what it was created with) or, after an update, in a slice of the
// frame's upload ring: each update renames the buffer to fresh storage, so
// draws recorded earlier keep reading what they were recorded with.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/vk/Core.h"

#include <memory>

namespace d3d11 {

class Buffer final : public ComObject<ID3D11Buffer> {
public:
    static HRESULT Create(const std::shared_ptr<vk::Core>& core, const D3D11_BUFFER_DESC& desc,
                          const D3D11_SUBRESOURCE_DATA* initialData, Buffer** buffer);

    void GetDesc(D3D11_BUFFER_DESC* pDesc) override;
    const D3D11_BUFFER_DESC& Desc() const { return m_desc; }

    // Where the device reads the contents now.
    const vk::UploadSlice& Current() const { return m_current; }

    // Fresh storage for the whole buffer, current from now on; the old
    // contents stay where earlier draws read them.
    vk::UploadSlice Rename();

private:
    Buffer(std::shared_ptr<vk::Core> core, const D3D11_BUFFER_DESC& desc) : m_core(std::move(core)), m_desc(desc) {}
    ~Buffer() override;

    std::shared_ptr<vk::Core> m_core;
    D3D11_BUFFER_DESC m_desc;
    VkBuffer m_buffer = VK_NULL_HANDLE;       // the buffer's own storage
    VkDeviceMemory m_memory = VK_NULL_HANDLE; // its memory, mapped
    vk::UploadSlice m_current;
};

} // namespace d3d11
