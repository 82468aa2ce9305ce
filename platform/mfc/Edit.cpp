/*
 * Wraps a QPlainTextEdit that fills the control's own layer window. Create makes the window first
 * and then the editor inside it, translating the style bits into editor settings. Before Create,
 * setting text does nothing and reading gives an empty string.
 */
#include "platform/mfc/Edit.h"

#include "platform/win32/LayerWindow.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(nullptr, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    auto* layer = win32::LayerWindow::FromHandle(m_hWnd);
    m_pText = new QPlainTextEdit(layer);
    m_pText->setObjectName(QStringLiteral("Edit%1").arg(nID));
    // Must come before the interaction flags: setReadOnly replaces them with its own, which for
    // read-only text allow selection by mouse only.
    m_pText->setReadOnly((dwStyle & ES_READONLY) != 0);
    // A read-only control still takes the keyboard, so that its text can be
    // selected and copied with it too.
    m_pText->setTextInteractionFlags(m_pText->isReadOnly()
                                         ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                         : Qt::TextEditorInteraction);
    m_pText->setLineWrapMode((dwStyle & ES_MULTILINE) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_pText->setVerticalScrollBarPolicy((dwStyle & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The layout keeps the editor as large as the layer, so the control follows later size changes
    // without further code.
    auto* layout = new QVBoxLayout(layer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pText);
    return TRUE;
}

void CEdit::SetWindowText(LPCTSTR lpszString)
{
    if (m_pText)
        m_pText->setPlainText(QString::fromUtf8(lpszString ? lpszString : ""));
}

void CEdit::GetWindowText(CString& rString) const
{
    rString = m_pText ? m_pText->toPlainText().toStdString() : std::string();
}
