// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AboutDlg.h"
#include "CommandIds.h"
#include "Images.h"
#include "StandardIds.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class AboutDlgTest : public QObject
{
    Q_OBJECT

private slots:
    void ShowsNameVersionAndCredits();
    void ShowsTheProgramIconUnscaled();
    void ProgramIconHasEveryInstalledSize();
    void OkCloses();
};

void AboutDlgTest::ShowsNameVersionAndCredits()
{
    QPixmap icon(32, 32);
    icon.fill(Qt::magenta);
    QApplication::setWindowIcon(QIcon(icon));

    CAboutDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("About Ostrel"));
    QStringList texts;
    const QLabel* iconLabel = nullptr;
    for (const QLabel* label : dlg.findChildren<QLabel*>())
    {
        texts << label->text();
        if (!label->pixmap().isNull())
            iconLabel = label;
    }
    QVERIFY(texts.contains("Ostrel Version 1.2 (2001.11.06)"));
    QVERIFY(texts.contains("This simulator is free and is just for fun."));
    QCOMPARE(texts.size(), 4); // the two lines, the credits and the icon
    QVERIFY(iconLabel != nullptr);
    QCOMPARE(iconLabel->pixmap().size(), QSize(32, 32));
    QCOMPARE(iconLabel->pixmap().toImage().pixelColor(16, 16), QColor(Qt::magenta));

    auto* ok = qobject_cast<QPushButton*>(dlg.GetDlgItem(IDOK));
    QVERIFY(ok != nullptr);
    QCOMPARE(ok->text(), QString("OK"));
    QVERIFY(ok->isDefault());
}

// The label shows the window icon's own 32-pixel picture, not one scaled from another size.
void AboutDlgTest::ShowsTheProgramIconUnscaled()
{
    QApplication::setWindowIcon(AppIcon());
    CAboutDlg dlg;
    QImage shown;
    for (const QLabel* label : dlg.findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            shown = label->pixmap().toImage();
    const QImage artwork(QStringLiteral(":/icons/32.png"));
    QVERIFY(!artwork.isNull());
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
             artwork.convertToFormat(QImage::Format_ARGB32));
}

// Each size is a picture of its own, as large as it says, drawn to the edges with transparent
// rounded corners, and the same artwork at every size.
void AboutDlgTest::ProgramIconHasEveryInstalledSize()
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

void AboutDlgTest::OkCloses()
{
    for (const bool byEnter : {false, true})
    {
        CAboutDlg dlg;
        QTimer::singleShot(0, &dlg,
                           [&dlg, byEnter]
                           {
                               QWidget* ok = dlg.GetDlgItem(IDOK);
                               if (byEnter)
                                   QTest::keyClick(&dlg, Qt::Key_Return);
                               else
                                   static_cast<QPushButton*>(ok)->click();
                           });
        QCOMPARE(dlg.DoModal(), IDOK);
    }
}

QTEST_MAIN(AboutDlgTest)
#include "AboutDlgTest.moc"
