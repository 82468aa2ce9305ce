/*
 * Builds the dialog from its resource, leaving messages to CDialogEx.
 */
#include "app/AboutDlg.h"

#include "res/Resource.h"

CAboutDlg::CAboutDlg() noexcept : CDialogEx(IDD_ABOUT)
{
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialogEx)
END_MESSAGE_MAP()
