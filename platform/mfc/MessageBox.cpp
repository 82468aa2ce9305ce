/*
 * Shows a modal Qt box with an OK button; the string-table overload loads its text and passes it
 * on.
 */
#include "platform/mfc/MessageBox.h"

#include "platform/mfc/WinApp.h"
#include "platform/win32/Resources.h"

#include <QApplication>
#include <QMessageBox>

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT)
{
    // Qt widgets need a QApplication, so without one nothing is shown.
    if (!qApp)
        return IDCANCEL;
    std::string title;
    if (!LoadString(AFX_IDS_APP_TITLE, title) && AfxGetApp())
        title = AfxGetApp()->GetAppName().Str();

    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromUtf8(lpszText ? lpszText : ""));
    // The icon is one value within these bits: 0x31 & 0xF0 gives 0x30, a match.
    if ((nType & 0xF0) == MB_ICONEXCLAMATION)
        box.setIcon(QMessageBox::Warning);
    box.setStandardButtons(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    std::string text;
    LoadString(nIDPrompt, text);
    return AfxMessageBox(text.c_str(), nType, nIDHelp);
}
