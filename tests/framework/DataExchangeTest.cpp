// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DataExchange.h"
#include "Dialog.h"
#include "WhenModal.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <new>

namespace
{
// IdInsideGroup lies between the first two radio buttons of its group, and its item in the
// template is an edit box. A scan of the group therefore has to step over a control that is not a
// radio button.
enum
{
    IdSigned = 10,
    IdUnsigned = 11,
    IdRanged = 12,
    IdRadio0 = 20,
    IdInsideGroup = 21,
    IdRadio1 = 22,
    IdRadio2 = 23,
    IdOtherRadio = 30,
};

// Answers the next message box with OK and keeps its text.
void AnswerMessage(QString* text)
{
    // Must be armed before the call that opens the box, because that call does not return until
    // the box is closed. The handler writes through the pointer when the box appears, so the
    // string has to be alive until then.
    WhenModal<QMessageBox>(
        [text](QMessageBox* box)
        {
            *text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
}

SDlgTemplate FixtureTemplate()
{
    using K = EDlgItemKind;
    SDlgTemplate tmpl;
    tmpl.caption = QStringLiteral("Fixture");
    tmpl.cx = 200;
    tmpl.cy = 120;
    // Each row gives id, kind, text, x, y, width, height and two flags: tab stop, then start of a
    // group. Row order matters, since it sets the Tab order and the index of a radio button in its
    // group. The group of IdRadio0 runs until the label, whose second flag is true again.
    tmpl.items = {
        {CDialog::ResultOk, K::DefPushButton, "OK", 140, 5, 50, 14, true, true},
        {CDialog::ResultCancel, K::PushButton, "Cancel", 140, 22, 50, 14, true, true},
        {IdSigned, K::Edit, {}, 10, 10, 40, 14, true, true},
        {IdUnsigned, K::Edit, {}, 10, 26, 40, 14, true, true},
        {IdRanged, K::Edit, {}, 10, 42, 40, 14, true, true},
        {SDlgItem::NoId, K::GroupBox, "Around", 5, 2, 60, 60, false, true},
        {IdRadio0, K::AutoRadio, "zero", 10, 64, 40, 10, false, true},
        {IdInsideGroup, K::Edit, {}, 60, 64, 40, 14, true, false},
        {IdRadio1, K::AutoRadio, "one", 10, 76, 40, 10, false, false},
        {IdRadio2, K::AutoRadio, "two", 10, 88, 40, 10, false, false},
        {SDlgItem::NoId, K::StaticLeft, "a label longer than its box", 110, 64, 30, 8, false, true},
        {IdOtherRadio, K::AutoRadio, "other", 110, 76, 40, 10, false, true},
    };
    return tmpl;
}

// Dialog under test, with fields, controls and the OK step open to the tests. Tests change a
// control or a field, then move the data with UpdateData or by closing the dialog.
class CFixtureDlg : public CDialog
{
public:
    CFixtureDlg() : CDialog(FixtureTemplate()) {}

    std::int32_t m_nSigned = 0;
    std::uint32_t m_nUnsigned = 0;
    // Starts inside the range 1 to 5000, so a test that leaves this control alone can still
    // confirm with OK.
    std::int32_t m_nRanged = 1;
    int m_nRadio = -1;

    // Gives null when the id is unknown or belongs to another kind of control. Callers use the
    // result unchecked, so they must pass the id of an edit box.
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(GetDlgItem(id)); }
    QRadioButton* Radio(int id) const { return qobject_cast<QRadioButton*>(GetDlgItem(id)); }

    // Run by OK before the exchange when set.
    std::function<void()> m_beforeOk;

protected:
    // The hook runs first, so an exception from it leaves before the base class reads a control or
    // closes the dialog.
    void OnOK() override
    {
        if (m_beforeOk)
            m_beforeOk();
        CDialog::OnOK();
    }

    // One list serves both directions: UpdateData(false) fills the controls from the fields,
    // UpdateData(true) reads them back. The order is part of what is tested, as a failing entry
    // ends the pass and leaves the later fields as they were.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IdSigned, m_nSigned);
        DDX_Text(pDX, IdUnsigned, m_nUnsigned);
        DDX_Text(pDX, IdRanged, m_nRanged);
        // Takes no control id, yet a failure has to put the focus on IdRanged. It must therefore
        // stay directly behind the DDX_Text call for that control, which has also just stored the
        // value to be checked.
        DDV_MinMaxInt(pDX, m_nRanged, 1, 5000);
        // Takes the id of the first button in the group. The field holds a position among the
        // radio buttons, not an id: IdRadio1 is 1 although an edit box comes before it, and -1
        // means that none is checked.
        DDX_Radio(pDX, IdRadio0, m_nRadio);
    }
};
} // namespace

