// The figure's buffers and its call sequence for one frame, recorded by test
// doubles of the device and the immediate context.
#include "figure/StickFigure.h"
#include "platform/d3d11/d3d11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A buffer kept in ordinary memory, so a test can read its description and bytes directly. It
// counts references like a COM object and deletes itself when the last one goes.
class BufferDouble final : public ID3D11Buffer {
public:
    // The storage starts zeroed at ByteWidth bytes. When initial is given it must point to at
    // least that many bytes, since the copy takes its length from the description alone.
    BufferDouble(const D3D11_BUFFER_DESC& desc, const void* initial) : m_desc(desc), m_storage(desc.ByteWidth)
    {
        if (initial)
            std::memcpy(m_storage.data(), initial, desc.ByteWidth);
    }

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        // The count is copied to a local because m_references no longer exists once the object has
        // deleted itself.
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    void GetDesc(D3D11_BUFFER_DESC* desc) override { *desc = m_desc; }

    D3D11_BUFFER_DESC m_desc;
    std::vector<unsigned char> m_storage;

private:
    // Starts at one, the reference that CreateBuffer hands to its caller.
    ULONG m_references = 1;
};

// A device that can create only buffers and remembers each of them in creation order. The other
// creation methods report E_NOTIMPL, as the figure code under test needs none of them.
class RecordingDeviceDouble final : public ID3D11Device {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The fixture owns the device as a plain member, so the count is a constant and releasing
    // never destroys it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data, ID3D11Buffer** buffer) override
    {
        // The single reference goes to the caller through the out pointer; the entry in m_created
        // adds none. Data is copied at once, so the caller's source memory need not outlive the
        // call.
        auto* created = new BufferDouble(*desc, data ? data->pSysMem : nullptr);
        m_created.push_back(created);
        *buffer = created;
        return S_OK;
    }
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC*, const D3D11_SUBRESOURCE_DATA*, ID3D11Texture2D**) override { return E_NOTIMPL; }
    HRESULT CreateRenderTargetView(ID3D11Resource*, const D3D11_RENDER_TARGET_VIEW_DESC*, ID3D11RenderTargetView**) override { return E_NOTIMPL; }
    HRESULT CreateDepthStencilView(ID3D11Resource*, const D3D11_DEPTH_STENCIL_VIEW_DESC*, ID3D11DepthStencilView**) override { return E_NOTIMPL; }
    HRESULT CreateVertexShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11VertexShader**) override { return E_NOTIMPL; }
    HRESULT CreateGeometryShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11GeometryShader**) override { return E_NOTIMPL; }
    HRESULT CreatePixelShader(const void*, SIZE_T, ID3D11ClassLinkage*, ID3D11PixelShader**) override { return E_NOTIMPL; }
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC*, UINT, const void*, SIZE_T, ID3D11InputLayout**) override { return E_NOTIMPL; }

    // Not owning: these pointers dangle once the figure has released its buffers.
    std::vector<BufferDouble*> m_created;
};

