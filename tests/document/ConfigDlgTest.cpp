// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConfigDlg.h"
#include "CommandIds.h"
#include "ConfigDlgControls.h"
#include "DialogTemplate.h"
#include "ProfileSandbox.h"
#include "StandardIds.h"
#include "WhenModal.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace
{
// Values that pass, as the document loads them.
void Load(CConfigDlg& dlg)
{
    dlg.m_nSpeed = 100;
    dlg.m_nX = 100;
    dlg.m_nY = 100;
    dlg.m_nZ = 100;
    dlg.m_nCellType = 0;
    dlg.m_nColor1 = 13438215;
    dlg.m_nColor2 = 255;
    dlg.m_nLimit1 = 0;
    dlg.m_nLimit2 = 0;
}
} // namespace

class ConfigDlgTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void StartsFromDefaults();
    void ValidatesOnOk_data();
    void ValidatesOnOk();
    void ShowsMembersAsDecimalText();
    void DrawStyleOutsideTheGroupSelectsNone();
    void OkHasTheFocusAndEnterConfirms();
    void TabFollowsTemplateOrder();
    void PickingAColour_data();
    void PickingAColour();
    void BoxesShowTheirLongestValue_data();
    void BoxesShowTheirLongestValue();
    void ControlsStayApartAndInside();

private:
    std::unique_ptr<CProfileSandbox> m_sandbox;
};

void ConfigDlgTest::initTestCase()
{
    // The dialog never touches the profile; an empty folder proves it at the end.
    m_sandbox = std::make_unique<CProfileSandbox>();
}

void ConfigDlgTest::cleanupTestCase()
{
    QVERIFY(QDir(m_sandbox->Path()).isEmpty());
}

void ConfigDlgTest::StartsFromDefaults()
{
    CConfigDlg dlg;
    QCOMPARE(dlg.windowTitle(), QString("Ostrel Configuration"));
    // At least the classic size; wider where the font needs it for ten digits.
    const QSize classic = CDialogUnits(dlg.font()).ToPixels(215, 199);
    QCOMPARE(dlg.height(), classic.height());
    QVERIFY(dlg.width() >= classic.width());
    QCOMPARE(dlg.m_nSpeed, 0);
    QCOMPARE(dlg.m_nX, 0);
    QCOMPARE(dlg.m_nY, 0);
    QCOMPARE(dlg.m_nZ, 0);
    QCOMPARE(dlg.m_nCellType, -1);
    QCOMPARE(dlg.m_nColor1, 0u);
    QCOMPARE(dlg.m_nColor2, 0u);
    QCOMPARE(dlg.m_nLimit1, 0u);
    QCOMPARE(dlg.m_nLimit2, 0u);

    QStringList labels;
    for (const QLabel* label : dlg.findChildren<QLabel*>())
        labels << label->text();
    labels.sort();
    QStringList expected = {
        "X:",     "Y:",    "Z:",      "(1 to 1000)", "(1 to 1000)", "(1 to 1000)", "(1 to 5000 ms)",
        "Speed:", "Draw:", "Colors:", "to",          "to",          "Limits:"};
    expected.sort();
    QCOMPARE(labels, expected);
    QStringList radios;
    for (int id : RadioIds)
        radios << Radio(&dlg, id)->text();
    QCOMPARE(radios,
             QStringList({"Circles", "Circles (no outline)", "Squares", "Squares (no outline)"}));
}

