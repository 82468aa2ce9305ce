#include "platform/d3d11/vk/Core.h"

#include "platform/d3d11/Validation.h"
#include "platform/d3d11/vk/Error.h"

#include <new>

namespace d3d11::vk {

HRESULT ResultOfException() noexcept
{
    try {
        throw;
    } catch (const VulkanError& error) {
        if (error.Result() == VK_ERROR_OUT_OF_HOST_MEMORY || error.Result() == VK_ERROR_OUT_OF_DEVICE_MEMORY)
            return E_OUTOFMEMORY;
        if (error.Result() == VK_ERROR_DEVICE_LOST)
            return DXGI_ERROR_DEVICE_REMOVED;
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT Core::Create(AdapterKind kind, bool validation, std::shared_ptr<Core>& core,
                     const VkAllocationCallbacks* allocator)
{
    try {
        core.reset(new Core(kind, validation, allocator));
        return S_OK;
    } catch (const NoAdapter&) {
        return DXGI_ERROR_UNSUPPORTED;
    } catch (...) {
        return ResultOfException();
    }
}

// Each owner is made from the ones before it; a failure on the way leaves
// the ones made so far to their destructors. A device whose host
// allocations are watched builds no pipeline ahead: each failure then lands
// in the call that causes it.
Core::Core(AdapterKind kind, bool validation, const VkAllocationCallbacks* allocator)
    : m_instance(validation),
      m_adapter(ChooseAdapter(m_instance.Get(), kind)),
      m_device(m_adapter, allocator),
      m_layout(m_device.Get()),
      m_memory(m_adapter.physical, m_device.Get()),
      m_frames(m_device, m_adapter.queueFamily),
      m_pipelines(m_device.Get(), allocator == nullptr),
      m_context(*this)
{
}

Core::~Core()
{
    // The owners below destroy what the device may still be using.
    m_device.WaitIdle();
}

VkCommandBuffer Core::Commands()
{
    if (FAILED(m_removedReason))
        throw VulkanError(VK_ERROR_DEVICE_LOST, "the device was removed");
    return m_frames.Commands();
}

void Core::Submit()
{
    EndRendering();
    m_frames.Submit();
}

void Core::RecordFailure() noexcept
{
    if (FAILED(m_removedReason))
        return;
    const HRESULT result = ResultOfException();
    m_removedReason = result == E_OUTOFMEMORY ? E_OUTOFMEMORY : DXGI_ERROR_DEVICE_REMOVED;
}

} // namespace d3d11::vk

UINT D3D11LiveObjectCount()
{
    return d3d11::LiveObject::Count();
}
