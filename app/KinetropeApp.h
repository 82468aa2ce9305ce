#pragma once
// The application object: prepares the framework, creates the document, the
// main frame and the view through the single-document template, and drives
// the animation with its real-time loop.

#include "platform/mfc/Mfc.h"

class CKinetropeView;

class CKinetropeApp : public CWinAppEx {
public:
    CKinetropeApp() noexcept;

    // The view the real-time loop advances and repaints; null until the
    // view registers itself, cleared when it is destroyed.
    CKinetropeView* m_pRenderView;
    // The command id of the application look.
    UINT m_applicationLook;
    // Loads the high-colour toolbar (129) instead of 128.
    BOOL m_highColorIcons;

    BOOL InitInstance() override;
    // The real-time loop: drains the queue, then advances and repaints the
    // registered view, until WM_QUIT.
    int Run() override;
    int ExitInstance() override;
    // Registers the view's "Edit" popup with the context-menu manager.
    void PreLoadState() override;

    afx_msg void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};

extern CKinetropeApp theApp;
