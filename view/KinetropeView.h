#pragma once
// The animation view: the window in which the stick figure is drawn. It owns
// the clock, every Direct3D object and the figure, and the "Animate" and
// "Path Walk" switches.

#include "figure/AnimationClock.h"
#include "figure/StickFigure.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3dx11/D3DX11.h"
#include "platform/d3dx11/ShaderWatch.h"
#include "platform/mfc/Mfc.h"

#include <string>

class CKinetropeView : public CView {
    DECLARE_DYNCREATE(CKinetropeView)
public:
    CKinetropeView();
    ~CKinetropeView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Renders and presents one frame for the clock's phase (render/).
    void OnDraw(CDC* pDC) override;

    // Creates the device, the swap chain on this window and the targets at
    // the client size. Returns the failing code of device creation or of the
    // back-buffer fetch, else S_OK.
    HRESULT CreateDeviceAndTargets(int width, int height);

    // Rebuilds the targets and the viewport at a new client size and makes
    // this the view the real-time loop animates. On a failure it returns the
    // failing result, keeps no targets, is no longer animated and shows why
    // until a later resize succeeds.
    HRESULT ResizeTargets(int width, int height);

    // Compiles the three shaders, creates the input layout, the figure's
    // buffers and the three constant buffers, and sets line strips. Returns
    // the first failure, with its reason kept for RendererError().
    HRESULT CreateShadersAndBuffers();

    // Why the view shows no figure: the device or a shader could not be
    // made, or the targets at the current size. Empty while the renderer
    // works.
    const std::string& RendererError() const { return m_rendererError.empty() ? m_targetsError : m_rendererError; }

    // Why the shader files as they are now are not the ones drawn with: the
    // compiler's messages for an edited file that does not compile, or why
    // its shaders were refused. Empty while the files' shaders are in use.
    const std::string& ShaderMessage() const { return m_shaderMessage; }

    AnimationClock m_clock;
    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pContext = nullptr;
    IDXGISwapChain* m_pSwapChain = nullptr;
    ID3D11RenderTargetView* m_pRenderTargetView = nullptr;
    ID3D11DepthStencilView* m_pDepthStencilView = nullptr;
    D3D_DRIVER_TYPE m_driverType = D3D_DRIVER_TYPE_WARP;
    bool m_bRendererReady = false;
    D3D11_VIEWPORT m_viewport{};
    ID3D11VertexShader* m_pVertexShader = nullptr;
    ID3D11GeometryShader* m_pGeometryShader = nullptr;
    ID3D11PixelShader* m_pPixelShader = nullptr;
    ID3D11Buffer* m_pViewBuffer = nullptr;
    ID3D11Buffer* m_pProjectionBuffer = nullptr;
    ID3D11Buffer* m_pWorldBuffer = nullptr;
    ID3D11InputLayout* m_pInputLayout = nullptr;
    StickFigure m_figure;
    bool m_bAnimate = false;
    bool m_bPathWalk = false;

protected:
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnControlAnimate();
    afx_msg void OnUpdateControlAnimate(CCmdUI* pCmdUI);
    afx_msg void OnControlPathWalk();
    afx_msg void OnUpdateControlPathWalk(CCmdUI* pCmdUI);
    // A shader file changed and its compiles are ready: the shaders and the
    // input layout are made again and used from the next frame on, or, when
    // they cannot be made, the last ones go on and the message says why.
    afx_msg LRESULT OnShaderFilesChanged(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Steps shared by creation and resize: a render-target view of the back
    // buffer (whose reference is released), a depth-stencil buffer and its
    // view, both bound, and the viewport. On a failure it returns the failing
    // result and keeps neither view.
    HRESULT CreateTargets(ID3D11Texture2D* backBuffer, int width, int height);
    void ReleaseTargets();

    // Compiles one shader file; on failure says why in error.
    ID3D10Blob* CompileShader(const wchar_t* file, const char* entryPoint, const char* profile, HRESULT& result,
                              std::string& error);

    // Compiles the three files and creates the shaders and the input layout
    // into the given pointers. On a failure it returns the failing result
    // and why in error; what it made stays in the pointers.
    HRESULT CreateShaders(ID3D11VertexShader*& vertexShader, ID3D11InputLayout*& inputLayout,
                          ID3D11PixelShader*& pixelShader, ID3D11GeometryShader*& geometryShader, std::string& error);

    // The rest of the renderer's size-independent half: the figure's
    // buffers, the topology and the constant buffers.
    void CreateBuffers();

    // Starts watching the shader files for changes.
    void WatchShaderFiles();

    // Shows message (empty: none) in the status bar in short and in full in
    // the view's message area, where it can be selected and copied.
    void ShowShaderMessage(const std::string& message);
    void PlaceShaderMessages(int cx, int cy);

    // Paints the reason the renderer failed in place of a frame.
    void DrawRendererError(CDC* pDC);

    void ReleaseRenderer();

    std::string m_rendererError;  // the device or a shader: not retried
    std::string m_targetsError;   // the targets: retried at the next size
    bool m_bShadersFailed = false; // the first shaders could not be made
    HANDLE m_hShaderWatch = nullptr;
    std::string m_shaderMessage;
    CEdit m_shaderMessages;       // created with the first message
};