// Turns context calls into text lines in m_calls, with buffers shown by their registered names, so
// a whole frame can be compared as a list of strings. Map hands out the buffer double's own
// storage, which lets a test inspect what was written.
class RecordingContextDouble final : public ID3D11DeviceContext {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    void OMSetRenderTargets(UINT, ID3D11RenderTargetView* const*, ID3D11DepthStencilView*) override { Record("OMSetRenderTargets"); }
    void RSSetViewports(UINT, const D3D11_VIEWPORT*) override { Record("RSSetViewports"); }
    void IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY) override { Record("IASetPrimitiveTopology"); }
    void IASetInputLayout(ID3D11InputLayout*) override { Record("IASetInputLayout"); }
    void VSSetShader(ID3D11VertexShader*, ID3D11ClassInstance* const*, UINT) override { Record("VSSetShader"); }
    void GSSetShader(ID3D11GeometryShader*, ID3D11ClassInstance* const*, UINT) override { Record("GSSetShader"); }
    void PSSetShader(ID3D11PixelShader*, ID3D11ClassInstance* const*, UINT) override { Record("PSSetShader"); }
    void GSSetConstantBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers) override
    {
        // Only the first buffer is named, which is enough for calls that bind one at a time.
        Record("GSSetConstantBuffers " + std::to_string(slot) + " " + std::to_string(count) + " " + Name(buffers[0]));
    }
    void IASetVertexBuffers(UINT slot, UINT count, ID3D11Buffer* const* buffers, const UINT* strides, const UINT* offsets) override
    {
        Record("IASetVertexBuffers " + std::to_string(slot) + " " + std::to_string(count) + " " + Name(buffers[0]) + " " +
               std::to_string(strides[0]) + " " + std::to_string(offsets[0]));
    }
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) override
    {
        // The format is logged as its number: DXGI_FORMAT_R16_UINT appears as 57.
        Record("IASetIndexBuffer " + Name(buffer) + " " + std::to_string(format) + " " + std::to_string(offset));
    }
    void ClearRenderTargetView(ID3D11RenderTargetView*, const FLOAT*) override { Record("ClearRenderTargetView"); }
    void ClearDepthStencilView(ID3D11DepthStencilView*, UINT, FLOAT, UINT8) override { Record("ClearDepthStencilView"); }
    void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box, const void* data, UINT rowPitch,
                           UINT depthPitch) override
    {
        Record("UpdateSubresource " + Name(resource) + " " + std::to_string(subresource) + (box ? " box" : " nobox") + " " +
               std::to_string(rowPitch) + " " + std::to_string(depthPitch));
        // Copies 64 bytes whatever the resource's size, so the caller's data must hold at least 16
        // floats.
        std::memcpy(m_lastUpdate, data, sizeof m_lastUpdate);
    }
    HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags, D3D11_MAPPED_SUBRESOURCE* mapped) override
    {
        // Recorded before the failure switch is looked at, so a refused Map still shows in the
        // log.
        Record("Map " + Name(resource) + " " + std::to_string(subresource) + " " + std::to_string(type) + " " + std::to_string(flags));
        if (m_failMaps)
            return E_OUTOFMEMORY;
        // The cast is unchecked: each resource mapped through this context has to be a
        // BufferDouble.
        auto* buffer = static_cast<BufferDouble*>(resource);
        // A vertex the frame fails to write keeps this pattern instead of plausible old values, so
        // comparing the buffer exposes it.
        std::fill(buffer->m_storage.begin(), buffer->m_storage.end(), 0xCD);  // discarded contents are undefined
        mapped->pData = buffer->m_storage.data();
        mapped->RowPitch = mapped->DepthPitch = static_cast<UINT>(buffer->m_storage.size());
        return S_OK;
    }
    void Unmap(ID3D11Resource* resource, UINT subresource) override { Record("Unmap " + Name(resource) + " " + std::to_string(subresource)); }
    void DrawIndexed(UINT count, UINT start, INT base) override
    {
        Record("DrawIndexed " + std::to_string(count) + " " + std::to_string(start) + " " + std::to_string(base));
    }
    void Draw(UINT count, UINT start) override { Record("Draw " + std::to_string(count) + " " + std::to_string(start)); }

    std::vector<std::string> m_calls;
    std::vector<std::pair<const void*, std::string>> m_names;
    float m_lastUpdate[16] = {};
    bool m_failMaps = false;

private:
    void Record(std::string call) { m_calls.push_back(std::move(call)); }
    std::string Name(const void* object) const
    {
        // The lookup goes by address, and an object that was never registered appears as "?" and
        // so fails the comparison with the expected calls.
        for (const auto& [pointer, name] : m_names)
            if (pointer == object)
                return name;
        return "?";
    }
};

