/*
 * Helpers for Qt widget tests: spinning the event loop in real time until a condition holds, and
 * an optional PNG snapshot of a widget.
 */
#include "support/ui/GuiTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>

namespace orvane::test {

bool SpinUntil(const std::function<bool()>& done, int realTimeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > realTimeoutMs)
            return false;
        // Each pass processes events for at most 10 ms, so done() and the timer are checked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void Snapshot(QWidget& widget, const char* name) {
    const QByteArray folder = qgetenv("ORVANE_VIEW_SNAPSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    widget.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"));
}

} // namespace orvane::test