void ConfigDlgTest::ValidatesOnOk_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty when OK passes

    const QString speedRange = "Please enter an integer between 1 and 5000.";
    const QString sizeRange = "Please enter an integer between 1 and 1000.";
    const QString notInteger = "Please enter an integer.";
    const QString notUnsigned = "Please enter a positive integer.";
    QTest::newRow("speed 0") << IDC_SPEED << "0" << speedRange;
    QTest::newRow("speed 1") << IDC_SPEED << "1" << QString();
    QTest::newRow("speed 5000") << IDC_SPEED << "5000" << QString();
    QTest::newRow("speed 5001") << IDC_SPEED << "5001" << speedRange;
    QTest::newRow("speed empty") << IDC_SPEED << "" << notInteger;
    QTest::newRow("X 0") << IDC_X << "0" << sizeRange;
    QTest::newRow("X 1") << IDC_X << "1" << QString();
    QTest::newRow("X 1000") << IDC_X << "1000" << QString();
    QTest::newRow("X 1001") << IDC_X << "1001" << sizeRange;
    QTest::newRow("Y 0") << IDC_Y << "0" << sizeRange;
    QTest::newRow("Y 1001") << IDC_Y << "1001" << sizeRange;
    QTest::newRow("Z 1") << IDC_Z << "1" << QString();
    QTest::newRow("Z 1001") << IDC_Z << "1001" << sizeRange;
    QTest::newRow("Z text") << IDC_Z << "ten" << notInteger;
    QTest::newRow("colour with minus") << IDC_COLOR1 << "-1" << notUnsigned;
    QTest::newRow("colour all bits") << IDC_COLOR2 << "4294967295" << QString();
    QTest::newRow("colour text") << IDC_COLOR2 << "12abc" << notUnsigned;
    QTest::newRow("limit all bits") << IDC_LIMIT1 << "4294967295" << QString();
    QTest::newRow("limit 2^31") << IDC_LIMIT2 << "2147483648" << QString();
    QTest::newRow("limit with minus") << IDC_LIMIT2 << "-5" << notUnsigned;
    QTest::newRow("limit empty") << IDC_LIMIT1 << "" << notUnsigned;
}

void ConfigDlgTest::ValidatesOnOk()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);

    CConfigDlg dlg;
    Load(dlg);
    QString shown;
    bool stayedOpen = false;
    QWidget* focus = nullptr;
    WhenModal<CConfigDlg>(
        [&](CConfigDlg* modal)
        {
            Edit(modal, field)->setText(text);
            WhenModal<QMessageBox>(
                [&shown](QMessageBox* box)
                {
                    shown = box->text();
                    box->button(QMessageBox::Ok)->click();
                });
            Click(modal, IDOK);
            stayedOpen = modal->isVisible();
            QTest::qWait(20);
            focus = QApplication::focusWidget();
            if (stayedOpen)
                Click(modal, IDCANCEL);
        });
    const int result = dlg.DoModal();

    QCOMPARE(shown, message);
    if (message.isEmpty())
    {
        QCOMPARE(result, IDOK);
        const auto value = [&]() -> qint64
        {
            switch (field)
            {
            case IDC_SPEED:
                return dlg.m_nSpeed;
            case IDC_X:
                return dlg.m_nX;
            case IDC_Z:
                return dlg.m_nZ;
            case IDC_COLOR2:
                return dlg.m_nColor2;
            case IDC_LIMIT1:
                return dlg.m_nLimit1;
            case IDC_LIMIT2:
                return dlg.m_nLimit2;
            }
            return -1;
        }();
        QCOMPARE(value, text.toLongLong());
    }
    else
    {
        QVERIFY(stayedOpen);
        QCOMPARE(focus, Edit(&dlg, field));
        QCOMPARE(result, IDCANCEL);
    }
}

void ConfigDlgTest::ShowsMembersAsDecimalText()
{
    CConfigDlg dlg;
    Load(dlg);
    dlg.m_nX = 10;
    dlg.m_nZ = 1;
    dlg.m_nCellType = 2;
    dlg.m_nLimit2 = 4294967295u;
    QMap<int, QString> shown;
    QList<bool> checked;
    WhenModal<CConfigDlg>(
        [&shown, &checked](CConfigDlg* modal)
        {
            for (int id : {IDC_SPEED, IDC_X, IDC_Z, IDC_COLOR1, IDC_LIMIT1, IDC_LIMIT2})
                shown[id] = Edit(modal, id)->text();
            for (int id : RadioIds)
                checked << Radio(modal, id)->isChecked();
            Click(modal, IDCANCEL);
        });
    QCOMPARE(dlg.DoModal(), IDCANCEL);
    QCOMPARE(checked, QList<bool>({false, false, true, false}));
    QCOMPARE(shown[IDC_SPEED], QString("100"));
    QCOMPARE(shown[IDC_X], QString("10"));
    QCOMPARE(shown[IDC_Z], QString("1"));
    QCOMPARE(shown[IDC_COLOR1], QString("13438215"));
    QCOMPARE(shown[IDC_LIMIT1], QString("0"));
    QCOMPARE(shown[IDC_LIMIT2], QString("4294967295"));
}