// Tests text conversion, the exchange between fields and controls, and the dialog's keys and
// layout. Slots ending in _data supply rows to the slot of the same name. Tests that call DoModal
// arm their handler beforehand, because the handler has to run inside the modal loop and end it.
class DataExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void ConvertsText_data();
    void ConvertsText();
    void WritesDecimalTowardsControls();
    void RangeIsCheckedRightAfterItsField_data();
    void RangeIsCheckedRightAfterItsField();
    void RadioGroupSkipsOtherControls();
    void FirstFailingFieldStopsTheExchange();
    void OkStaysOpenUntilFieldsPass();
    void CancelReadsNothing();
    void FailingButtonHandlerIsReportedAndTheDialogStays();
    void EnterConfirmsAndEscapeCancels();
    void TabVisitsOnlyTabStopsInTemplateOrder();
    void PlacesControlsInDialogUnits();
};

void DataExchangeTest::ConvertsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isUnsigned");
    QTest::addColumn<bool>("ok");
    // Wide enough for both 32-bit ranges, so signed and unsigned rows share one column. The rows
    // use LL literals because QTest expects the streamed type to match the column. Where ok is
    // false the value is a filler that ConvertsText does not compare.
    QTest::addColumn<qint64>("value");

    QTest::newRow("zero") << "0" << false << true << 0LL;
    QTest::newRow("spaces around") << "  42 " << false << true << 42LL;
    QTest::newRow("plus sign") << "+7" << false << true << 7LL;
    QTest::newRow("minus sign") << "-7" << false << true << -7LL;
    QTest::newRow("leading zeros") << "007" << false << true << 7LL;
    QTest::newRow("int max") << "2147483647" << false << true << 2147483647LL;
    QTest::newRow("int min") << "-2147483648" << false << true << -2147483648LL;
    QTest::newRow("above int max") << "2147483648" << false << false << 0LL;
    QTest::newRow("below int min") << "-2147483649" << false << false << 0LL;
    QTest::newRow("empty") << "" << false << false << 0LL;
    QTest::newRow("only spaces") << "   " << false << false << 0LL;
    QTest::newRow("only a sign") << "-" << false << false << 0LL;
    QTest::newRow("trailing text") << "12abc" << false << false << 0LL;
    QTest::newRow("space inside") << "1 2" << false << false << 0LL;
    QTest::newRow("space after sign") << "- 5" << false << false << 0LL;
    QTest::newRow("hexadecimal") << "0x10" << false << false << 0LL;
    QTest::newRow("tab and newline around") << "\t42\n" << false << true << 42LL;
    QTest::newRow("group separator") << "1,000" << false << false << 0LL;
    QTest::newRow("exponent") << "1e3" << false << false << 0LL;
    QTest::newRow("fraction") << "2.0" << false << false << 0LL;
    // QChar::isDigit accepts these characters too, so a parser relying on it would take them. This
    // row and the next demand that ASCII digits alone count.
    QTest::newRow("digits of another script")
        << QString::fromUtf8("\u0664\u0662") << false << false << 0LL;
    QTest::newRow("full-width digits") << QString::fromUtf8("\uff15") << false << false << 0LL;
    QTest::newRow("word") << "abc" << false << false << 0LL;
    QTest::newRow("unsigned max") << "4294967295" << true << true << 4294967295LL;
    QTest::newRow("unsigned colour") << " 13438215 " << true << true << 13438215LL;
    QTest::newRow("unsigned plus") << "+3" << true << true << 3LL;
    QTest::newRow("unsigned above max") << "4294967296" << true << false << 0LL;
    QTest::newRow("unsigned minus") << "-1" << true << false << 0LL;
    // Zero would fit the type, so this row shows that the minus sign itself is refused, not just a
    // negative result.
    QTest::newRow("unsigned minus zero") << "-0" << true << false << 0LL;
    // Too large even for 64 bits, which catches a parser that lets its running total wrap before
    // comparing it with the limit.
    QTest::newRow("unsigned many digits") << "99999999999999999999999" << true << false << 0LL;
    QTest::newRow("unsigned trailing text") << "12abc" << true << false << 0LL;
    QTest::newRow("unsigned empty") << "" << true << false << 0LL;
}

