#pragma once
// A device, swap chain and 4-sample targets on an offscreen layer window,
// with the validation layer on. Every test fails on a validation message and
// on an object of the layer left alive after it.

#include "platform/d3d11/Validation.h"
#include "platform/d3d11/d3d11.h"
#include "platform/win32/LayerWindow.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <vulkan/vulkan.h>

#include <memory>
#include <string>

namespace d3d11test {

// Releases a COM pointer once and nulls it.
template <class T>
void SafeRelease(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// A vertex as the figure's buffers hold it: position, then colour.
struct Vertex {
    float x, y, z;
    float r, g, b;
};

// A shader file written for one test, removed afterwards; Path() is absolute.
class TempShaderFile {
public:
    TempShaderFile(const std::string& name, const std::string& source);
    ~TempShaderFile();
    const std::string& Path() const { return m_path; }
    std::wstring WidePath() const { return std::wstring(m_path.begin(), m_path.end()); }

private:
    std::string m_path;
};

// Compiles; fails the test with the compiler's messages when it does not compile.
ID3D10Blob* Compile(const std::wstring& file, const char* entry, const char* profile);

class D3DFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Device and swap chain on a window of this size, targets bound, viewport
    // set. With allocator, the device is made as D3D11CreateDeviceAndSwapChain
    // makes it, with allocator receiving the Vulkan driver's host allocations.
    void Create(int width, int height, const VkAllocationCallbacks* allocator = nullptr);
    // Releases the targets, resizes the buffers and binds new targets.
    HRESULT Resize(int width, int height);
    void ReleaseAll();

    void Clear(float r, float g, float b);
    void Present() { ASSERT_EQ(m_swapChain->Present(0, 0), S_OK); }
    const QImage& Frame() const { return m_window->PresentedFrame(); }

    ID3D11Buffer* VertexBuffer(const Vertex* vertices, UINT count, bool dynamic);
    ID3D11Buffer* ConstantBuffer(const float (&matrix)[16]);

    // The program's three shaders, compiled from the working folder, and the
    // input layout of Vertex; released with the device unless released first.
    void CreateFigurePipeline();

    std::unique_ptr<win32::LayerWindow> m_window;
    IDXGISwapChain* m_swapChain = nullptr;
    ID3D11Device* m_device = nullptr;
    ID3D11DeviceContext* m_context = nullptr;
    ID3D11RenderTargetView* m_renderTarget = nullptr;
    ID3D11DepthStencilView* m_depthStencil = nullptr;
    ID3D11VertexShader* m_figureVS = nullptr;
    ID3D11GeometryShader* m_figureGS = nullptr;
    ID3D11PixelShader* m_figurePS = nullptr;
    ID3D11InputLayout* m_figureLayout = nullptr;
    UINT m_validationBefore = 0;

private:
    void CreateTargets(int width, int height);
};

// Whether a pixel is within tolerance of an 8-bit colour in every channel.
::testing::AssertionResult PixelNear(const QImage& image, int x, int y, QColor expected, int tolerance);

} // namespace d3d11test
