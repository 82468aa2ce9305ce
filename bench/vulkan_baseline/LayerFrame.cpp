/*
 * Draws an animated line figure with a ring for a head through Direct3D 11 calls and presents it
 * to a window that the object owns. The constructor creates the device, targets, shaders and
 * buffers and also binds the render targets, viewport and line-strip topology, which Render relies
 * on and does not set again. Each Render call rewrites the vertices and matrices, draws four
 * indexed strips from one pose buffer and then the ring, and presents. COM objects are held as raw
 * pointers, so each one created needs a matching Release, either here or in the destructor.
 */
#include "bench/vulkan_baseline/LayerFrame.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Six packed floats, 24 bytes, so the colour starts at byte 12; the input layout and the draw
// stride depend on this.
struct Vertex {
    float x, y, z, r, g, b;
};

// Accepts null and clears the caller's pointer, so a second call on the same variable does
// nothing.
template <class T>
void Release(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

void Check(HRESULT result, const char* what)
{
    // FAILED tests for negative codes only, so success codes other than S_OK, such as S_FALSE,
    // pass.
    if (FAILED(result))
        throw std::runtime_error(std::string(what) + " failed");
}

// Returns a blob that the caller must release; on failure the compiler's message becomes the
// exception text.
ID3D10Blob* Compile(const wchar_t* file, const char* entry, const char* profile)
{
    ID3D10Blob* code = nullptr;
    ID3D10Blob* errors = nullptr;
    const HRESULT result = D3DX11CompileFromFileW(file, nullptr, nullptr, entry, profile, 0, 0, nullptr, &code,
                                                  &errors, nullptr);
    // The text lives inside the error blob, so it is copied before the blob is released.
    const std::string message = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
    Release(errors);
    if (FAILED(result))
        throw std::runtime_error(message);
    return code;
}

// Limbs share vertices instead of duplicating them: 1 joins the first three strips, and 6 joins
// the last two. Short rows are padded with zeros, which kLimbCount keeps out of the index buffers
// and draws.
constexpr WORD kLimbs[4][5] = {{0, 1, 2, 3}, {1, 4, 5}, {1, 6, 7, 8, 9}, {6, 10, 11, 12}};
constexpr UINT kLimbCount[4] = {4, 3, 5, 4};

} // namespace

