// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PaintThreads.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QtTest>

namespace
{
int ThreadsOfThisProcess()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

// Large fills, which the raster painter shares out among the pool's threads.
void PaintLargeFills()
{
    QImage image(2000, 2000, QImage::Format_RGBA8888);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i)
    {
        painter.fillRect(image.rect(), QColor(10 * i, 20, 30, 200));
        painter.setBrush(QColor(200, 10 * i, 30, 120));
        painter.drawEllipse(QRectF(1.5, 1.5, 1990.2, 1990.7));
    }
}
} // namespace

// The painter's threads are had once and kept, so a window short of memory never waits for a
// thread that cannot be started.
class PaintThreadsTest : public QObject
{
    Q_OBJECT

private slots:
    void threadsAreStartedOnceAndKept()
    {
        const int kept = keepPaintThreads();
        QVERIFY(kept >= 1);
        QThreadPool* pool = QThreadPool::globalInstance();
        QCOMPARE(pool->maxThreadCount(), kept);
        QCOMPARE(pool->expiryTimeout(), -1);
        const int threads = ThreadsOfThisProcess();
        PaintLargeFills();
        // The fills ran on the threads there were: none was started for them.
        QCOMPARE(ThreadsOfThisProcess(), threads);
        QTest::qWait(100);
        QCOMPARE(ThreadsOfThisProcess(), threads); // and none has gone
    }
};

QTEST_MAIN(PaintThreadsTest)
#include "PaintThreadsTest.moc"
