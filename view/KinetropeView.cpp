#include "view/KinetropeView.h"

#include "app/KinetropeApp.h"
#include "platform/win32/PerformanceCounter.h"
#include "res/Resource.h"

namespace {

// Posted by the shader watch when a shader file changed (LiveShaders.cpp).
const UINT WM_SHADER_FILES_CHANGED = RegisterWindowMessage("Kinetrope.ShaderFilesChanged");

LONGLONG CounterFrequency()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

template <typename T>
void SafeRelease(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(CKinetropeView, CView)

BEGIN_MESSAGE_MAP(CKinetropeView, CView)
    ON_WM_CONTEXTMENU()
    ON_WM_RBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_COMMAND(ID_CONTROL_ANIMATE, &CKinetropeView::OnControlAnimate)
    ON_UPDATE_COMMAND_UI(ID_CONTROL_ANIMATE, &CKinetropeView::OnUpdateControlAnimate)
    ON_COMMAND(ID_CONTROL_PATH_WALK, &CKinetropeView::OnControlPathWalk)
    ON_UPDATE_COMMAND_UI(ID_CONTROL_PATH_WALK, &CKinetropeView::OnUpdateControlPathWalk)
    ON_REGISTERED_MESSAGE(WM_SHADER_FILES_CHANGED, &CKinetropeView::OnShaderFilesChanged)
END_MESSAGE_MAP()

CKinetropeView::CKinetropeView() : m_clock(CounterFrequency())
{
    m_figure.BuildKeyPoses();
}

CKinetropeView::~CKinetropeView()
{
    // The real-time loop must never reach a view that is gone.
    if (theApp.m_pRenderView == this)
        theApp.m_pRenderView = nullptr;
    D3DX11CloseShaderWatch(m_hShaderWatch);
    ReleaseRenderer();
}

void CKinetropeView::ReleaseRenderer()
{
    if (m_pContext)
        m_pContext->OMSetRenderTargets(0, nullptr, nullptr);
    m_figure.ReleaseFigureBuffers();
    SafeRelease(m_pWorldBuffer);
    SafeRelease(m_pProjectionBuffer);
    SafeRelease(m_pViewBuffer);
    SafeRelease(m_pInputLayout);
    SafeRelease(m_pPixelShader);
    SafeRelease(m_pGeometryShader);
    SafeRelease(m_pVertexShader);
    ReleaseTargets();
    SafeRelease(m_pSwapChain);
    SafeRelease(m_pContext);
    SafeRelease(m_pDevice);
    m_bRendererReady = false;
}

BOOL CKinetropeView::PreCreateWindow(CREATESTRUCT& cs)
{
    return CView::PreCreateWindow(cs);
}

void CKinetropeView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);

    // A device or shader that could not be made is not retried: the view
    // shows why instead. Targets that failed at one size are tried again at
    // the next.
    if (cx > 0 && cy > 0 && m_rendererError.empty()) {
        if (m_bRendererReady) {
            ResizeTargets(cx, cy);
        } else if (SUCCEEDED(CreateDeviceAndTargets(cx, cy))) {
            if (SUCCEEDED(CreateShadersAndBuffers()))
                m_bRendererReady = true;
            // Watched also when they failed: a fixed file then draws.
            WatchShaderFiles();
        }
    }
    PlaceShaderMessages(cx, cy);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CKinetropeView::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CKinetropeView::OnContextMenu(CWnd*, CPoint point)
{
    theApp.GetContextMenuManager()->ShowPopupMenu(IDR_EDIT_POPUP, point.x, point.y, this, TRUE, FALSE);
}

void CKinetropeView::OnRButtonUp(UINT, CPoint point)
{
    // Handled here and not passed on, so the click does not also raise a
    // context-menu message and the popup opens once.
    ClientToScreen(&point);
    theApp.GetContextMenuManager()->ShowPopupMenu(IDR_EDIT_POPUP, point.x, point.y, this, TRUE, FALSE);
}

void CKinetropeView::OnControlAnimate()
{
    m_bAnimate = !m_bAnimate;
}

void CKinetropeView::OnUpdateControlAnimate(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bAnimate ? 1 : 0);
}

void CKinetropeView::OnControlPathWalk()
{
    m_bPathWalk = !m_bPathWalk;
}

void CKinetropeView::OnUpdateControlPathWalk(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bPathWalk ? 1 : 0);
}

void CKinetropeView::DrawRendererError(CDC* pDC)
{
    if (!pDC)
        return;
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(0, 77, 128));
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    CRect text = client;
    text.DeflateRect(16, 16);
    pDC->DrawText(CString(RendererError().c_str()), &text, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
}