void ConfigDlgTest::DrawStyleOutsideTheGroupSelectsNone()
{
    CConfigDlg dlg;
    Load(dlg);
    dlg.m_nCellType = 9;
    int checked = -1;
    WhenModal<CConfigDlg>(
        [&checked](CConfigDlg* modal)
        {
            checked = 0;
            for (int id : RadioIds)
                checked += Radio(modal, id)->isChecked() ? 1 : 0;
            Click(modal, IDOK);
        });
    QCOMPARE(dlg.DoModal(), IDOK);
    QCOMPARE(checked, 0);
    QCOMPARE(dlg.m_nCellType, -1);

    // A click chooses a style; the colour box inside the group does not count.
    WhenModal<CConfigDlg>(
        [](CConfigDlg* modal)
        {
            Radio(modal, IDC_SQUARES_NO_OUTLINE)->click();
            Click(modal, IDOK);
        });
    QCOMPARE(dlg.DoModal(), IDOK);
    QCOMPARE(dlg.m_nCellType, 3);
}

void ConfigDlgTest::OkHasTheFocusAndEnterConfirms()
{
    for (const bool inEditBox : {false, true})
    {
        CConfigDlg dlg;
        Load(dlg);
        QWidget* focusAtOpen = nullptr;
        WhenModal<CConfigDlg>(
            [&focusAtOpen, inEditBox](CConfigDlg* modal)
            {
                focusAtOpen = QApplication::focusWidget();
                QWidget* target = focusAtOpen;
                if (inEditBox)
                {
                    target = Edit(modal, IDC_SPEED);
                    target->setFocus();
                    Edit(modal, IDC_SPEED)->setText("250");
                }
                QTest::keyClick(target, Qt::Key_Return);
            });
        QCOMPARE(dlg.DoModal(), IDOK);
        QCOMPARE(focusAtOpen, dlg.GetDlgItem(IDOK));
        QCOMPARE(dlg.m_nSpeed, inEditBox ? 250 : 100);
    }
}

void ConfigDlgTest::TabFollowsTemplateOrder()
{
    CConfigDlg dlg;
    Load(dlg);
    const int order[] = {IDOK,       IDCANCEL,   IDC_X,      IDC_Y,           IDC_Z,
                         IDC_SPEED,  IDC_COLOR1, IDC_COLOR2, IDC_PICK_COLOR1, IDC_PICK_COLOR2,
                         IDC_LIMIT1, IDC_LIMIT2, IDOK};
    QList<QWidget*> visited;
    WhenModal<CConfigDlg>(
        [&visited, &order](CConfigDlg* modal)
        {
            visited << QApplication::focusWidget();
            for (std::size_t i = 1; i < std::size(order); ++i)
            {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget();
            }
            Click(modal, IDCANCEL);
        });
    dlg.DoModal();
    QList<QWidget*> expected;
    for (int id : order)
        expected << dlg.GetDlgItem(id);
    QCOMPARE(visited, expected);
}

void ConfigDlgTest::PickingAColour_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("choose");
    QTest::newRow("left colour, OK") << IDC_PICK_COLOR1 << IDC_COLOR1 << true;
    QTest::newRow("left colour, Cancel") << IDC_PICK_COLOR1 << IDC_COLOR1 << false;
    QTest::newRow("right colour, OK") << IDC_PICK_COLOR2 << IDC_COLOR2 << true;
}

