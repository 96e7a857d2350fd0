#include "AboutDlg.h"
#include "CommandIds.h"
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
