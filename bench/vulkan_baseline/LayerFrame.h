#pragma once
// The same frame through the Direct3D 11 layer, with the program's calls:
// its shaders, its six figure buffers and three constant buffers, and a
// swap chain presenting into an offscreen layer window.

#include "platform/d3d11/d3d11.h"
#include "platform/d3dx11/D3DX11.h"
#include "platform/win32/LayerWindow.h"

#include <memory>

class LayerFrame {
public:
    // Needs a QApplication and the shaders in the working directory; throws
    // on failure.
    LayerFrame(int width, int height);
    ~LayerFrame();
    LayerFrame(const LayerFrame&) = delete;
    LayerFrame& operator=(const LayerFrame&) = delete;

    void Render(float phase);
    const win32::LayerWindow& Window() const { return *m_window; }

private:
    std::unique_ptr<win32::LayerWindow> m_window;
    IDXGISwapChain* m_swapChain = nullptr;
    ID3D11Device* m_device = nullptr;
    ID3D11DeviceContext* m_context = nullptr;
    ID3D11RenderTargetView* m_renderTarget = nullptr;
    ID3D11DepthStencilView* m_depthStencil = nullptr;
    ID3D11VertexShader* m_vertexShader = nullptr;
    ID3D11GeometryShader* m_geometryShader = nullptr;
    ID3D11PixelShader* m_pixelShader = nullptr;
    ID3D11InputLayout* m_inputLayout = nullptr;
    ID3D11Buffer* m_viewBuffer = nullptr;
    ID3D11Buffer* m_projectionBuffer = nullptr;
    ID3D11Buffer* m_worldBuffer = nullptr;
    ID3D11Buffer* m_poseBuffer = nullptr;
    ID3D11Buffer* m_limbBuffers[4] = {};
    ID3D11Buffer* m_headRingBuffer = nullptr;
    float m_ratio = 1.0f;
};
