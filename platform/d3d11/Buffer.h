#pragma once
// A Direct3D buffer. Its contents live in storage of its own; each update
// (UpdateSubresource, Map with D3D11_MAP_WRITE_DISCARD) renames the buffer
// to another slice of that storage, so draws recorded earlier keep reading
// what they were recorded with while the buffer keeps its new contents for
// as long as nothing writes it again.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/vk/BufferStorage.h"
#include "platform/d3d11/vk/Core.h"

#include <memory>
#include <optional>

namespace d3d11 {

class Buffer final : public ComObject<ID3D11Buffer> {
public:
    static HRESULT Create(const std::shared_ptr<vk::Core>& core, const D3D11_BUFFER_DESC& desc,
                          const D3D11_SUBRESOURCE_DATA* initialData, Buffer** buffer);

    void GetDesc(D3D11_BUFFER_DESC* pDesc) override;
    const D3D11_BUFFER_DESC& Desc() const { return m_desc; }

    // Where the device reads the contents now.
    const vk::Slice& Current() const { return m_storage->Current(); }
    // The storage the backend's bindings read.
    const vk::BufferStorage* Storage() const { return &*m_storage; }

    // Fresh storage for the whole buffer, current from now on; the old
    // contents stay where earlier draws read them. Throws VulkanError.
    const vk::Slice& Rename() { return m_storage->Rename(m_core->Memory(), m_core->Frames()); }

private:
    Buffer(std::shared_ptr<vk::Core> core, const D3D11_BUFFER_DESC& desc) : m_core(std::move(core)), m_desc(desc) {}
    ~Buffer() override;

    std::shared_ptr<vk::Core> m_core;
    D3D11_BUFFER_DESC m_desc;
    std::optional<vk::BufferStorage> m_storage; // made by Create
};

} // namespace d3d11
