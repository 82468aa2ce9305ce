// Shader files edited while the program runs: the view watches the three
// files, and when one changes, makes its shaders and input layout again
// through the same steps as at start-up. The compiles were done ahead by the
// watch, so the swap itself costs the window no wait.
#include "app/KinetropeApp.h"
#include "view/KinetropeView.h"

#include <string>

namespace {

const UINT WM_SHADER_FILES_CHANGED = RegisterWindowMessage("Kinetrope.ShaderFilesChanged");

const D3DX11_SHADER_FILE kShaderFiles[] = {
    {L"VertexShader.hlsl", "VS", "vs_4_0"},
    {L"PixelShader.hlsl", "PS", "ps_4_0"},
    {L"Geometry_Shader.hlsl", "Geometry_Shader", "gs_4_0"},
};

// The message area's id among the view's children.
constexpr UINT kShaderMessagesId = 1;

template <typename T>
void SafeRelease(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// The status bar's short form: the compiler's first error line, else the
// first line of the message.
std::string ShortMessage(const std::string& message)
{
    std::string first;
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos)
            end = message.size();
        const std::string line = message.substr(start, end - start);
        if (first.empty())
            first = line;
        if (line.find("error") != std::string::npos || line.find("ERROR") != std::string::npos) {
            first = line;
            break;
        }
        start = end + 1;
    }
    if (first.starts_with("ERROR: "))
        first.erase(0, 7);
    return "Shader error: " + first;
}

}  // namespace

void CKinetropeView::WatchShaderFiles()
{
    if (!m_hShaderWatch)
        m_hShaderWatch = D3DX11WatchShaderFilesW(m_hWnd, WM_SHADER_FILES_CHANGED, kShaderFiles,
                                                 static_cast<UINT>(std::size(kShaderFiles)));
}

LRESULT CKinetropeView::OnShaderFilesChanged(WPARAM, LPARAM)
{
    // Only shaders are made again: a view whose device failed, or whose
    // drawing stopped for good, stays as it is.
    if (!m_pDevice || !m_pContext || (!m_bRendererReady && !m_bShadersFailed))
        return 0;

    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11InputLayout* inputLayout = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    ID3D11GeometryShader* geometryShader = nullptr;
    std::string error;
    const HRESULT hr = CreateShaders(vertexShader, inputLayout, pixelShader, geometryShader, error);
    if (FAILED(hr)) {
        SafeRelease(geometryShader);
        SafeRelease(pixelShader);
        SafeRelease(inputLayout);
        SafeRelease(vertexShader);
        if (m_bShadersFailed) {
            // Nothing was ever drawn: the window goes on saying why.
            m_rendererError = "Kinetrope cannot draw the figure: " + error;
            ShowShaderMessage("Kinetrope cannot draw the figure: " + error);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        } else {
            ShowShaderMessage("The edited shaders are not used; the figure is drawn with the last ones that worked: " +
                              error);
        }
        return 0;
    }

    // The old objects may still be bound: they are replaced on the context
    // before they are released, and the next frame binds the new ones.
    m_pContext->IASetInputLayout(inputLayout);
    m_pContext->VSSetShader(vertexShader, nullptr, 0);
    m_pContext->GSSetShader(geometryShader, nullptr, 0);
    m_pContext->PSSetShader(pixelShader, nullptr, 0);
    SafeRelease(m_pGeometryShader);
    SafeRelease(m_pPixelShader);
    SafeRelease(m_pInputLayout);
    SafeRelease(m_pVertexShader);
    m_pVertexShader = vertexShader;
    m_pInputLayout = inputLayout;
    m_pPixelShader = pixelShader;
    m_pGeometryShader = geometryShader;
    ShowShaderMessage({});

    if (m_bShadersFailed) {
        // The start-up compile failed, so the rest of the renderer was never
        // made: it is now, and the view is animated at its current size.
        m_bShadersFailed = false;
        m_rendererError.clear();
        CreateBuffers();
        m_bRendererReady = true;
        CRect client;
        GetClientRect(&client);
        if (client.Width() > 0 && client.Height() > 0)
            ResizeTargets(client.Width(), client.Height());
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return 0;
}

void CKinetropeView::ShowShaderMessage(const std::string& message)
{
    if (message == m_shaderMessage)
        return;
    m_shaderMessage = message;
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr))
        frame->SetMessageText(message.empty() ? "" : ShortMessage(message).c_str());
    if (!m_shaderMessages.m_hWnd) {
        if (message.empty())
            return;
        m_shaderMessages.Create(WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, CRect(0, 0, 0, 0),
                                this, kShaderMessagesId);
    }
    m_shaderMessages.SetWindowText(message.c_str());
    CRect client;
    GetClientRect(&client);
    PlaceShaderMessages(client.Width(), client.Height());
    m_shaderMessages.ShowWindow(message.empty() ? SW_HIDE : SW_SHOW);
}

void CKinetropeView::PlaceShaderMessages(int cx, int cy)
{
    // A band along the bottom, a third of the view at most, so the figure
    // stays in sight above it.
    if (!m_shaderMessages.m_hWnd)
        return;
    const int height = cy / 3 < 160 ? cy / 3 : 160;
    m_shaderMessages.MoveWindow(0, cy - height, cx, height);
}
