#pragma once
// Vulkan failures inside the layer travel as VulkanError and become an
// HRESULT at the Direct3D edge.

#include "platform/win32/WinTypes.h"

#include <vulkan/vulkan.h>

#include <stdexcept>

namespace d3d11::vk {

class VulkanError : public std::runtime_error {
public:
    VulkanError(VkResult result, const char* call) : std::runtime_error(call), m_result(result) {}
    VkResult Result() const { return m_result; }

private:
    VkResult m_result;
};

// Throws VulkanError for a failed call.
inline void Check(VkResult result, const char* call)
{
    if (result < 0)
        throw VulkanError(result, call);
}

// The HRESULT a Direct3D call returns for the exception in flight; call it
// from a catch block only.
HRESULT ResultOfException() noexcept;

} // namespace d3d11::vk
