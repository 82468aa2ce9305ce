#include "platform/mfc/ToolBar.h"

#include "platform/mfc/FrameHost.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/win32/Resources.h"

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QToolBar>

IMPLEMENT_DYNCREATE(CMFCToolBar, CBasePane)

namespace {

CMFCToolBarImages* g_pUserImages = nullptr;

// Cells are painted on light grey, which the bar shows as transparent.
QImage WithTransparentBackground(const QImage& bitmap)
{
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = qRgb(192, 192, 192);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0x00FFFFFF) == (background & 0x00FFFFFF))
                row[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

} // namespace

BOOL CMFCToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    mfc::FrameHost* host = frame ? frame->GetHost() : nullptr;
    if (!host || GetWidget())
        return FALSE;
    m_pToolBar = new QToolBar(host->MainWindow());
    m_pToolBar->setObjectName(QStringLiteral("ToolBar%1").arg(nID));
    m_pToolBar->setContentsMargins(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    m_pToolBar->setIconSize(QSize(16, 15));
    host->MainWindow()->addToolBar(Qt::TopToolBarArea, m_pToolBar);
    m_pToolBar->setVisible((dwStyle & WS_VISIBLE) != 0);
    Attach(frame, m_pToolBar, dwStyle, nID);
    return TRUE;
}

BOOL CMFCToolBar::LoadToolBar(UINT uiResID, UINT, UINT, BOOL, UINT, UINT, UINT)
{
    mfc::FrameHost* host = GetFrame() ? GetFrame()->GetHost() : nullptr;
    if (!m_pToolBar || !host)
        return FALSE;
    CToolBarData data;
    if (!LoadToolBarData(uiResID, data))
        return FALSE;
    const QImage bitmap(QString::fromStdString(FindBitmap(uiResID)));
    if (bitmap.isNull() || bitmap.height() < data.wHeight || bitmap.width() < data.ButtonCount() * data.wWidth)
        return FALSE;
    const QImage cells = WithTransparentBackground(bitmap);

    m_pToolBar->clear();
    m_buttons.clear();
    m_pToolBar->setIconSize(QSize(data.wWidth, data.wHeight));
    int cell = 0;
    for (WORD nID : data.items) {
        m_buttons.push_back(nID);
        if (nID == ID_SEPARATOR) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = host->Action(nID);
        const QImage image = cells.copy(cell * data.wWidth, 0, data.wWidth, data.wHeight);
        ++cell;
        if (action->icon().isNull())
            action->setIcon(QIcon(QPixmap::fromImage(image)));
        m_pToolBar->addAction(action);
    }
    host->UpdateCommands();
    return TRUE;
}

BOOL CMFCToolBar::SetUserImages(CMFCToolBarImages* pUserImages)
{
    if (!pUserImages)
        return FALSE;
    g_pUserImages = pUserImages;
    return TRUE;
}

CMFCToolBarImages* CMFCToolBar::GetUserImages()
{
    return g_pUserImages;
}
