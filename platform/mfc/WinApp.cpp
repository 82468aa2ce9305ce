/*
 * Takes the application object from start to exit and keeps its settings, recent files and
 * document templates. AfxWinMain answers the information options, makes the Qt application, finds
 * the CWinApp through the pointer its constructor set, hands it the arguments and calls
 * InitApplication, InitInstance and Run; ExitInstance ends the failed start as well as the normal
 * run. The profile methods open a QSettings from the registry key and application name on each
 * call, so those two decide where values are kept. The recent-file list is held in memory and
 * written back through the same methods.
 */
#include "platform/mfc/WinApp.h"

#include "platform/mfc/CmdUI.h"
#include "platform/mfc/CommandLineInfo.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/SessionEnd.h"
#include "platform/mfc/SettingsStore.h"
#include "platform/mfc/Wnd.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/ProcessHeap.h"
#include "platform/win32/Resources.h"
#include "platform/win32/StartUpWork.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <string_view>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

namespace {

// Points to the CWinApp constructed last, without owning it; that object's destructor clears it.
CWinApp* g_pApp = nullptr;

constexpr const char* kRecentFileSection = "Recent File List";

// Joins the two names with a slash, as in "Recent File List/File1". With a null or empty section
// the entry stands alone.
QString Key(LPCTSTR section, LPCTSTR entry)
{
    const QString name = QString::fromUtf8(entry ? entry : "");
    if (!section || !*section)
        return name;
    return QString::fromUtf8(section) + QLatin1Char('/') + name;
}

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_strAppName(lpszAppName)
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // Templates handed to AddDocTemplate belong to the application, so each must come from new and
    // be added only once.
    for (CDocTemplate* pTemplate : m_templates)
        delete pTemplate;
    if (g_pApp == this)
        g_pApp = nullptr;
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

BOOL CWinApp::InitApplication()
{
    if (m_strAppName.IsEmpty())
        m_strAppName.LoadString(AFX_IDS_APP_TITLE);
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    MSG msg;
    // GetMessageW returns zero for WM_QUIT, which ends the loop. The result is ExitInstance's; the
    // code carried by the quit message is not used.
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    if (!m_strRegistryKey.IsEmpty()) {
        QSettings settings(QString::fromStdString(m_strRegistryKey.Str()), QString::fromStdString(m_strAppName.Str()));
        mfc::SaveSettings(settings);
    }
    return 0;
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey;
    // The name is half of what identifies the settings store, so it is loaded here too, in case
    // the key is set before InitApplication has run.
    if (m_strAppName.IsEmpty())
        m_strAppName.LoadString(AFX_IDS_APP_TITLE);
}

void CWinApp::SetAppID(LPCTSTR lpszAppID)
{
    m_strAppID = lpszAppID;
    // Before the Qt application exists only the member is set; AfxWinMain passes the ID on later.
    if (qApp)
        QGuiApplication::setDesktopFileName(QString::fromUtf8(lpszAppID ? lpszAppID : ""));
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    QSettings settings(QString::fromStdString(m_strRegistryKey.Str()), QString::fromStdString(m_strAppName.Str()));
    const QVariant value = settings.value(Key(lpszSection, lpszEntry));
    if (!value.isValid())
        return static_cast<UINT>(nDefault);
    bool ok = false;
    // Blanks around the number are accepted, so " 42 " reads as 42, while "12abc" does not convert
    // and gives nDefault. A negative number comes back wrapped: -1 as 4294967295.
    const int number = value.toString().trimmed().toInt(&ok);
    return static_cast<UINT>(ok ? number : nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    QSettings settings(QString::fromStdString(m_strRegistryKey.Str()), QString::fromStdString(m_strAppName.Str()));
    settings.setValue(Key(lpszSection, lpszEntry), nValue);
    return mfc::SaveSettings(settings) ? TRUE : FALSE;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    QSettings settings(QString::fromStdString(m_strRegistryKey.Str()), QString::fromStdString(m_strAppName.Str()));
    const QVariant value = settings.value(Key(lpszSection, lpszEntry));
    if (!value.isValid() || !value.canConvert<QString>())
        return CString(lpszDefault);
    return CString(value.toString().toStdString());
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    QSettings settings(QString::fromStdString(m_strRegistryKey.Str()), QString::fromStdString(m_strAppName.Str()));
    // A null value removes the entry; StoreRecentFileList relies on this to clear unused slots.
    if (lpszValue)
        settings.setValue(Key(lpszSection, lpszEntry), QString::fromUtf8(lpszValue));
    else
        settings.remove(Key(lpszSection, lpszEntry));
    return mfc::SaveSettings(settings) ? TRUE : FALSE;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // The limit is capped at the number of recent-file command IDs, so that each listed file has
    // one to open it.
    m_nMaxMRU = std::min<UINT>(nMaxMRU, ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1);
    m_recentFiles.clear();
    // Empty slots are skipped and the gap closes: with only File1 and File3 stored, they become
    // indexes 0 and 1.
    for (UINT i = 1; i <= m_nMaxMRU; ++i) {
        const std::string entry = "File" + std::to_string(i);
        CString path = GetProfileString(kRecentFileSection, entry.c_str());
        if (!path.IsEmpty())
            m_recentFiles.push_back(path);
    }
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_nMaxMRU == 0 || !lpszPathName || !*lpszPathName)
        return;
    // Made absolute so that a file named relatively matches its earlier entry. With a limit of 4
    // and the list A, B, C, D, adding C gives C, A, B, D, while adding E gives E, A, B, C.
    const CString path = QFileInfo(QString::fromUtf8(lpszPathName)).absoluteFilePath().toStdString();
    std::erase(m_recentFiles, path);
    m_recentFiles.insert(m_recentFiles.begin(), path);
    if (m_recentFiles.size() > m_nMaxMRU)
        m_recentFiles.resize(m_nMaxMRU);
    StoreRecentFileList();
}

void CWinApp::StoreRecentFileList()
{
    // Every slot up to the limit is written, not just those in use: with two files and a limit of
    // four, File3 and File4 are removed, so a shortened list leaves no old entries.
    for (UINT i = 1; i <= m_nMaxMRU; ++i) {
        const std::string entry = "File" + std::to_string(i);
        WriteProfileString(kRecentFileSection, entry.c_str(),
                           i <= m_recentFiles.size() ? m_recentFiles[i - 1].GetString() : nullptr);
    }
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate)
        m_templates.push_back(pTemplate);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const
{
    return m_templates.empty() ? nullptr : m_templates.front();
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    // Only the template added first is asked, whatever the file's name; without one the result is
    // null.
    CDocTemplate* pTemplate = GetFirstDocTemplate();
    return pTemplate ? pTemplate->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        const CString& argument = m_arguments[i];
        // One leading dash marks a flag and is stripped: "-x" is passed as "x", "--x" as "-x".
        const BOOL bFlag = argument.Str().starts_with('-') ? TRUE : FALSE;
        const char* param = bFlag ? argument.GetString() + 1 : argument.GetString();
        rCmdInfo.ParseParam(param, bFlag, i + 1 == m_arguments.size() ? TRUE : FALSE);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    // New and open count as successful only if a main window exists afterwards; commands without a
    // case here return FALSE.
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        return m_pMainWnd ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        if (!OpenDocumentFile(rCmdInfo.m_strFileName))
            return FALSE;
        return m_pMainWnd ? TRUE : FALSE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return FALSE;
}

void CWinApp::OnFileNew()
{
    if (CDocTemplate* pTemplate = GetFirstDocTemplate())
        pTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    // The dialog opens where the last document came from, as Windows' file
    // dialogs remember; without one, in the working folder (the home folder
    // when started from the desktop).
    QString folder;
    if (!m_recentFiles.empty()) {
        const QFileInfo recent(QString::fromStdString(m_recentFiles.front().Str()));
        // A folder that has since gone is passed over, leaving the string empty for the dialog.
        if (recent.dir().exists())
            folder = recent.absolutePath();
    }
    // With no filter of the program's own, every file may be chosen.
    const QString name = QFileDialog::getOpenFileName(nullptr, QStringLiteral("Open"), folder,
                                                      QStringLiteral("All Files (*)"));
    // The name is empty when the user cancels.
    if (!name.isEmpty())
        OpenDocumentFile(name.toStdString().c_str());
}

void CWinApp::OnAppExit()
{
    // Exit only asks the main window to close, so its WM_CLOSE handling still decides what
    // happens.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnOpenRecentFile(UINT nID)
{
    // The third command, ID_FILE_MRU_FIRST + 2, gives index 2 and so needs at least three files in
    // the list.
    const size_t index = nID - ID_FILE_MRU_FIRST;
    if (index >= m_recentFiles.size())
        return;
    // A copy, because std::erase shifts the list's elements while comparing and a reference into
    // the list could change under it.
    const CString path = m_recentFiles[index];
    if (!OpenDocumentFile(path)) {
        // A file that cannot be opened any more leaves the list.
        std::erase(m_recentFiles, path);
        StoreRecentFileList();
    }
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(pCmdUI->m_nID - ID_FILE_MRU_FIRST < m_recentFiles.size() ? TRUE : FALSE);
}

namespace {

// --help and --version are answered before anything of the window system
// starts, so they work without a display; every other argument is left to
// the document command line. The texts come from the version record.
bool AnswerInformationOption(int argc, char** argv)
{
    const VERSIONINFO& version = GetModuleResources().version;
    const std::string name = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString() : "";
    // The first of the two options wins wherever it stands, so a file name before --version does
    // not start the program.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--version") {
            std::printf("%s %s\n", version.fileDescription.c_str(), version.productVersionText.c_str());
            return true;
        }
        if (argument == "--help") {
            std::printf("Usage: %s [FILE]\n"
                        "Starts %s %s with FILE as its document, or with a new, untitled one.\n"
                        "\n"
                        "  --help     show this help and exit\n"
                        "  --version  show the version and exit\n"
                        "\n"
                        "Qt's options for the window system, such as -platform NAME, are taken too.\n",
                        name.c_str(), version.fileDescription.c_str(), version.productVersionText.c_str());
            return true;
        }
    }
    return false;
}

} // namespace