void DataExchangeTest::ConvertsText()
{
    QFETCH(QString, text);
    QFETCH(bool, isUnsigned);
    QFETCH(bool, ok);
    QFETCH(qint64, value);

    if (isUnsigned)
    {
        // No row expects 99, so finding it afterwards proves that a failed conversion left the
        // target untouched.
        std::uint32_t parsed = 99;
        QCOMPARE(ParseUnsigned32(text, parsed), ok);
        QCOMPARE(qint64(parsed), ok ? value : 99);
    }
    else
    {
        std::int32_t parsed = 99;
        QCOMPARE(ParseSigned32(text, parsed), ok);
        QCOMPARE(qint64(parsed), ok ? value : 99);
    }
}

void DataExchangeTest::WritesDecimalTowardsControls()
{
    CFixtureDlg dlg;
    dlg.m_nSigned = -5;
    dlg.m_nUnsigned = 4294967295u;
    dlg.m_nRanged = 9999; // out of range: towards the controls nothing is validated
    // No message box is armed here, so the call has to succeed without opening one, even with 9999
    // in the ranged field.
    QVERIFY(dlg.UpdateData(false));
    QCOMPARE(dlg.Edit(IdSigned)->text(), QString("-5"));
    QCOMPARE(dlg.Edit(IdUnsigned)->text(), QString("4294967295"));
    QCOMPARE(dlg.Edit(IdRanged)->text(), QString("9999"));
}

void DataExchangeTest::RangeIsCheckedRightAfterItsField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("5000") << "5000" << true;
    QTest::newRow("5001") << "5001" << false;
    // Converts without trouble as a signed number, so the range check has to be what refuses it.
    QTest::newRow("negative") << "-1" << false;
}

void DataExchangeTest::RangeIsCheckedRightAfterItsField()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);

    CFixtureDlg dlg;
    // Fills the other edit boxes with valid text first. Empty text does not convert, so without
    // this the exchange would stop at IdSigned before reaching the range check.
    dlg.UpdateData(false);
    dlg.Edit(IdRanged)->setText(text);
    QString message;
    if (!ok)
        AnswerMessage(&message);
    QCOMPARE(dlg.UpdateData(true), ok);
    if (ok)
    {
        QCOMPARE(dlg.m_nRanged, text.toInt());
    }
    else
    {
        QCOMPARE(message, QString("Please enter an integer between 1 and 5000."));
        // Asks the dialog rather than QApplication, because the dialog is not shown and has no
        // active window. QWidget::focusWidget still reports the child that was last given the
        // focus.
        QCOMPARE(dlg.focusWidget(), dlg.Edit(IdRanged));
    }
}

void DataExchangeTest::RadioGroupSkipsOtherControls()
{
    CFixtureDlg dlg;
    dlg.Radio(IdOtherRadio)->setChecked(true);

    // Index 2 is the third radio button; the edit box between them is passed over.
    dlg.m_nRadio = 2;
    QVERIFY(dlg.UpdateData(false));
    QVERIFY(!dlg.Radio(IdRadio0)->isChecked());
    QVERIFY(!dlg.Radio(IdRadio1)->isChecked());
    QVERIFY(dlg.Radio(IdRadio2)->isChecked());
    QVERIFY(dlg.Radio(IdOtherRadio)->isChecked()); // another group is left alone

    dlg.Radio(IdRadio1)->click();
    QVERIFY(!dlg.Radio(IdRadio2)->isChecked());
    QVERIFY(dlg.Radio(IdOtherRadio)->isChecked());
    QVERIFY(dlg.UpdateData(true));
    QCOMPARE(dlg.m_nRadio, 1);

    // The group has indexes 0 to 2, so -1, 3 and 9 all select nothing and must clear whatever was
    // checked.
    for (int none : {-1, 3, 9})
    {
        dlg.m_nRadio = none;
        QVERIFY(dlg.UpdateData(false));
        for (int id : {IdRadio0, IdRadio1, IdRadio2})
            QVERIFY(!dlg.Radio(id)->isChecked());
        // Replaces the old value so that the -1 below must come from reading the controls, not
        // from what the field already held.
        dlg.m_nRadio = 0;
        QVERIFY(dlg.UpdateData(true));
        QCOMPARE(dlg.m_nRadio, -1);
    }
}

