/*
 * Puts a framework pane on top of a Qt widget and passes its calls on to that widget. Attach has
 * to come first: until it has recorded the widget and the frame, calls for docking, showing or the
 * title do nothing, and queries answer FALSE or empty text.
 */
#include "platform/mfc/BasePane.h"

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/PaneMiniFrame.h"

#include <QMainWindow>
#include <QToolBar>

IMPLEMENT_DYNAMIC(CBasePane, CWnd)

CBasePane::~CBasePane() = default;

void CBasePane::Attach(CFrameWnd* pFrame, QWidget* pWidget, DWORD dwStyle, UINT nID)
{
    m_pFrame = pFrame;
    m_pWidget = pWidget;
    m_dwStyle = dwStyle;
    pWidget->setProperty("paneID", nID);
}

void CBasePane::EnableDocking(DWORD dwDockStyle)
{
    auto* bar = qobject_cast<QToolBar*>(m_pWidget);
    if (!bar)
        return;
    // CBRS_ALIGN_TOP with CBRS_ALIGN_BOTTOM, 0xA000, gives the top and bottom areas. With none of
    // the four bits the set stays empty and the bar cannot be moved.
    Qt::ToolBarAreas areas;
    if (dwDockStyle & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (dwDockStyle & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    if (dwDockStyle & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (dwDockStyle & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    bar->setAllowedAreas(areas);
    bar->setMovable(areas != Qt::NoToolBarArea);
    bar->setFloatable(true);
    // A bar that may float gets the caption it shows while it floats.
    if (!bar->property("miniFrame").toBool())
        if (QMainWindow* window = m_pFrame ? m_pFrame->GetMainWindow() : nullptr) {
            // The property set next keeps a second EnableDocking call from creating another one.
            new mfc::PaneMiniFrame(bar, window);
            bar->setProperty("miniFrame", true);
        }
}

BOOL CBasePane::IsVisible() const
{
    if (!m_pWidget)
        return FALSE;
    // Asked relative to the main window, a pane counts as visible even while that window itself is
    // not shown.
    QWidget* window = m_pFrame ? m_pFrame->GetMainWindow() : nullptr;
    return (window ? m_pWidget->isVisibleTo(window) : m_pWidget->isVisible()) ? TRUE : FALSE;
}

void CBasePane::ShowPane(BOOL bShow, BOOL, BOOL)
{
    if (m_pWidget)
        m_pWidget->setVisible(bShow != FALSE);
}

void CBasePane::SetWindowText(LPCTSTR lpszString)
{
    if (m_pWidget)
        m_pWidget->setWindowTitle(QString::fromUtf8(lpszString ? lpszString : ""));
}

void CBasePane::GetWindowText(CString& rString) const
{
    rString = m_pWidget ? CString(m_pWidget->windowTitle().toStdString()) : CString();
}
