#pragma once
// The application object: start-up, the message loop, the settings store,
// document templates, the recent-file list and the File New and Open
// commands. One exists per program; AfxGetApp returns it.

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/String.h"

#include <vector>

// Restart-manager support: restart, recovery, autosave at restart and at an
// interval, reopening previous files, restoring autosaved files.
inline constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_ALL_ASPECTS = 0x3F;

class CCommandLineInfo;
class CDocTemplate;
class CDocument;
class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWDEFAULT;
    DWORD m_dwRestartManagerSupportFlags = 0;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // The message loop: until WM_QUIT, then ExitInstance's value.
    virtual int Run();
    // The exit code; settings are written out.
    virtual int ExitInstance();

    // Settings go under this key (the organisation) and the application's
    // title (string AFX_IDS_APP_TITLE).
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetAppID(LPCTSTR lpszAppID);
    const CString& GetAppID() const { return m_strAppID; }
    const CString& GetAppName() const { return m_strAppName; }
    const CString& GetRegistryKey() const { return m_strRegistryKey; }

    // An integer setting: nDefault when absent or not an integer.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    // Reads the recent-file list, keeping at most nMaxMRU entries.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    // Puts the file first in the recent-file list and stores the list.
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    // The recent files, most recent first.
    const std::vector<CString>& GetRecentFileList() const { return m_recentFiles; }

    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;
    // Opens the file as the document; null when it cannot be opened.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Carries out the command line: a new document, or the file it names.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // The command-line arguments the program was started with.
    void SetCommandLine(std::vector<CString> arguments) { m_arguments = std::move(arguments); }

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnAppExit();

protected:
    afx_msg void OnOpenRecentFile(UINT nID);
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    void StoreRecentFileList();

    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strAppID;
    std::vector<CDocTemplate*> m_templates;
    std::vector<CString> m_recentFiles;
    UINT m_nMaxMRU = 0;
    std::vector<CString> m_arguments;
};

// The application object.
CWinApp* AfxGetApp();

// The program's start: makes the window system's application, then runs
// InitInstance, Run and ExitInstance of the application object; returns the
// exit code. --help and --version print the usage or the version record's
// version and return 0 without starting the window system.
int AfxWinMain(int argc, char** argv);