int AfxWinMain(int argc, char** argv)
{
    if (AnswerInformationOption(argc, argv))
        return 0;
    win32::UseWindowsLargeBlockPolicy();
    // What the platform starts early (the drawing device) runs beside the
    // window system's start-up and the application's; it is waited for when
    // the program leaves, after its windows.
    const win32::StartUpWorkScope startUpWork;
    // Made after startUpWork and therefore destroyed before it; the order of the two declarations
    // matters.
    QApplication application(argc, argv);
    mfc::CloseOnTerminationSignal();
    CWinApp* app = AfxGetApp();
    // The CWinApp must have been constructed by now, typically as a global object.
    if (!app)
        return -1;
    std::vector<CString> arguments;
    // Taken from Qt, not argv, because QApplication has removed the options it handles itself.
    // Index 0 is the program's name and is skipped.
    const QStringList qtArguments = QApplication::arguments();
    for (qsizetype i = 1; i < qtArguments.size(); ++i)
        arguments.emplace_back(qtArguments[i].toStdString());
    app->SetCommandLine(std::move(arguments));
    if (!app->GetAppID().IsEmpty())
        QGuiApplication::setDesktopFileName(QString::fromStdString(app->GetAppID().Str()));

    // InitApplication goes first so that the application name is loaded when InitInstance runs. If
    // either returns FALSE, Run is not entered: a main window already made is destroyed and
    // ExitInstance gives the exit code.
    if (!app->InitApplication() || !app->InitInstance()) {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
