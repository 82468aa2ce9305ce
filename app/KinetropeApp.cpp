/*
 * Brings the program up in InitInstance, then keeps it moving in Run, which stands in for the
 * framework's message loop and draws a frame only once the queue is empty. The two meet in
 * m_pRenderView, which Run reads afresh on each pass because a dispatched message may have
 * destroyed the view.
 */
#include "app/KinetropeApp.h"

#include "app/AboutDlg.h"
#include "doc/KinetropeDoc.h"
#include "frame/MainFrame.h"
#include "res/Resource.h"
#include "view/KinetropeView.h"

BEGIN_MESSAGE_MAP(CKinetropeApp, CWinAppEx)
    ON_COMMAND(ID_APP_ABOUT, &CKinetropeApp::OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, &CWinAppEx::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, &CWinAppEx::OnFileOpen)
END_MESSAGE_MAP()

CKinetropeApp theApp;

CKinetropeApp::CKinetropeApp() noexcept
    : CWinAppEx(TRUE), m_pRenderView(nullptr), m_applicationLook(0), m_highColorIcons(TRUE)
{
    m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_ALL_ASPECTS;
    SetAppID(_T("Kinetrope.AppID.NoVersion"));
}

BOOL CKinetropeApp::InitInstance()
{
    INITCOMMONCONTROLSEX InitCtrls;
    InitCtrls.dwSize = sizeof(InitCtrls);
    InitCtrls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&InitCtrls);

    CWinAppEx::InitInstance();

    // OLE comes before the control container, which relies on it; returning FALSE ends the program
    // before Run.
    if (!AfxOleInit()) {
        AfxMessageBox(IDS_OLE_INIT_FAILED, MB_OK, static_cast<UINT>(-1));
        return FALSE;
    }

    AfxEnableControlContainer();

    EnableTaskbarInteraction(FALSE);

    // The key must be set before the recent-file list, up to 4 entries, is read from under it.
    SetRegistryKey(_T("Local AppWizard-Generated Applications"));
    LoadStdProfileSettings(4);

    InitContextMenuManager();
    InitKeyboardManager();
    InitTooltipManager();
    CMFCToolTipInfo ttParams;
    ttParams.m_bVislManagerTheme = TRUE;
    GetTooltipManager()->SetTooltipParams(AFX_TOOLTIP_TYPE_ALL, RUNTIME_CLASS(CMFCToolTipCtrl), &ttParams);

    CSingleDocTemplate* pDocTemplate = new CSingleDocTemplate(
        IDR_MAINFRAME, RUNTIME_CLASS(CKinetropeDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CKinetropeView));
    if (!pDocTemplate)
        return FALSE;
    AddDocTemplate(pDocTemplate);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    // m_pMainWnd is set only by the shell command above: an empty command line means a new file,
    // which creates document, frame and view.
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

int CKinetropeApp::Run()
{
    // Zeroed so that a first pass over an empty queue compares WM_NULL, not garbage, with WM_QUIT.
    MSG msg{};
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (msg.message == WM_QUIT)
            return ExitInstance();

        // The view clears this pointer as it is destroyed, so a view that
        // is gone is never touched here.
        CKinetropeView* view = m_pRenderView;
        if (!view || !view->m_bRendererReady)
            continue;

        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        // Advance takes the raw counter reading, not a difference. RDW_UPDATENOW below paints
        // before returning, so the frame shows the phase just set.
        view->m_clock.Advance(counter.QuadPart);
        ::RedrawWindow(view->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

int CKinetropeApp::ExitInstance()
{
    AfxOleTerm(FALSE);
    return CWinAppEx::ExitInstance();
}

// The manager is null unless InitContextMenuManager has run, so InitInstance calls that before the
// frame is created.
void CKinetropeApp::PreLoadState()
{
    CString strName;
    strName.LoadString(IDS_EDIT_MENU_NAME);
    if (CContextMenuManager* manager = GetContextMenuManager())
        manager->AddMenu(strName, IDR_EDIT_POPUP);
}

void CKinetropeApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
