// One frame: clear, camera and projection, the figure, present.
#include "app/KinetropeApp.h"
#include "render/DeviceFailureText.h"
#include "render/Matrix.h"
#include "view/KinetropeView.h"

namespace {

constexpr float kClearColor[4] = {0.0f, 0.3f, 0.5f, 1.0f};
constexpr float kStillPoseTime = 0.0001f;

}  // namespace

void CKinetropeView::OnDraw(CDC* pDC)
{
    if (!m_pDocument)
        return;
    if (!RendererError().empty()) {
        DrawRendererError(pDC);
        return;
    }
    if (!m_pContext || !m_bRendererReady || !m_pRenderTargetView || !m_pDepthStencilView)
        return;

    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const LONG width = client.right - client.left;
    const LONG height = client.bottom - client.top;
    // A minimised window has no area: a projection for it would not be finite.
    if (width <= 0 || height <= 0)
        return;

    float eyeX = 0.0f;
    if (m_bPathWalk && m_bAnimate)
        eyeX = static_cast<float>(1.5 - 1.5 * m_clock.m_phase);
    const Vector4 eye{eyeX, 1.0f, -5.0f, 0.0f};
    const Vector4 target{eyeX, 1.0f, 0.0f, 0.0f};
    const Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const Matrix4 camera = MatrixTranspose(
        MatrixLookToLH(eye, Vector4{target.x - eye.x, target.y - eye.y, target.z - eye.z, 0.0f}, up));

    m_pContext->ClearRenderTargetView(m_pRenderTargetView, kClearColor);
    // Nothing reads the stencil, so it is cleared with the depth: the picture
    // is the same and a combined clear is much cheaper on the CPU device.
    m_pContext->ClearDepthStencilView(m_pDepthStencilView, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);

    const float ratio = static_cast<float>(height) / static_cast<float>(width);

    m_pContext->IASetInputLayout(m_pInputLayout);
    m_pContext->VSSetShader(m_pVertexShader, nullptr, 0);
    m_pContext->GSSetShader(m_pGeometryShader, nullptr, 0);
    m_pContext->PSSetShader(m_pPixelShader, nullptr, 0);

    const Matrix4 projection =
        MatrixTranspose(MatrixOrthographicOffCenterLH(-2.0f, 2.0f, -2.0f * ratio, 2.0f * ratio, -100.0f, 100.0f));
    m_pContext->UpdateSubresource(m_pProjectionBuffer, 0, nullptr, &projection, 0, 0);
    m_pContext->UpdateSubresource(m_pViewBuffer, 0, nullptr, &camera, 0, 0);

    m_pContext->GSSetConstantBuffers(0, 1, &m_pViewBuffer);
    m_pContext->GSSetConstantBuffers(1, 1, &m_pProjectionBuffer);

    const float t = m_bAnimate ? static_cast<float>(m_clock.m_phase) : kStillPoseTime;
    m_figure.UpdateAndDrawFigure(m_pContext, m_pWorldBuffer, t);

    const HRESULT presented = m_pSwapChain->Present(0, 0);
    if (FAILED(presented)) {
        // The device is lost or out of memory: the figure stops for good,
        // and the window says why instead of showing a frame that failed.
        m_rendererError = DrawingFailureText(presented);
        m_bRendererReady = false;
        if (theApp.m_pRenderView == this)
            theApp.m_pRenderView = nullptr;
        DrawRendererError(pDC);
    }
}
