// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Images.h"

#include <QTest>

class AppIconTest : public QObject
{
    Q_OBJECT

private slots:
    void programIconHasEveryInstalledSize();
};

// Each size is a picture of its own, as large as it says, drawn to the edges with transparent
// rounded corners, and the same artwork at every size.
void AppIconTest::programIconHasEveryInstalledSize()
{
    const QIcon icon = AppIcon();
    QList<QSize> expected;
    for (const int size : APP_ICON_SIZES)
        expected << QSize(size, size);
    QCOMPARE(icon.availableSizes(), expected);

    const QImage largest = icon.pixmap(QSize(256, 256)).toImage();
    for (const int size : APP_ICON_SIZES)
    {
        const QImage image =
            icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        // Scaled down from the largest picture, the colours agree at the centre.
        const QColor own = image.pixelColor(size / 2, size / 2);
        const QColor reference =
            largest.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .pixelColor(size / 2, size / 2);
        QVERIFY2(qAbs(own.red() - reference.red()) < 64 && qAbs(own.blue() - reference.blue()) < 64,
                 qPrintable(QStringLiteral("size %1").arg(size)));
    }
}

QTEST_MAIN(AppIconTest)
#include "AppIconTest.moc"