LayerFrame::LayerFrame(int width, int height) : m_window(std::make_unique<win32::LayerWindow>())
{
    m_window->resize(width, height);
    m_ratio = static_cast<float>(height) / static_cast<float>(width);
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferDesc = {static_cast<UINT>(width), static_cast<UINT>(height), {60, 1}, DXGI_FORMAT_R8G8B8A8_UNORM,
                       DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED, DXGI_MODE_SCALING_UNSPECIFIED};
    // Four samples here must match the depth texture's sample count, since both are bound
    // together.
    desc.SampleDesc = {4, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.BufferCount = 1;
    desc.OutputWindow = m_window->Handle();
    desc.Windowed = TRUE;
    D3D_FEATURE_LEVEL level{};
    Check(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_WARP, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                        &desc, &m_swapChain, &m_device, &level, &m_context),
          "D3D11CreateDeviceAndSwapChain");
    ID3D11Texture2D* backBuffer = nullptr;
    Check(m_swapChain->GetBuffer(0, IID_ID3D11Texture2D, reinterpret_cast<void**>(&backBuffer)), "GetBuffer");
    Check(m_device->CreateRenderTargetView(backBuffer, nullptr, &m_renderTarget), "CreateRenderTargetView");
    // The view holds its own reference to the texture, so the local one can go.
    Release(backBuffer);
    const D3D11_TEXTURE2D_DESC depthDesc{static_cast<UINT>(width), static_cast<UINT>(height), 1, 1,
                                         DXGI_FORMAT_D24_UNORM_S8_UINT, {4, 0}, D3D11_USAGE_DEFAULT,
                                         D3D11_BIND_DEPTH_STENCIL, 0, 0};
    ID3D11Texture2D* depth = nullptr;
    Check(m_device->CreateTexture2D(&depthDesc, nullptr, &depth), "CreateTexture2D");
    D3D11_DEPTH_STENCIL_VIEW_DESC viewDesc{};
    viewDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    // A multisampled texture needs the MS view dimension; the plain 2D one does not fit four
    // samples.
    viewDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2DMS;
    Check(m_device->CreateDepthStencilView(depth, &viewDesc, &m_depthStencil), "CreateDepthStencilView");
    Release(depth);
    m_context->OMSetRenderTargets(1, &m_renderTarget, m_depthStencil);
    const D3D11_VIEWPORT viewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
    m_context->RSSetViewports(1, &viewport);

    ID3D10Blob* code = Compile(L"VertexShader.hlsl", "VS", "vs_4_0");
    Check(m_device->CreateVertexShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &m_vertexShader),
          "CreateVertexShader");
    // Creating the layout checks these elements against the vertex shader's input signature, so
    // the vertex blob is released only afterwards.
    const D3D11_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
    };
    Check(m_device->CreateInputLayout(elements, 2, code->GetBufferPointer(), code->GetBufferSize(), &m_inputLayout),
          "CreateInputLayout");
    Release(code);
    code = Compile(L"PixelShader.hlsl", "PS", "ps_4_0");
    Check(m_device->CreatePixelShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr, &m_pixelShader),
          "CreatePixelShader");
    Release(code);
    code = Compile(L"Geometry_Shader.hlsl", "Geometry_Shader", "gs_4_0");
    Check(m_device->CreateGeometryShader(code->GetBufferPointer(), code->GetBufferSize(), nullptr,
                                         &m_geometryShader),
          "CreateGeometryShader");
    Release(code);

    // Created without data, because Render fills the 13 vertices before the first draw.
    const D3D11_BUFFER_DESC poseDesc{13 * sizeof(Vertex), D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER,
                                     D3D11_CPU_ACCESS_WRITE, 0, 0};
    Check(m_device->CreateBuffer(&poseDesc, nullptr, &m_poseBuffer), "CreateBuffer");
    for (int limb = 0; limb < 4; ++limb) {
        // Indices are 16-bit, hence two bytes each: the third limb takes 5 * 2 = 10 bytes.
        const D3D11_BUFFER_DESC indexDesc{kLimbCount[limb] * 2, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
        const D3D11_SUBRESOURCE_DATA data{kLimbs[limb], 0, 0};
        Check(m_device->CreateBuffer(&indexDesc, &data, &m_limbBuffers[limb]), "CreateBuffer");
    }
    // Fifty segments need 51 points: the last one, at a full turn, repeats the first and closes
    // the strip.
    Vertex ring[51];
    for (int i = 0; i < 51; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 50.0f;
        ring[i] = {0.1f * std::cos(a), 1.8f + 0.1f * std::sin(a), 0.0f, 1.0f, 1.0f, 0.0f};
    }
    const D3D11_BUFFER_DESC ringDesc{sizeof ring, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER,
                                     D3D11_CPU_ACCESS_WRITE, 0, 0};
    const D3D11_SUBRESOURCE_DATA ringData{ring, 0, 0};
    Check(m_device->CreateBuffer(&ringDesc, &ringData, &m_headRingBuffer), "CreateBuffer");
    m_context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP);
    // 64 bytes hold one 4x4 float matrix.
    const D3D11_BUFFER_DESC constantDesc{64, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    Check(m_device->CreateBuffer(&constantDesc, nullptr, &m_viewBuffer), "CreateBuffer");
    Check(m_device->CreateBuffer(&constantDesc, nullptr, &m_projectionBuffer), "CreateBuffer");
    Check(m_device->CreateBuffer(&constantDesc, nullptr, &m_worldBuffer), "CreateBuffer");
}

