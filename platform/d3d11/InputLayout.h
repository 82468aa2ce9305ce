#pragma once
// An input layout: the vertex attributes of its elements, each given the
// location of the vertex-shader input with the same semantic name and index.

#include "platform/d3d11/ComObject.h"
#include "platform/d3d11/vk/Core.h"

#include <memory>
#include <vector>

namespace d3d11 {

class InputLayout final : public ComObject<ID3D11InputLayout> {
public:
    // E_INVALIDARG when an element has an unsupported format or slot, or an
    // input of the shader's signature has no element.
    static HRESULT Create(const std::shared_ptr<vk::Core>& core, const D3D11_INPUT_ELEMENT_DESC* elements,
                          UINT count, const void* bytecode, SIZE_T length, InputLayout** layout);

    vk::VertexInput Input() const;

private:
    explicit InputLayout(std::shared_ptr<vk::Core> core) : m_core(std::move(core)) {}
    ~InputLayout() override;

    std::shared_ptr<vk::Core> m_core;
    std::uint64_t m_serial = 0;
    std::vector<VkVertexInputAttributeDescription> m_attributes;
    std::vector<VkVertexInputBindingDescription> m_bindings;
};

} // namespace d3d11