void DataExchangeTest::FirstFailingFieldStopsTheExchange()
{
    CFixtureDlg dlg;
    dlg.show();
    // QApplication::focusWidget is null unless one of the application's windows is active, so the
    // focus checks below need this wait.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    dlg.m_nRanged = 7;
    dlg.m_nRadio = 0;
    dlg.UpdateData(false);
    dlg.Edit(IdSigned)->setText("5");
    dlg.Edit(IdUnsigned)->setText("-1");
    // Also invalid, being below 1, but it comes after IdUnsigned. A message about the range would
    // show that the exchange had carried on past the first failure.
    dlg.Edit(IdRanged)->setText("0");
    dlg.Radio(IdRadio2)->setChecked(true);

    QString message;
    AnswerMessage(&message);
    QVERIFY(!dlg.UpdateData(true));
    QCOMPARE(message, QString("Please enter a positive integer."));
    QCOMPARE(dlg.m_nSigned, 5);    // before the failing field: taken
    QCOMPARE(dlg.m_nUnsigned, 0u); // the failing field: kept
    QCOMPARE(dlg.m_nRanged, 7);    // after it: not reached
    QCOMPARE(dlg.m_nRadio, 0);
    QTRY_COMPARE(QApplication::focusWidget(), dlg.Edit(IdUnsigned));
    // The whole rejected text is selected, so typing replaces it.
    QCOMPARE(dlg.Edit(IdUnsigned)->selectedText(), QString("-1"));

    dlg.Edit(IdUnsigned)->setText("abc");
    AnswerMessage(&message);
    QVERIFY(!dlg.UpdateData(true));
    QCOMPARE(message, QString("Please enter a positive integer."));
    dlg.Edit(IdUnsigned)->setText("1");
    dlg.Edit(IdSigned)->setText("12abc");
    // One call answers one box, so it is armed again before each exchange that is expected to
    // fail.
    AnswerMessage(&message);
    QVERIFY(!dlg.UpdateData(true));
    QCOMPARE(message, QString("Please enter an integer."));
    QTRY_COMPARE(QApplication::focusWidget(), dlg.Edit(IdSigned));
}

void DataExchangeTest::OkStaysOpenUntilFieldsPass()
{
    CFixtureDlg dlg;
    bool stayedOpen = false;
    QString message;
    WhenModal<CFixtureDlg>(
        [&](CFixtureDlg* modal)
        {
            modal->Edit(IdRanged)->setText("5001");
            AnswerMessage(&message);
            // click() runs the handler before returning, and the message box is opened and
            // answered within it. Visibility can therefore be read on the next line.
            static_cast<QPushButton*>(modal->GetDlgItem(CDialog::ResultOk))->click();
            stayedOpen = modal->isVisible();
            modal->Edit(IdRanged)->setText("5000");
            static_cast<QPushButton*>(modal->GetDlgItem(CDialog::ResultOk))->click();
        });
    QCOMPARE(dlg.DoModal(), CDialog::ResultOk);
    QVERIFY(stayedOpen);
    QCOMPARE(message, QString("Please enter an integer between 1 and 5000."));
    QCOMPARE(dlg.m_nRanged, 5000);
}

void DataExchangeTest::CancelReadsNothing()
{
    CFixtureDlg dlg;
    dlg.m_nSigned = 3;
    WhenModal<CFixtureDlg>(
        [](CFixtureDlg* modal)
        {
            modal->Edit(IdSigned)->setText("44");
            // Would fail conversion if Cancel read the controls. No answer is armed for a message
            // box, so the dialog has to close without validating.
            modal->Edit(IdRanged)->setText("not a number");
            static_cast<QPushButton*>(modal->GetDlgItem(CDialog::ResultCancel))->click();
        });
    QCOMPARE(dlg.DoModal(), CDialog::ResultCancel);
    QCOMPARE(dlg.m_nSigned, 3);
}

void DataExchangeTest::FailingButtonHandlerIsReportedAndTheDialogStays()
{
    CFixtureDlg dlg;
    // Thrown from OnOK, inside a button click. The dialog has to turn it into a message before it
    // reaches Qt's event loop, which does not support exceptions passing through it.
    dlg.m_beforeOk = [] { throw std::bad_alloc(); };
    QString message;
    bool stillOpen = false;
    WhenModal<CFixtureDlg>(
        [&](CFixtureDlg* modal)
        {
            AnswerMessage(&message);
            static_cast<QPushButton*>(modal->GetDlgItem(CDialog::ResultOk))->click();
            stillOpen = modal->isVisible();
            // Ends the modal loop. The hook is called from OnOK alone, so Cancel does not throw
            // again.
            static_cast<QPushButton*>(modal->GetDlgItem(CDialog::ResultCancel))->click();
        });
    QCOMPARE(dlg.DoModal(), CDialog::ResultCancel);
    QCOMPARE(message, QString("Not enough memory to carry out the command."));
    QVERIFY(stillOpen);
}

