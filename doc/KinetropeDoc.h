#pragma once
// The document: the single-document template needs one, but the animation's
// state lives in the view, so it holds nothing and reads and writes nothing.

#include "platform/mfc/Mfc.h"

class CKinetropeDoc : public CDocument {
    DECLARE_DYNCREATE(CKinetropeDoc)
public:
    ~CKinetropeDoc() override;

    // A serialisation that stores and loads nothing.
    void Serialize(CArchive& ar) override;
    // The framework's new document; nothing of its own to reset.
    BOOL OnNewDocument() override;

protected:
    CKinetropeDoc() noexcept = default;

    // Saving would write no content and so empty the chosen file: the save
    // commands are not offered.
    afx_msg void OnUpdateFileSave(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()
};
