#include "platform/d3d11/Buffer.h"

#include "platform/d3d11/vk/Error.h"

#include <cstring>
#include <new>

namespace d3d11 {

HRESULT Buffer::Create(const std::shared_ptr<vk::Core>& core, const D3D11_BUFFER_DESC& desc,
                       const D3D11_SUBRESOURCE_DATA* initialData, Buffer** buffer)
{
    constexpr UINT supportedBinds = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER | D3D11_BIND_CONSTANT_BUFFER;
    if (desc.ByteWidth == 0 || (desc.BindFlags & ~supportedBinds) || desc.BindFlags == 0)
        return E_INVALIDARG;
    if ((desc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) && desc.ByteWidth % 16 != 0)
        return E_INVALIDARG;
    if (desc.Usage == D3D11_USAGE_DYNAMIC && !(desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE))
        return E_INVALIDARG;
    if (desc.Usage == D3D11_USAGE_IMMUTABLE && !(initialData && initialData->pSysMem))
        return E_INVALIDARG;
    if (desc.Usage == D3D11_USAGE_STAGING)
        return E_NOTIMPL;
    if (initialData && !initialData->pSysMem)
        return E_INVALIDARG;

    Buffer* created = new (std::nothrow) Buffer(core, desc);
    if (!created)
        return E_OUTOFMEMORY;
    try {
        void* mapped = nullptr;
        core->CreateHostBuffer(desc.ByteWidth,
                               VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                                   VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                               created->m_buffer, created->m_memory, &mapped);
        created->m_current = vk::UploadSlice{created->m_buffer, 0, static_cast<std::byte*>(mapped)};
        if (initialData)
            std::memcpy(mapped, initialData->pSysMem, desc.ByteWidth);
        else
            std::memset(mapped, 0, desc.ByteWidth);
    } catch (...) {
        created->Release();
        return vk::ResultOfException();
    }
    *buffer = created;
    return S_OK;
}

Buffer::~Buffer()
{
    if (m_buffer)
        m_core->Destroy(vk::Garbage{.buffer = m_buffer, .memory = m_memory});
}

void Buffer::GetDesc(D3D11_BUFFER_DESC* pDesc)
{
    if (pDesc)
        *pDesc = m_desc;
}

vk::UploadSlice Buffer::Rename()
{
    // Constant buffers are read through descriptors, whose offsets must be
    // aligned; vertex and index data only need their element alignment.
    const VkDeviceSize alignment =
        (m_desc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) ? m_core->UniformAlignment() : VkDeviceSize{16};
    m_current = m_core->Upload(m_desc.ByteWidth, alignment);
    return m_current;
}

} // namespace d3d11
