/*
 * Builds a frame's status bar: one stretching message label plus a permanent label for each
 * indicator id. Create must succeed before SetIndicators does anything. KeyboardLocks calls back
 * when a lock changes, and each indicator then shows or blanks its own text. The id list includes
 * separators while the label list does not, so GetPaneText has to translate between the two.
 */
#include "platform/mfc/StatusBar.h"

#include "platform/mfc/FrameHost.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/KeyboardLocks.h"
#include "platform/win32/Resources.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

IMPLEMENT_DYNAMIC(CMFCStatusBar, CBasePane)

namespace {

// The result is -1 for an id that is no lock key, and such a pane shows its text all the time.
int LockOf(UINT nID)
{
    switch (nID) {
    case ID_INDICATOR_CAPS:
        return mfc::KeyboardLocks::Caps;
    case ID_INDICATOR_NUM:
        return mfc::KeyboardLocks::Num;
    case ID_INDICATOR_SCRL:
        return mfc::KeyboardLocks::Scroll;
    default:
        return -1;
    }
}

// The pane of an indicator keeps its text's width while the lock is off.
class IndicatorPane : public QLabel {
public:
    IndicatorPane(UINT nID, QString text, QWidget* parent)
        : QLabel(parent), m_nID(nID), m_text(std::move(text))
    {
        setProperty("indicator", true);
        setAlignment(Qt::AlignCenter);
        // Measured from the full text, not the shown one, plus 8 pixels of room; an empty label
        // would otherwise shrink and shift its neighbours.
        setMinimumWidth(fontMetrics().horizontalAdvance(m_text) + 8);
        Refresh();
    }

    void Refresh()
    {
        const int lock = LockOf(m_nID);
        const bool on = lock < 0 || mfc::KeyboardLocks::Instance().IsOn(static_cast<mfc::KeyboardLocks::Lock>(lock));
        const QString shown = on ? m_text : QString();
        if (text() != shown)
            setText(shown);
    }

private:
    UINT m_nID;
    QString m_text;
};

} // namespace

BOOL CMFCStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    auto* frame = dynamic_cast<CFrameWnd*>(pParentWnd);
    mfc::FrameHost* host = frame ? frame->GetHost() : nullptr;
    // A second Create on the same object fails here, as does a parent that is no frame or has no
    // host yet.
    if (!host || GetWidget())
        return FALSE;
    m_pStatusBar = new QStatusBar;
    m_pStatusBar->setObjectName(QStringLiteral("StatusBar"));
    host->MainWindow()->setStatusBar(m_pStatusBar);

    std::string idle;
    LoadString(AFX_IDS_IDLEMESSAGE, idle);
    // The message pane is a normal widget: a prompt shown as the status
    // bar's temporary message covers it, and "Ready" returns when it ends.
    m_pMessagePane = new QLabel(QString::fromStdString(idle), m_pStatusBar);
    m_pStatusBar->addWidget(m_pMessagePane, 1);

    // The bar's widget may outlive this object by a moment (it goes with the
    // frame's window): the indicators are found among the widget's own
    // children when a lock changes.
    mfc::KeyboardLocks::Instance().Watch(m_pStatusBar, [bar = m_pStatusBar] {
        // The message label is a direct child too. Only IndicatorPane sets the "indicator"
        // property, which is what makes the static_cast valid.
        for (QLabel* pane : bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (pane->property("indicator").toBool())
                static_cast<IndicatorPane*>(pane)->Refresh();
    });
    m_pStatusBar->setVisible((dwStyle & WS_VISIBLE) != 0);
    Attach(frame, m_pStatusBar, dwStyle, nID);
    return TRUE;
}

BOOL CMFCStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (!m_pStatusBar || !lpIDArray || nIDCount <= 0)
        return FALSE;
    // The labels of an earlier call go first; deleting a widget also takes it out of the bar's
    // layout.
    for (QLabel* pane : m_indicators)
        delete pane;
    m_indicators.clear();
    m_ids.assign(lpIDArray, lpIDArray + nIDCount);
    BOOL allFound = TRUE;
    for (UINT nID : m_ids) {
        if (nID == ID_SEPARATOR)
            continue;
        std::string text;
        // A missing string still gets a pane, with empty text, so the labels stay in step with the
        // ids that are not separators.
        if (!LoadString(nID, text))
            allFound = FALSE;
        auto* pane = new IndicatorPane(nID, QString::fromStdString(text), m_pStatusBar);
        m_pStatusBar->addPermanentWidget(pane);
        m_indicators.push_back(pane);
    }
    return allFound;
}

UINT CMFCStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_ids[nIndex] : 0;
}

CString CMFCStatusBar::GetPaneText(int nIndex) const
{
    if (!m_pStatusBar || nIndex < 0 || nIndex >= GetCount())
        return CString();
    // A temporary message covers the label, so it is what the user sees and takes precedence.
    if (m_ids[nIndex] == ID_SEPARATOR) {
        const QString message = m_pStatusBar->currentMessage();
        return (message.isEmpty() ? m_pMessagePane->text() : message).toStdString();
    }
    // Counts the indicators before nIndex: with ids {ID_SEPARATOR, ID_INDICATOR_CAPS,
    // ID_INDICATOR_NUM}, index 2 has one before it and so uses m_indicators[1].
    int indicator = 0;
    for (int i = 0; i < nIndex; ++i)
        if (m_ids[i] != ID_SEPARATOR)
            ++indicator;
    if (indicator >= static_cast<int>(m_indicators.size()))
        return CString();
    auto* pane = static_cast<IndicatorPane*>(m_indicators[indicator]);
    // Brings the label up to the lock's present state before its text is read.
    pane->Refresh();
    return pane->text().toStdString();
}
