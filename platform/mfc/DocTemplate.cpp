/*
 * Documents, frames and views are created here from the runtime classes a template was given.
 * OpenDocumentFile drives it: on first use it creates the document, then the frame with a
 * CCreateContext naming the document and view class, and only then has the document start empty or
 * load a file. Later calls find the frame through the document's first view. The template owns its
 * single document through m_pOnlyDoc, which CDocument's destructor also clears.
 */
#include "platform/mfc/DocTemplate.h"

#include "platform/mfc/CreateContext.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass)
{
}

// Walks past one newline per field before the wanted one. For "Demo\nNote\nNew", docName is index
// 1: the first newline is at 4, so the field starts at 5, ends at 9 and yields "Note". The last
// field runs to the end of the string, and a field that is present but empty still returns TRUE.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    CString whole;
    rString = CString();
    if (!whole.LoadString(m_nIDResource))
        return FALSE;
    const std::string& text = whole.Str();
    size_t start = 0;
    for (int field = 0; field < index; ++field) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return FALSE;
        ++start;
    }
    const size_t end = text.find('\n', start);
    rString = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return TRUE;
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title = "Untitled";
    pDocument->SetTitle(title);
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* document = dynamic_cast<CDocument*>(object);
    // Also taken when the class creates something that is not a CDocument; that object is deleted
    // here, as nobody else holds it.
    if (!document) {
        delete object;
        return nullptr;
    }
    document->m_pDocTemplate = this;
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc)
{
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;

    CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    // A frame whose OnCreate refused has destroyed and deleted itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // CDocument's destructor resets m_pOnlyDoc through this template, so the document has to go
    // while the template is still a CSingleDocTemplate.
    delete m_pOnlyDoc;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (document) {
        // The one document is reused: its frame is the view's frame.
        if (!document->GetViews().empty())
            for (CWnd* parent = document->GetViews().front()->GetParent(); parent && !frame;
                 parent = parent->GetParent())
                frame = dynamic_cast<CFrameWnd*>(parent);
    } else {
        document = CreateNewDocument();
        if (!document)
            return nullptr;
        // Recorded before the frame is created, so GetDocument already answers during frame
        // creation; undone if that fails.
        m_pOnlyDoc = document;
        created = true;
        frame = CreateNewFrame(document);
        if (!frame) {
            m_pOnlyDoc = nullptr;
            delete document;
            return nullptr;
        }
    }

    if (lpszPathName == nullptr) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            // Only a frame made by this call is destroyed on failure; a reused one stays open.
            if (created && frame)
                frame->DestroyWindow();
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(lpszPathName)) {
            if (created && frame)
                frame->DestroyWindow();
            return nullptr;
        }
        // Set only after a successful open, so a failed one leaves the previous path and title in
        // place.
        document->SetPathName(lpszPathName);
    }

    CWinApp* app = AfxGetApp();
    if (created && app && !app->m_pMainWnd)
        app->m_pMainWnd = frame;
    // Comes last so that the views get their first update with the document already filled. The
    // frame is null if a reused document has no view inside a frame.
    if (frame)
        frame->InitialUpdateFrame(document, bMakeVisible);
    return document;
}