// Gives each test a figure whose buffers already exist, together with the recording device and
// context and a world buffer.
class FigureDrawSequence : public testing::Test {
protected:
    FigureDrawSequence()
    {
        // The keys have to be in place before the buffers are created, because CreateFigureBuffers
        // normalises them.
        m_figure.BuildKeyPoses();
        m_figure.CreateFigureBuffers(&m_device);
        // Registered only after creation, since the figure's buffer pointers are null until then.
        m_context.m_names = {{m_figure.m_pPoseBuffer, "pose"},
                             {m_figure.m_pHeadRingBuffer, "head"},
                             {m_figure.m_pLimbIndexBuffers[0], "limb0"},
                             {m_figure.m_pLimbIndexBuffers[1], "limb1"},
                             {m_figure.m_pLimbIndexBuffers[2], "limb2"},
                             {m_figure.m_pLimbIndexBuffers[3], "limb3"},
                             {&m_world, "world"}};
    }
    // Drops the sole reference to each of the six buffers, which makes the doubles delete
    // themselves.
    ~FigureDrawSequence() override { m_figure.ReleaseFigureBuffers(); }

    const FigureVertex* Mapped(ID3D11Buffer* buffer) const
    {
        // The storage stays in place after Unmap, so the vertices can still be read when the frame
        // is over.
        return reinterpret_cast<const FigureVertex*>(static_cast<BufferDouble*>(buffer)->m_storage.data());
    }

    RecordingDeviceDouble m_device;
    RecordingContextDouble m_context;
    // 64 bytes hold one 4 x 4 float matrix. This double is a member, not a heap object, so its
    // count must never reach zero: Release would then delete memory that new did not allocate.
    BufferDouble m_world{D3D11_BUFFER_DESC{64, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0}, nullptr};
    StickFigure m_figure;
};

// Pins size, usage, flags and content of each buffer, along with the creation order that the other
// checks index by.
TEST_F(FigureDrawSequence, CreatesSixBuffersInOrder)
{
    struct Expected {
        // Vertex buffers take 24 bytes per vertex: 13 x 24 = 312 for the pose and 51 x 24 = 1224
        // for the ring. Index buffers take 2 bytes per index, so limb 1 with three indices needs
        // 6.
        UINT bytes;
        D3D11_USAGE usage;
        UINT bind;
        UINT cpu;
        // Left empty for the two vertex buffers, which makes the index loop below skip them.
        std::vector<std::uint16_t> indices;
    };
    const std::vector<Expected> expected = {
        {312, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, {}},
        {8, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, {0, 1, 2, 3}},
        {6, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, {1, 4, 5}},
        {10, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, {1, 6, 7, 8, 9}},
        {8, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, {6, 10, 11, 12}},
        {1224, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE, {}},
    };
    // Must be an ASSERT: with fewer buffers than expected the loop would read past the end of
    // m_created.
    ASSERT_EQ(m_device.m_created.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const D3D11_BUFFER_DESC& desc = m_device.m_created[i]->m_desc;
        EXPECT_EQ(desc.ByteWidth, expected[i].bytes) << i;
        EXPECT_EQ(desc.Usage, expected[i].usage) << i;
        EXPECT_EQ(desc.BindFlags, expected[i].bind) << i;
        EXPECT_EQ(desc.CPUAccessFlags, expected[i].cpu) << i;
        EXPECT_EQ(desc.MiscFlags, 0u) << i;
        EXPECT_EQ(desc.StructureByteStride, 0u) << i;
        for (std::size_t k = 0; k < expected[i].indices.size(); ++k) {
            std::uint16_t index = 0;
            // Index k starts at byte 2k; copying the two bytes out avoids reading the byte storage
            // through a 16-bit pointer.
            std::memcpy(&index, m_device.m_created[i]->m_storage.data() + 2 * k, 2);
            EXPECT_EQ(index, expected[i].indices[k]) << "buffer " << i << " index " << k;
        }
    }
    EXPECT_EQ(m_figure.m_pPoseBuffer, m_device.m_created[0]);
    EXPECT_EQ(m_figure.m_pHeadRingBuffer, m_device.m_created[5]);
    // Valid only before a frame is drawn, because the first Map overwrites this initial content.
    const auto* ring = reinterpret_cast<const FigureVertex*>(m_device.m_created[5]->m_storage.data());
    for (std::size_t k = 0; k < m_figure.m_headRing.size(); ++k)
        EXPECT_EQ(ring[k], m_figure.m_headRing[k]) << "the ring is the head buffer's initial content";
    // Repeats the division in single precision, so exact equality holds. Keys left unscaled, or
    // scaled twice, would fail here.
    EXPECT_EQ(m_figure.m_keys[0].joints[0].position.x, 2.02f / 20.0f) << "keys are normalised first";
}

