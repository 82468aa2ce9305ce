#include "platform/mfc/MessageBox.h"

#include "platform/mfc/WinApp.h"
#include "platform/win32/Resources.h"

#include <QApplication>
#include <QMessageBox>

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    if (!qApp)
        return IDCANCEL;
    std::string title;
    if (!LoadString(AFX_IDS_APP_TITLE, title) && AfxGetApp())
        title = AfxGetApp()->GetAppName().Str();

    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromUtf8(lpszText ? lpszText : ""));
    switch (nType & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (nType & 0x0F) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDCANCEL;
    }
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    std::string text;
    LoadString(nIDPrompt, text);
    return AfxMessageBox(text.c_str(), nType, nIDHelp);
}
