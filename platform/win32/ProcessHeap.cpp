#include "platform/win32/ProcessHeap.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <malloc.h>

namespace win32 {

void CompactHeapWhenSizesSettle()
{
    // While a window is being dragged to a new size, blocks of every size in
    // between come and go: one compaction after the last of them is enough,
    // and it costs a few milliseconds.
    static QPointer<QTimer> timer;
    if (!timer) {
        if (!QCoreApplication::instance())
            return;
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
    }
    timer->start();
}

} // namespace win32
