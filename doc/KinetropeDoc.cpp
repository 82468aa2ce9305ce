/*
 * Supplies the document object that MFC creates dynamically, with empty serialisation and both
 * save commands mapped to one disabling handler.
 */
#include "doc/KinetropeDoc.h"

IMPLEMENT_DYNCREATE(CKinetropeDoc, CDocument)

BEGIN_MESSAGE_MAP(CKinetropeDoc, CDocument)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CKinetropeDoc::OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CKinetropeDoc::OnUpdateFileSave)
END_MESSAGE_MAP()

CKinetropeDoc::~CKinetropeDoc() = default;

BOOL CKinetropeDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    return TRUE;
}

void CKinetropeDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Nothing to store.
    } else {
        // Nothing to load.
    }
}

void CKinetropeDoc::OnUpdateFileSave(CCmdUI* pCmdUI)
{
    // Runs at each refresh of either command's state, so both stay greyed.
    pCmdUI->Enable(FALSE);
}
