/*
 * Creates the figure's six Direct3D buffers, refills the two dynamic ones per frame and draws from
 * them. Creation scales the key poses and builds the head outline first, so both are in drawing
 * units before a frame combines them. A frame interpolates the joints into mapped memory, moves
 * the outline to the resulting neck, then issues five draws. Topology, shaders and input layout
 * are not set here; the caller must have bound them.
 */
#include "figure/PoseInterpolation.h"
#include "figure/StickFigure.h"
#include "platform/d3d11/d3d11.h"

namespace {

D3D11_BUFFER_DESC DynamicVertexBufferDesc(UINT vertexCount)
{
    return D3D11_BUFFER_DESC{
        .ByteWidth = vertexCount * static_cast<UINT>(sizeof(FigureVertex)),
        .Usage = D3D11_USAGE_DYNAMIC,
        .BindFlags = D3D11_BIND_VERTEX_BUFFER,
        .CPUAccessFlags = D3D11_CPU_ACCESS_WRITE,
        .MiscFlags = 0,
        .StructureByteStride = 0,
    };
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr UINT kVertexStride = sizeof(FigureVertex);

}  // namespace

void StickFigure::CreateFigureBuffers(ID3D11Device* device)
{
    NormaliseKeyPoses();

    const D3D11_BUFFER_DESC poseDesc = DynamicVertexBufferDesc(kJointCount);
    device->CreateBuffer(&poseDesc, nullptr, &m_pPoseBuffer);

    for (std::size_t limb = 0; limb < m_pLimbIndexBuffers.size(); ++limb) {
        const auto indices = figure_topology::kLimbs[limb];
        const D3D11_BUFFER_DESC desc{
            .ByteWidth = static_cast<UINT>(indices.size_bytes()),
            .Usage = D3D11_USAGE_DEFAULT,
            .BindFlags = D3D11_BIND_INDEX_BUFFER,
            .CPUAccessFlags = 0,
            .MiscFlags = 0,
            .StructureByteStride = 0,
        };
        const D3D11_SUBRESOURCE_DATA data{.pSysMem = indices.data(), .SysMemPitch = 0, .SysMemSlicePitch = 0};
        device->CreateBuffer(&desc, &data, &m_pLimbIndexBuffers[limb]);
    }

    BuildHeadRing();

    const D3D11_BUFFER_DESC ringDesc = DynamicVertexBufferDesc(figure_topology::kHeadRingVertexCount);
    const D3D11_SUBRESOURCE_DATA ringData{.pSysMem = m_headRing.data(), .SysMemPitch = 0, .SysMemSlicePitch = 0};
    device->CreateBuffer(&ringDesc, &ringData, &m_pHeadRingBuffer);
}

void StickFigure::UpdateAndDrawFigure(ID3D11DeviceContext* context, ID3D11Buffer* worldBuffer, float t)
{
    // All six buffers are checked before the first context call, so a missing one leaves the
    // context untouched.
    if (!m_pPoseBuffer || !m_pHeadRingBuffer)
        return;
    for (ID3D11Buffer* buffer : m_pLimbIndexBuffers)
        if (!buffer)
            return;

    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Discarding leaves the old contents undefined, so all 13 vertices have to be rewritten;
    // InterpolatePose does that for every t.
    if (FAILED(context->Map(m_pPoseBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return;
    const Float3 anchor =
        InterpolatePose(m_keys, t, std::span<FigureVertex, kJointCount>(static_cast<FigureVertex*>(mapped.pData), kJointCount));
    context->Unmap(m_pPoseBuffer, 0);

    if (FAILED(context->Map(m_pHeadRingBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
        return;
    PlaceHeadRing(m_headRing, anchor,
                  std::span<FigureVertex>(static_cast<FigureVertex*>(mapped.pData), m_headRing.size()));
    context->Unmap(m_pHeadRingBuffer, 0);

    // With no box the whole buffer is replaced, so worldBuffer may not be larger than the 64 bytes
    // of kIdentity.
    context->UpdateSubresource(worldBuffer, 0, nullptr, kIdentity, 0, 0);

    const UINT offset = 0;
    context->IASetVertexBuffers(0, 1, &m_pPoseBuffer, &kVertexStride, &offset);
    context->GSSetConstantBuffers(2, 1, &worldBuffer);
    // Limbs share the pose vertices but need separate draws: limb 0 ends at joint 3 and limb 1
    // starts at joint 1, so one joined strip would add a line between them.
    for (std::size_t limb = 0; limb < m_pLimbIndexBuffers.size(); ++limb) {
        context->IASetIndexBuffer(m_pLimbIndexBuffers[limb], DXGI_FORMAT_R16_UINT, 0);
        context->DrawIndexed(static_cast<UINT>(figure_topology::kLimbs[limb].size()), 0, 0);
    }

    context->IASetVertexBuffers(0, 1, &m_pHeadRingBuffer, &kVertexStride, &offset);
    context->Draw(static_cast<UINT>(m_headRing.size()), 0);
}

void StickFigure::ReleaseFigureBuffers()
{
    auto release = [](ID3D11Buffer*& buffer) {
        if (buffer)
            buffer->Release();
        // Nulling the pointer makes a repeated release harmless and lets the draw's null check
        // stop later frames.
        buffer = nullptr;
    };
    release(m_pPoseBuffer);
    for (ID3D11Buffer*& buffer : m_pLimbIndexBuffers)
        release(buffer);
    release(m_pHeadRingBuffer);
}