void ConfigDlgTest::PickingAColour()
{
    QFETCH(int, button);
    QFETCH(int, field);
    QFETCH(bool, choose);

    CConfigDlg dlg;
    Load(dlg);
    dlg.m_nColor2 = 13438215;
    QColor startColor;
    bool nonNative = false;
    QString colourText, speedText, radioStyle;
    bool squaresChecked = false;
    WhenModal<CConfigDlg>(
        [&](CConfigDlg* modal)
        {
            // Typed text: the chooser starts from the member, not from this.
            Edit(modal, field)->setText("255");
            Edit(modal, IDC_SPEED)->setText("777");
            Radio(modal, IDC_SQUARES)->click();
            WhenModal<QColorDialog>(
                [&](QColorDialog* chooser)
                {
                    startColor = chooser->currentColor();
                    nonNative = chooser->testOption(QColorDialog::DontUseNativeDialog);
                    chooser->setCurrentColor(QColor(1, 2, 3));
                    choose ? chooser->accept() : chooser->reject();
                });
            Click(modal, button);
            colourText = Edit(modal, field)->text();
            speedText = Edit(modal, IDC_SPEED)->text();
            squaresChecked = Radio(modal, IDC_SQUARES)->isChecked();
            Click(modal, IDCANCEL);
        });
    QCOMPARE(dlg.DoModal(), IDCANCEL);

    QCOMPARE(startColor, QColor(7, 13, 205));
    QVERIFY(nonNative);
    const std::uint32_t& member = field == IDC_COLOR1 ? dlg.m_nColor1 : dlg.m_nColor2;
    if (choose)
    {
        QCOMPARE(member, 1u | 2u << 8 | 3u << 16);
        QCOMPARE(colourText, QString::number(1u | 2u << 8 | 3u << 16));
        QCOMPARE(speedText, QString("100")); // every control is written from the members
        QVERIFY(!squaresChecked);
    }
    else
    {
        QCOMPARE(member, 13438215u);
        QCOMPARE(colourText, QString("255"));
        QCOMPARE(speedText, QString("777"));
        QVERIFY(squaresChecked);
    }
    QCOMPARE(dlg.m_nSpeed, 100); // Cancel reads nothing
}

void ConfigDlgTest::BoxesShowTheirLongestValue_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("longest");
    QTest::newRow("X") << IDC_X << "1000";
    QTest::newRow("speed") << IDC_SPEED << "5000";
    QTest::newRow("colour 1") << IDC_COLOR1 << "4294967295";
    QTest::newRow("colour 2") << IDC_COLOR2 << "4294967295";
    QTest::newRow("limit 1") << IDC_LIMIT1 << "4294967295";
    QTest::newRow("limit 2") << IDC_LIMIT2 << "4294967295";
}

// A box scrolls a text that does not fit: from its start to its end the cursor then moves
// less than the text is wide.
void ConfigDlgTest::BoxesShowTheirLongestValue()
{
    QFETCH(int, field);
    QFETCH(QString, longest);
    CConfigDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QLineEdit* edit = Edit(&dlg, field);
    edit->setText(longest);
    edit->setCursorPosition(0);
    edit->repaint();
    const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(int(longest.size()));
    edit->repaint();
    const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    QVERIFY2(end - start >= edit->fontMetrics().horizontalAdvance(longest) - 1,
             qPrintable(QString("%1 of %2")
                            .arg(end - start)
                            .arg(edit->fontMetrics().horizontalAdvance(longest))));
    QVERIFY(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().right() <=
            edit->contentsRect().right());
}

void ConfigDlgTest::ControlsStayApartAndInside()
{
    CConfigDlg dlg;
    const auto rect = [&](int id) { return dlg.GetDlgItem(id)->geometry(); };
    // Left to right along the colour and limit rows.
    const QList<QPair<int, int>> rows = {{IDC_COLOR1, IDC_PICK_COLOR1},
                                         {IDC_PICK_COLOR1, IDC_COLOR2},
                                         {IDC_COLOR2, IDC_PICK_COLOR2},
                                         {IDC_LIMIT1, IDC_LIMIT2}};
    for (const auto& [left, right] : rows)
        QVERIFY2(rect(left).right() < rect(right).left(),
                 qPrintable(QString("%1 runs into %2").arg(left).arg(right)));
    for (QWidget* child : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(dlg.rect().contains(child->geometry()), qPrintable(child->objectName()));
    // The "to" labels sit between the two boxes of their row.
    for (const QLabel* label : dlg.findChildren<QLabel*>())
        if (label->text() == "to")
        {
            const QRect box = label->geometry();
            const int first = box.top() < rect(IDC_LIMIT1).top() ? IDC_COLOR1 : IDC_LIMIT1;
            const int second = first == IDC_COLOR1 ? IDC_COLOR2 : IDC_LIMIT2;
            QVERIFY(rect(first).right() < box.left() && box.right() < rect(second).left());
        }
}

QTEST_MAIN(ConfigDlgTest)
#include "ConfigDlgTest.moc"