TEST_F(FigureDrawSequence, OneFrameIssuesTheFigureCallsInOrder)
{
    // Two different phases must give the same calls: t may change the vertices but not the
    // sequence. The second pass also shows that a frame can be repeated on the same buffers.
    for (const float t : {0.0001f, 0.9f}) {
        // Without this the second pass would compare 34 recorded calls with the 17 expected.
        m_context.m_calls.clear();
        m_figure.UpdateAndDrawFigure(&m_context, &m_world, t);
        const std::vector<std::string> expected = {
            "Map pose 0 4 0",
            "Unmap pose 0",
            "Map head 0 4 0",
            "Unmap head 0",
            "UpdateSubresource world 0 nobox 0 0",
            "IASetVertexBuffers 0 1 pose 24 0",
            "GSSetConstantBuffers 2 1 world",
            "IASetIndexBuffer limb0 57 0",
            "DrawIndexed 4 0 0",
            "IASetIndexBuffer limb1 57 0",
            "DrawIndexed 3 0 0",
            "IASetIndexBuffer limb2 57 0",
            "DrawIndexed 5 0 0",
            "IASetIndexBuffer limb3 57 0",
            "DrawIndexed 4 0 0",
            "IASetVertexBuffers 0 1 head 24 0",
            "Draw 51 0",
        };
        EXPECT_EQ(m_context.m_calls, expected) << "t = " << t;
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_EQ(0, std::memcmp(m_context.m_lastUpdate, identity, sizeof identity));
    }
}

// Checks the vertex values themselves, which the call log does not show.
TEST_F(FigureDrawSequence, FrameFillsBothMappedBuffers)
{
    m_figure.UpdateAndDrawFigure(&m_context, &m_world, 0.0001f);
    const FigureVertex* pose = Mapped(m_figure.m_pPoseBuffer);
    const FigureVertex* ring = Mapped(m_figure.m_pHeadRingBuffer);
    // Exact equality is expected: at a key's own time Lerp adds zero, and before the first key
    // CopyPose copies its positions unchanged.
    for (std::size_t j = 0; j < kJointCount; ++j)
        EXPECT_EQ(pose[j], (FigureVertex{m_figure.m_keys[0].joints[j].position, kFigureColor})) << j;
    // Taken from the written pose, not from the keys, so the ring is tested against the neck that
    // is drawn.
    const Float3 neck = pose[0].position;
    for (std::size_t k = 0; k < m_figure.m_headRing.size(); ++k) {
        const Float3& p = m_figure.m_headRing[k].position;
        // Same single-precision additions as in PlaceHeadRing, hence no tolerance.
        EXPECT_EQ(ring[k].position, (Float3{p.x + neck.x, p.y + neck.y, p.z + neck.z})) << k;
    }
}

TEST_F(FigureDrawSequence, FailedMapDrawsNothing)
{
    // Makes every Map fail, so the frame already ends at the pose buffer.
    m_context.m_failMaps = true;
    m_figure.UpdateAndDrawFigure(&m_context, &m_world, 0.5f);
    // The single entry shows that a failed Map is followed by no Unmap, no state change and no
    // draw.
    EXPECT_EQ(m_context.m_calls, std::vector<std::string>{"Map pose 0 4 0"});
}

}  // namespace
