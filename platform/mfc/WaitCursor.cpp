/*
 * Counts nested wait requests, so that only the first sets Qt's override cursor and only the last
 * restores it.
 */
#include "platform/mfc/WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace {
int g_waitCount = 0;
}

void AfxBeginWaitCursor()
{
    if (g_waitCount++ == 0 && qApp)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void AfxEndWaitCursor()
{
    // An End without a Begin is ignored, which keeps the count from going negative.
    if (g_waitCount == 0)
        return;
    if (--g_waitCount == 0 && qApp)
        QApplication::restoreOverrideCursor();
}

int AfxGetWaitCursorCount()
{
    return g_waitCount;
}
