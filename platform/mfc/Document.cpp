/*
 * Links a document to its views, path and title, and carries out New, Open and Save. The document
 * and its views point at each other, and AddView, RemoveView and the destructor keep both sides in
 * step. A path change flows from SetPathName to SetTitle and on to the captions of the frames
 * around the views. Save and Save As both go through DoSave, which asks for a name when it has
 * none.
 */
#include "platform/mfc/Document.h"

#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument()
{
    // Views may outlive the document, so their back pointers are cleared; the template's pointer
    // is cleared below for the same reason.
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
    if (auto* single = dynamic_cast<CSingleDocTemplate*>(m_pDocTemplate);
        single && single->m_pOnlyDoc == this)
        single->m_pOnlyDoc = nullptr;
}

void CDocument::AddView(CView* pView)
{
    // A view is listed once; adding it again or passing null changes nothing.
    if (!pView || std::find(m_views.begin(), m_views.end(), pView) != m_views.end())
        return;
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    std::erase(m_views, pView);
    // A view that has since been attached to another document keeps that link.
    if (pView && pView->m_pDocument == this)
        pView->m_pDocument = nullptr;
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    const QFileInfo info(QString::fromUtf8(lpszPathName ? lpszPathName : ""));
    m_strPathName = info.absoluteFilePath().toStdString();
    // The title is the bare file name: "/data/notes.txt" gives "notes.txt". Setting it also
    // refreshes the captions.
    SetTitle(info.fileName().toStdString().c_str());
    if (bAddToMRU && AfxGetApp())
        AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::UpdateFrameCounts()
{
    // Climbs the whole parent chain of each view, so nested frames are all told, not just the
    // nearest.
    for (CView* view : m_views)
        for (CWnd* parent = view->GetParent(); parent; parent = parent->GetParent())
            if (auto* frame = dynamic_cast<CFrameWnd*>(parent))
                frame->OnUpdateFrameTitle(TRUE);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // With the path empty, the next Save asks for a file name instead of overwriting the previous
    // file.
    m_strPathName = CString();
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    const QString path = QString::fromUtf8(lpszPathName ? lpszPathName : "");
    const QFileInfo info(path);
    QFile file(path);
    QString reason;
    // Opening a FIFO would wait for a writer; only plain files are documents.
    if (info.exists() && !info.isFile())
        reason = info.isDir() ? QStringLiteral("It is a folder, not a file.")
                              : QStringLiteral("It is not a regular file.");
    else if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString() + QLatin1Char('.');
    if (!reason.isEmpty()) {
        AfxMessageBox(QStringLiteral("Failed to open document \"%1\".\n%2")
                          .arg(info.absoluteFilePath(), reason)
                          .toStdString()
                          .c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The old contents are dropped only once the new file has opened, so a failed open leaves the
    // current document as it was.
    DeleteContents();
    CArchive ar(CArchive::load);
    Serialize(ar);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    QFile file(QString::fromUtf8(lpszPathName ? lpszPathName : ""));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        AfxMessageBox((QStringLiteral("Failed to save document.\n") + file.errorString()).toStdString().c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CArchive ar(CArchive::store);
    Serialize(ar);
    return TRUE;
}

void CDocument::DeleteContents()
{
}

void CDocument::Serialize(CArchive&)
{
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName)
{
    // Copied first, because OnFileSave passes this document's own m_strPathName, which SetPathName
    // overwrites below. OnFileSaveAs passes null, which counts as empty and brings up the file
    // dialog.
    CString path = lpszPathName;
    if (path.IsEmpty()) {
        const QString chosen = QFileDialog::getSaveFileName(
            nullptr, QString(), QString::fromStdString(m_strTitle.Str()), QStringLiteral("All Files (*)"));
        if (chosen.isEmpty())
            return FALSE;
        path = chosen.toStdString();
    }
    // Path, title and recent file list change only after a successful save; cancelling the dialog
    // also leaves them alone.
    if (!OnSaveDocument(path))
        return FALSE;
    SetPathName(path);
    return TRUE;
}

void CDocument::OnFileSave()
{
    DoSave(m_strPathName);
}

void CDocument::OnFileSaveAs()
{
    DoSave(nullptr);
}
