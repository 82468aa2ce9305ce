/*
 * Moves the frame's menu bar out of its host and into a dockable toolbar, then attaches that
 * toolbar as the pane's widget.
 */
#include "platform/mfc/MenuBar.h"

#include "platform/mfc/FrameHost.h"
#include "platform/mfc/FrameWnd.h"

#include <QMenuBar>
#include <QToolBar>

IMPLEMENT_DYNAMIC(CMFCMenuBar, CBasePane)

BOOL CMFCMenuBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    mfc::FrameHost* host = frame ? frame->GetHost() : nullptr;
    // A pane that already has a widget is refused before the host's menu bar is taken.
    if (!host || !host->MenuBar() || GetWidget())
        return FALSE;
    auto* bar = new QToolBar(QStringLiteral("Menu Bar"), host->MainWindow());
    bar->setObjectName(QStringLiteral("MenuBarPane"));
    m_pMenuBar = host->TakeMenuBar();
    bar->addWidget(m_pMenuBar);
    host->MainWindow()->addToolBar(Qt::TopToolBarArea, bar);
    Attach(frame, bar, dwStyle, nID);
    return TRUE;
}
