#pragma once
// Document templates: which document, frame and view classes belong
// together, and the document template string of their resource id. The
// single-document template keeps one document and one frame and reuses them
// for every New and Open.

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/String.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    // One field of string nIDResource; FALSE and empty when absent.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;

    UINT GetResourceID() const { return m_nIDResource; }

    // A new document when lpszPathName is null, otherwise the file opened.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    // Titles a new document: the document name field, else "Untitled".
    virtual void SetDefaultTitle(CDocument* pDocument);

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);

    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* pDoc);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    CDocument* GetDocument() const { return m_pOnlyDoc; }

private:
    friend class CDocument;
    CDocument* m_pOnlyDoc = nullptr;
};