// The window is a member, so it is destroyed after this body and outlives the swap chain that
// presents into it.
LayerFrame::~LayerFrame()
{
    for (ID3D11Buffer*& buffer : m_limbBuffers)
        Release(buffer);
    Release(m_poseBuffer);
    Release(m_headRingBuffer);
    Release(m_viewBuffer);
    Release(m_projectionBuffer);
    Release(m_worldBuffer);
    Release(m_inputLayout);
    Release(m_vertexShader);
    Release(m_geometryShader);
    Release(m_pixelShader);
    Release(m_renderTarget);
    Release(m_depthStencil);
    Release(m_context);
    Release(m_swapChain);
    Release(m_device);
}

void LayerFrame::Render(float phase)
{
    const float background[4] = {0.0f, 0.3f, 0.5f, 1.0f};
    m_context->ClearRenderTargetView(m_renderTarget, background);
    m_context->ClearDepthStencilView(m_depthStencil, D3D11_CLEAR_DEPTH, 1.0f, 0);
    m_context->IASetInputLayout(m_inputLayout);
    m_context->VSSetShader(m_vertexShader, nullptr, 0);
    m_context->GSSetShader(m_geometryShader, nullptr, 0);
    m_context->PSSetShader(m_pixelShader, nullptr, 0);
    // The translation (0, -1, 5) sits in elements 3, 7 and 11, the transpose of the layout
    // PlainVulkanFrame uses.
    const float camera[16] = {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 1, 5, 0, 0, 0, 1};
    // Dividing y by the aspect ratio keeps units square. At 800x600 the ratio is 0.75, so y scales
    // by 0.667 and x by 0.5, and both give 200 pixels per unit.
    const float projection[16] = {0.5f, 0, 0, 0, 0, 1.0f / (2.0f * m_ratio), 0, 0, 0, 0, 0.005f, 0.5f, 0, 0, 0, 1};
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_context->UpdateSubresource(m_projectionBuffer, 0, nullptr, projection, 0, 0);
    m_context->UpdateSubresource(m_viewBuffer, 0, nullptr, camera, 0, 0);
    m_context->GSSetConstantBuffers(0, 1, &m_viewBuffer);
    m_context->GSSetConstantBuffers(1, 1, &m_projectionBuffer);

    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Discarding leaves the old contents undefined, so the loop must write all 13 vertices.
    m_context->Map(m_poseBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
    auto* pose = static_cast<Vertex*>(mapped.pData);
    for (int i = 0; i < 13; ++i) {
        // Neighbouring vertices are half a radian apart, so phase moves a sine wave up the figure.
        // With phase 0, vertex 2 lies at x = 0.3 * sin(1) = 0.252, y = 0.2.
        const float a = phase + static_cast<float>(i) * 0.5f;
        pose[i] = {0.3f * std::sin(a), 0.1f * static_cast<float>(i), 0.0f, 1.0f, 1.0f, 0.0f};
    }
    m_context->Unmap(m_poseBuffer, 0);
    m_context->Map(m_headRingBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
    auto* ring = static_cast<Vertex*>(mapped.pData);
    // Phase plays no part here, but the discarded buffer still has to be refilled in full.
    for (int i = 0; i < 51; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 50.0f;
        ring[i] = {0.1f * std::cos(a), 1.8f + 0.1f * std::sin(a), 0.0f, 1.0f, 1.0f, 0.0f};
    }
    m_context->Unmap(m_headRingBuffer, 0);
    m_context->UpdateSubresource(m_worldBuffer, 0, nullptr, world, 0, 0);
    const UINT stride = sizeof(Vertex), offset = 0;
    m_context->IASetVertexBuffers(0, 1, &m_poseBuffer, &stride, &offset);
    m_context->GSSetConstantBuffers(2, 1, &m_worldBuffer);
    for (int limb = 0; limb < 4; ++limb) {
        // The pose buffer stays bound for the four limbs; only the index buffer changes.
        m_context->IASetIndexBuffer(m_limbBuffers[limb], DXGI_FORMAT_R16_UINT, 0);
        m_context->DrawIndexed(kLimbCount[limb], 0, 0);
    }
    m_context->IASetVertexBuffers(0, 1, &m_headRingBuffer, &stride, &offset);
    m_context->Draw(51, 0);
    m_swapChain->Present(0, 0);
}
