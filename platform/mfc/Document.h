#pragma once
// A document: the data behind the views, with its title and path. Commands
// that its views do not handle reach it next.

#include "platform/mfc/Archive.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/String.h"

#include <vector>

class CDocTemplate;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    ~CDocument() override;

    // Attaches pView; the view's GetDocument returns this document after.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);

    // Empties the document for File New; FALSE on failure.
    virtual BOOL OnNewDocument();
    // Opens lpszPathName: the file must exist and be readable; its content
    // goes through Serialize.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Writes the document to lpszPathName through Serialize.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void DeleteContents();
    virtual void Serialize(CArchive& ar);

    // The frames' captions follow the title.
    void UpdateFrameCounts();

protected:
    CDocument() = default;

    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    DECLARE_MESSAGE_MAP()

private:
    BOOL DoSave(LPCTSTR lpszPathName);

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;

    friend class CDocTemplate;
};
