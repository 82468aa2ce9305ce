/*
 * Checks a buffer description against what the layer supports, then gives the new buffer storage
 * of its own and fills it before anyone can bind it. The storage taken here is the first slice;
 * later updates move on to others through Rename. On destruction the storage is handed to the
 * core's frames instead of being freed on the spot.
 */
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
    // Constant data comes in 16-byte registers, so 64 passes and 20 is refused.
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
        // Constant buffers are read through descriptors, whose offsets must
        // be aligned; vertex and index data only need their element alignment.
        const VkDeviceSize alignment =
            (desc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) ? core->UniformAlignment() : VkDeviceSize{16};
        // All three usages are requested whatever BindFlags says; the bind calls of the context
        // check the flags instead.
        created->m_storage.emplace(
            core->Memory(), desc.ByteWidth, alignment,
            VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
        std::byte* contents = created->m_storage->Current().data;
        if (initialData)
            std::memcpy(contents, initialData->pSysMem, desc.ByteWidth);
        else
            std::memset(contents, 0, desc.ByteWidth);
    } catch (...) {
        // Drops the only reference, so the destructor runs, possibly with m_storage still empty.
        created->Release();
        return vk::ResultOfException();
    }
    *buffer = created;
    return S_OK;
}

Buffer::~Buffer()
{
    // Draws already recorded may still read the slices, hence the hand-over to Frames().
    if (m_storage)
        m_storage->Retire(m_core->Frames());
}

void Buffer::GetDesc(D3D11_BUFFER_DESC* pDesc)
{
    if (pDesc)
        *pDesc = m_desc;
}

} // namespace d3d11