void DataExchangeTest::EnterConfirmsAndEscapeCancels()
{
    for (const auto key : {Qt::Key_Return, Qt::Key_Escape})
    {
        // A new dialog for each key, so m_nSigned starts at 0 and still being 0 after Escape shows
        // that the typed 8 was dropped.
        CFixtureDlg dlg;
        WhenModal<CFixtureDlg>(
            [key](CFixtureDlg* modal)
            {
                modal->Edit(IdSigned)->setFocus();
                modal->Edit(IdSigned)->setText("8");
                QTest::keyClick(modal->Edit(IdSigned), key);
            });
        const bool confirm = key == Qt::Key_Return;
        QCOMPARE(dlg.DoModal(), confirm ? CDialog::ResultOk : CDialog::ResultCancel);
        QCOMPARE(dlg.m_nSigned, confirm ? 8 : 0);
    }
}

void DataExchangeTest::TabVisitsOnlyTabStopsInTemplateOrder()
{
    CFixtureDlg dlg;
    QList<QWidget*> visited;
    WhenModal<CFixtureDlg>(
        [&visited](CFixtureDlg* modal)
        {
            visited << QApplication::focusWidget();
            // There are six tab stops, so six presses from OK come back to OK and give seven
            // entries. The radio buttons, group box and label have no tab stop flag and must not
            // appear.
            for (int i = 0; i < 6; ++i)
            {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget();
            }
            modal->reject();
        });
    dlg.DoModal();
    const QList<QWidget*> expected = {
        dlg.GetDlgItem(CDialog::ResultOk), dlg.GetDlgItem(CDialog::ResultCancel),
        dlg.GetDlgItem(IdSigned),          dlg.GetDlgItem(IdUnsigned),
        dlg.GetDlgItem(IdRanged),          dlg.GetDlgItem(IdInsideGroup),
        dlg.GetDlgItem(CDialog::ResultOk)};
    QCOMPARE(visited, expected);
}

void DataExchangeTest::PlacesControlsInDialogUnits()
{
    CFixtureDlg dlg;
    const CDialogUnits units(dlg.font());
    QCOMPARE(dlg.font().pointSize(), 8);
    QVERIFY(units.BaseX() > 0 && units.BaseY() > 0);
    QCOMPARE(units.ToPixelsX(4), units.BaseX());
    QCOMPARE(units.ToPixelsY(8), units.BaseY());
    // With a base of 7 pixels, 2 units are 3.5 pixels and become 4: (7 + 1) / 2. With a base of 6
    // the result is exactly 3, as (6 + 1) / 2 drops the remainder.
    QCOMPARE(units.ToPixelsX(2), (units.BaseX() + 1) / 2); // halves round up
    QCOMPARE(dlg.size(), units.ToPixels(200, 120));
    QCOMPARE(dlg.GetDlgItem(IdUnsigned)->geometry(), units.ToPixels(10, 26, 40, 14));
    QCOMPARE(dlg.GetDlgItem(12345), nullptr);

    // A one-line label wider than its box grows to the right instead of wrapping.
    const QLabel* label = dlg.findChild<QLabel*>();
    QVERIFY(!label->wordWrap());
    QCOMPARE(label->x(), units.ToPixelsX(110));
    QVERIFY(label->width() > units.ToPixelsX(30));
    QCOMPARE(label->width(), label->sizeHint().width());
    // The group box and the label share NoId, so it must not find either of them.
    QCOMPARE(dlg.GetDlgItem(SDlgItem::NoId), nullptr);

    // The group box comes after the edit boxes it surrounds, yet a click reaches them.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QWidget* edit = dlg.GetDlgItem(IdRanged);
    // Sent to the window rather than to the edit box, so Qt itself has to find the widget under
    // the point. The edit box lies inside the group box, and a group box stacked above it would
    // take the click.
    QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {}, edit->geometry().center());
    QCOMPARE(QApplication::focusWidget(), edit);
}

QTEST_MAIN(DataExchangeTest)
#include "DataExchangeTest.moc"
