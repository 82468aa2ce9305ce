#pragma once
// Dialogs built from a dialog template resource. DoModal shows the dialog
// and runs its own loop until a button ends it.

#include "platform/mfc/Wnd.h"

class QDialog;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog modally; the id of the button that ended it (IDOK,
    // IDCANCEL), or -1 when the template is missing.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();


private:
    UINT m_nIDTemplate;
    CWnd* m_pParent;
    QDialog* m_pDialog = nullptr;
};

class CDialogEx : public CDialog {
    DECLARE_DYNAMIC(CDialogEx)
public:
    explicit CDialogEx(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialog(nIDTemplate, pParent) {}
};
