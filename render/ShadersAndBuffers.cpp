// The size-independent half of the view's renderer: shaders, input layout,
// the figure's buffers and the three constant buffers.
#include "platform/d3dx11/D3DX11.h"
#include "render/Matrix.h"
#include "view/KinetropeView.h"

#include <cstring>
#include <string>

namespace {

// The colour starts at byte 12, after three 4-byte floats of position. The names must match the
// vertex shader's inputs, and CreateShaders passes the count 2 by hand, so a new element must
// change it too.
const D3D11_INPUT_ELEMENT_DESC kInputLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 12, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

// One 4x4 float matrix is 64 bytes, which meets the rule that a constant buffer's size is a
// multiple of 16. Without CPU access the contents are changed through UpdateSubresource.
constexpr D3D11_BUFFER_DESC kMatrixBufferDesc{
    .ByteWidth = sizeof(Matrix4),
    .Usage = D3D11_USAGE_DEFAULT,
    .BindFlags = D3D11_BIND_CONSTANT_BUFFER,
    .CPUAccessFlags = 0,
    .MiscFlags = 0,
    .StructureByteStride = 0,
};

// Gives an empty text for a null blob. The size may count a terminating NUL, so trailing NULs and
// line breaks are cut: "abc\n\0" becomes "abc".
std::string BlobText(ID3D10Blob* blob)
{
    if (!blob)
        return {};
    std::string text(static_cast<const char*>(blob->GetBufferPointer()), blob->GetBufferSize());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n'))
        text.pop_back();
    return text;
}

}  // namespace

// Returns bytecode that the caller must release, or null with a failing result and a filled error.
// The callers test just the pointer, so both signs of failure have to agree.
ID3D10Blob* CKinetropeView::CompileShader(const wchar_t* file, const char* entryPoint, const char* profile, HRESULT& result,
                                          std::string& error)
{
    ID3D10Blob* bytecode = nullptr;
    ID3D10Blob* errors = nullptr;
    result = D3DX11CompileFromFileW(file, nullptr, nullptr, entryPoint, profile, 0, 0, nullptr, &bytecode, &errors, nullptr);
    if (FAILED(result) || !bytecode) {
        std::string message = BlobText(errors);
        if (message.empty())
            message = "The shader could not be compiled.";
        // A file that is missing or cannot be read never reached the compiler.
        const bool unread = result == static_cast<HRESULT>(0x80070002) || result == static_cast<HRESULT>(0x80070005);
        error = (unread ? "a shader file could not be read.\n" : "a shader did not compile.\n") + message;
        // A success code without bytecode would make CreateShaders return success with no shader,
        // so it becomes a failure here.
        if (SUCCEEDED(result))
            result = E_FAIL;
        if (bytecode)
            bytecode->Release();
        bytecode = nullptr;
    }
    // The compiler can hand back messages, such as warnings, even when it succeeds.
    if (errors)
        errors->Release();
    return bytecode;
}

// Works through vertex, pixel and geometry shader and stops at the first failure. What was made
// before that stays in the reference arguments, which belong to the caller.
HRESULT CKinetropeView::CreateShaders(ID3D11VertexShader*& vertexShader, ID3D11InputLayout*& inputLayout,
                                      ID3D11PixelShader*& pixelShader, ID3D11GeometryShader*& geometryShader,
                                      std::string& error)
{
    HRESULT hr = S_OK;

    ID3D10Blob* blob = CompileShader(L"VertexShader.hlsl", "VS", "vs_4_0", hr, error);
    if (!blob)
        return hr;
    hr = m_pDevice->CreateVertexShader(blob->GetBufferPointer(), blob->GetBufferSize(), nullptr, &vertexShader);
    // The layout is checked against the input signature in the vertex shader's bytecode, so it has
    // to be made before the blob is released.
    if (SUCCEEDED(hr))
        hr = m_pDevice->CreateInputLayout(kInputLayout, 2, blob->GetBufferPointer(), blob->GetBufferSize(), &inputLayout);
    blob->Release();
    if (FAILED(hr)) {
        error = "VertexShader.hlsl does not take POSITION and COLOR as its input.";
        return hr;
    }

    blob = CompileShader(L"PixelShader.hlsl", "PS", "ps_4_0", hr, error);
    if (!blob)
        return hr;
    hr = m_pDevice->CreatePixelShader(blob->GetBufferPointer(), blob->GetBufferSize(), nullptr, &pixelShader);
    blob->Release();
    if (FAILED(hr)) {
        error = "PixelShader.hlsl did not give a usable pixel shader.";
        return hr;
    }

    blob = CompileShader(L"Geometry_Shader.hlsl", "Geometry_Shader", "gs_4_0", hr, error);
    if (!blob)
        return hr;
    hr = m_pDevice->CreateGeometryShader(blob->GetBufferPointer(), blob->GetBufferSize(), nullptr, &geometryShader);
    blob->Release();
    if (FAILED(hr)) {
        error = "Geometry_Shader.hlsl did not give a usable geometry shader.";
        return hr;
    }
    return S_OK;
}

// Needs the device and context from CreateDeviceAndTargets. Buffers are made only once the shaders
// are complete.
HRESULT CKinetropeView::CreateShadersAndBuffers()
{
    std::string error;
    const HRESULT hr = CreateShaders(m_pVertexShader, m_pInputLayout, m_pPixelShader, m_pGeometryShader, error);
    // The layout can exist although a later shader failed, so the pointer is tested and not hr.
    if (m_pInputLayout)
        m_pContext->IASetInputLayout(m_pInputLayout);
    if (FAILED(hr)) {
        m_rendererError = "Kinetrope cannot draw the figure: " + error;
        m_bShadersFailed = true;
        return hr;
    }
    CreateBuffers();
    return S_OK;
}

void CKinetropeView::CreateBuffers()
{
    m_figure.CreateFigureBuffers(m_pDevice);

    // In a line strip each vertex after the first continues the line from the one before. OnDraw
    // does not set the topology, so it relies on this.
    m_pContext->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP);

    // The transposed camera has its translation, -1 and 5, in the last column. This is the
    // standing eye; OnDraw uploads the camera again for each frame it draws.
    const Matrix4 camera = MatrixTranspose(MatrixLookToLH({0.0f, 1.0f, -5.0f, 0.0f}, {0.0f, 0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}));
    m_pDevice->CreateBuffer(&kMatrixBufferDesc, nullptr, &m_pViewBuffer);
    if (m_pViewBuffer)
        m_pContext->UpdateSubresource(m_pViewBuffer, 0, nullptr, &camera, 0, 0);
    m_pDevice->CreateBuffer(&kMatrixBufferDesc, nullptr, &m_pProjectionBuffer);
    // The projection and world buffers start without contents. OnDraw fills the projection and
    // hands the world buffer to the figure.
    m_pDevice->CreateBuffer(&kMatrixBufferDesc, nullptr, &m_pWorldBuffer);
}
