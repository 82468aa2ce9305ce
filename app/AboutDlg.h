#pragma once
// The About box: dialog 100, with the application icon, the program's name
// and version, and an OK button.

#include "platform/mfc/Mfc.h"

class CAboutDlg : public CDialogEx {
public:
    CAboutDlg() noexcept;

protected:
    DECLARE_MESSAGE_MAP()
};
