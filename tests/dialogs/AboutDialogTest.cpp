// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{
QPixmap filled(int side, const QColor& color)
{
    QPixmap pixmap(side, side);
    pixmap.fill(color);
    return pixmap;
}

// The label that shows a picture, or null.
const QLabel* iconLabel(const AboutDialog& dialog)
{
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            return label;
    return nullptr;
}
} // namespace

class AboutDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void showsNameVersionCreditsAndLicence();
    void showsTheIconsOwn32PixelPicture();
    void okCloses();
};

void AboutDialogTest::showsNameVersionCreditsAndLicence()
{
    QApplication::setWindowIcon(QIcon(filled(32, Qt::magenta)));
    AboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("About Ostrel"));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->pixmap().isNull())
            texts << label->text();
    QCOMPARE(texts.size(), 6);
    QCOMPARE(texts[0], QString("Ostrel Version 1.2 (2001.11.06)"));
    QCOMPARE(texts[1], QString("This simulator is free and is just for fun."));
    QVERIFY(texts[2].startsWith("Cells are born, live and die"));
    QCOMPARE(texts[3], QString("Program version %1").arg(OSTREL_VERSION));
    QCOMPARE(texts[4], QString::fromUtf8("Copyright © 2026 Ostrel developers"));
    QCOMPARE(texts[5],
             QString("Licensed under the GNU General Public License, version 3 or later."));

    const auto buttons = dialog.findChild<QDialogButtonBox*>()->buttons();
    QCOMPARE(buttons.size(), 1);
    auto* ok = qobject_cast<QPushButton*>(buttons.front());
    QCOMPARE(ok->text(), QString("OK"));
    QVERIFY(ok->isDefault());

    // Every line shows whole.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        QVERIFY2(label->width() >= label->minimumSizeHint().width() &&
                     label->height() >= label->heightForWidth(label->width()),
                 qPrintable(label->text()));
}

// The window icon's 32-pixel picture, not one scaled from another size.
void AboutDialogTest::showsTheIconsOwn32PixelPicture()
{
    QIcon icon;
    icon.addPixmap(filled(16, Qt::green));
    icon.addPixmap(filled(32, Qt::magenta));
    icon.addPixmap(filled(64, Qt::blue));
    QApplication::setWindowIcon(icon);
    AboutDialog dialog;
    const QLabel* label = iconLabel(dialog);
    QVERIFY(label != nullptr);
    QCOMPARE(label->pixmap().size(), QSize(32, 32));
    QCOMPARE(label->pixmap().toImage().pixelColor(16, 16), QColor(Qt::magenta));
}

void AboutDialogTest::okCloses()
{
    for (const bool byEnter : {false, true})
    {
        AboutDialog dialog;
        QTimer::singleShot(
            0, &dialog,
            [&dialog, byEnter]
            {
                if (byEnter)
                    QTest::keyClick(&dialog, Qt::Key_Return);
                else
                    dialog.findChild<QDialogButtonBox*>()->buttons().front()->click();
            });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }
}

QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
