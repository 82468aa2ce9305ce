/*
 * Turns Direct3D input element descriptions into the Vulkan vertex attributes and bindings that a
 * pipeline takes, matched against the inputs of a SPIR-V vertex shader. Create does all the
 * checking and fills both lists; afterwards Input only lends them out, together with the serial
 * that the destructor uses to have the pipeline cache forget this layout.
 */
#include "platform/d3d11/InputLayout.h"

#include "platform/d3d11/Formats.h"
#include "platform/d3d11/Shader.h"
#include "platform/d3d11/vk/Error.h"
#include "platform/d3d11/vk/Spirv.h"

#include <glslang/SPIRV/spirv.hpp>

#include <algorithm>
#include <array>
#include <new>

namespace d3d11 {

namespace {
constexpr UINT kInputSlots = 16;
}

// The caller's pointer is written only on success; each failure after allocation releases the new
// object. A count of zero is accepted with null elements, and then succeeds only for a shader
// without inputs.
HRESULT InputLayout::Create(const std::shared_ptr<vk::Core>& core, const D3D11_INPUT_ELEMENT_DESC* elements,
                            UINT count, const void* bytecode, SIZE_T length, InputLayout** layout)
{
    if ((count && !elements) || !bytecode || length % 4 != 0 || !layout)
        return E_INVALIDARG;
    InputLayout* created = new (std::nothrow) InputLayout(core);
    if (!created)
        return E_OUTOFMEMORY;
    try {
        // Set before the first step that can fail, since the destructor passes it to Forget.
        created->m_serial = NewSerial();
        vk::SpirvInfo signature;
        if (!vk::ParseSpirv(static_cast<const std::uint32_t*>(bytecode), length / 4, signature) ||
            signature.executionModel != spv::ExecutionModelVertex) {
            created->Release();
            return E_INVALIDARG;
        }
        // Offsets first, as Direct3D computes appended ones: per slot, in
        // element order.
        std::array<UINT, kInputSlots> next{};
        std::vector<UINT> offsets(count);
        for (UINT i = 0; i < count; ++i) {
            const D3D11_INPUT_ELEMENT_DESC& element = elements[i];
            const UINT bytes = FormatBytes(element.Format);
            // The slot indexes next below, so it is checked first. The depth format needs its own
            // test because FormatBytes gives it 4, not 0.
            if (!element.SemanticName || element.InputSlot >= kInputSlots || bytes == 0 ||
                element.Format == DXGI_FORMAT_D24_UNORM_S8_UINT) {
                created->Release();
                return E_INVALIDARG;
            }
            // Two appended elements in one slot, R32G32B32_FLOAT then R8G8B8A8_UNORM, get offsets
            // 0 and 12 and leave next at 16. An explicit offset moves the point that later appends
            // continue from.
            offsets[i] =
                element.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? next[element.InputSlot] : element.AlignedByteOffset;
            next[element.InputSlot] = offsets[i] + bytes;
        }
        // The shader's inputs drive this loop: an element none of them reads adds no attribute,
        // though its bytes still counted above.
        for (const vk::InterfaceVariable& input : signature.inputs) {
            // count stands for no match; the first matching element wins.
            UINT match = count;
            for (UINT i = 0; i < count && match == count; ++i) {
                std::string name;
                std::uint32_t ignored = 0;
                vk::SplitSemantic(elements[i].SemanticName, name, ignored);
                if (name == input.name && elements[i].SemanticIndex == input.index)
                    match = i;
            }
            if (match == count) {
                created->Release();
                return E_INVALIDARG;
            }
            const D3D11_INPUT_ELEMENT_DESC& element = elements[match];
            created->m_attributes.push_back(VkVertexInputAttributeDescription{
                .location = input.location,
                .binding = element.InputSlot,
                .format = VulkanFormat(element.Format),
                .offset = offsets[match],
            });
            // Vulkan wants each binding number described once, so elements sharing a slot share
            // one entry.
            const bool bound = std::any_of(created->m_bindings.begin(), created->m_bindings.end(),
                                           [&](const auto& b) { return b.binding == element.InputSlot; });
            if (!bound)
                created->m_bindings.push_back(VkVertexInputBindingDescription{
                    .binding = element.InputSlot,
                    .stride = 0, // set with the vertex buffer
                    .inputRate = element.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA
                                     ? VK_VERTEX_INPUT_RATE_INSTANCE
                                     : VK_VERTEX_INPUT_RATE_VERTEX,
                });
        }
    } catch (...) {
        created->Release();
        return vk::ResultOfException();
    }
    *layout = created;
    return S_OK;
}

InputLayout::~InputLayout()
{
    m_core->Pipelines().Forget(m_serial, m_core->Frames());
}

// The pointers lead into this layout's own vectors, so the result must not outlive it.
vk::VertexInput InputLayout::Input() const
{
    return vk::VertexInput{
        .serial = m_serial,
        .attributes = m_attributes.data(),
        .attributeCount = static_cast<std::uint32_t>(m_attributes.size()),
        .bindings = m_bindings.data(),
        .bindingCount = static_cast<std::uint32_t>(m_bindings.size()),
    };
}

} // namespace d3d11
