// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppFixture.h"
#include "CommandIds.h"
#include "DialogTemplate.h"
#include "DocumentHost.h"
#include "KnownRules.h"
#include "OstrelDoc.h"
#include "RulesPanel.h"
#include "RulesPanelProbes.h"
#include "SlideView.h"
#include "StandardIds.h"
#include "View.h"
#include "WinApp.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

#include <set>

namespace
{
// A view that counts what the document asks of it.
class CRecordingView : public CView, public CSlideView
{
public:
    void SetZoom(double) override { ++m_calls; }
    void OnSimStop() override { ++m_calls; }
    void OnUpdate(CView*, long, void*) override { ++m_calls; }
    int m_calls = 0;

protected:
    void OnDraw(QPainter&) override {}
};

bool Ticked(const QWidget* panel, int id)
{
    return qobject_cast<QAbstractButton*>(FindDlgItem(panel, id))->isChecked();
}

// A window with only what the document asks for: a Life Rules panel, when it has one, and
// a message pane.
struct CTestHost : public COstrelDocHost
{
    CRulesPanel* GetRulesPanel() const override { return panel; }
    void SetMessageText(const QString& text) override { message = text; }
    CRulesPanel* panel = nullptr;
    QString message = QStringLiteral("Ready");
};

// The neighbourhoods the named rules use, as mask entries (dx, dy, dz in -1..1).
enum class EMask
{
    Moore,      // all 26 around the cell
    Hexahedral, // the notation's H: the 6 faces and the 6 edges with dx + dy + dz = 0
    Preset3D,   // the 18 sharing a face or an edge
    Plane,      // the 8 around the cell in its own z plane
};

bool InMask(EMask mask, int entry)
{
    const int dx = entry / 9 - 1, dy = entry / 3 % 3 - 1, dz = entry % 3 - 1;
    const int offAxis = (dx != 0) + (dy != 0) + (dz != 0);
    switch (mask)
    {
    case EMask::Moore:
        return offAxis > 0;
    case EMask::Hexahedral:
        return offAxis == 1 || (offAxis == 2 && dx + dy + dz == 0);
    case EMask::Preset3D:
        return offAxis == 1 || offAxis == 2;
    case EMask::Plane:
        return offAxis > 0 && dz == 0;
    }
    return false;
}
} // namespace

Q_DECLARE_METATYPE(EMask)
Q_DECLARE_METATYPE(std::set<int>)

// How the document applies what the Life Rules panel shows: boxes, a typed rule, a named rule.
class RulesCommandTest : public QObject, protected CAppFixture<>
{
    Q_OBJECT

private slots:
    void init()
    {
        StartApp();
        m_host.panel = &m_panel;
        m_doc.SetHost(&m_host);
        QVERIFY(m_doc.OnNewDocument());
        m_doc.AddView(&m_view);
        m_view.m_calls = 0;
    }
    void cleanup()
    {
        m_doc.RemoveView(&m_view);
        StopApp();
    }

    void withoutHostOrPanelNothingChanges_data()
    {
        QTest::addColumn<bool>("withHost");
        QTest::newRow("no host") << false;
        QTest::newRow("host without panel") << true;
    }
    void withoutHostOrPanelNothingChanges()
    {
        QFETCH(bool, withHost);
        CTestHost host;
        COstrelDoc doc;
        if (withHost)
            doc.SetHost(&host);
        QVERIFY(doc.OnNewDocument());
        doc.m_slide.m_mask[0] = 1;
        QVERIFY(doc.OnCmdMsg(IDC_COMMIT, CCmdCode::Execute, nullptr));
        QCOMPARE(int(doc.m_slide.m_mask[0]), 1);
        QCOMPARE(host.message, QString("Ready"));
    }

    void hostsPanelIsFilledAndReadBack()
    {
        QVERIFY(Ticked(&m_panel, IDC_BIRTH1 + 3));
        // Commit reads the boxes and says so; the next step uses them, so the view is
        // neither told nor stopped.
        qobject_cast<QAbstractButton*>(FindDlgItem(&m_panel, IDC_BIRTH1))->click();
        QVERIFY(m_doc.OnCmdMsg(IDC_COMMIT, CCmdCode::Execute, nullptr));
        QCOMPARE(int(m_doc.m_slide.m_birth[1]), 1);
        QCOMPARE(m_host.message, QString("Rules have been updated!"));
        QCOMPARE(m_view.m_calls, 0);
    }

    void eachNamedRuleGivesItsTables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<EMask>("mask");
        QTest::addColumn<std::set<int>>("survive");
        QTest::addColumn<std::set<int>>("birth");
        QTest::addColumn<int>("depth"); // of the box after Commit; 0 for unchanged
        QTest::newRow("3D preset")
            << "Ostrel 3D" << EMask::Preset3D << std::set{3, 4} << std::set{4} << 100;
        QTest::newRow("2D preset")
            << "Ostrel 2D" << EMask::Plane << std::set{2, 3} << std::set{3} << 1;
        QTest::newRow("4555") << "Bays 4555" << EMask::Moore << std::set{4, 5} << std::set{5} << 0;
        QTest::newRow("5766") << "Bays 5766" << EMask::Moore << std::set{5, 6, 7} << std::set{6}
                              << 0;
        QTest::newRow("5655") << "Bays 5655" << EMask::Moore << std::set{5, 6} << std::set{5} << 0;
        QTest::newRow("6855") << "Bays 6855" << EMask::Moore << std::set{6, 7, 8} << std::set{5}
                              << 0;
        QTest::newRow("10c/10 ship")
            << "Survive 4,7" << EMask::Moore << std::set{4, 7} << std::set{5, 8} << 0;
        QTest::newRow("hexahedral")
            << "Hexahedral" << EMask::Hexahedral << std::set{3} << std::set{3} << 0;
        std::set<int> clouds;
        for (int count = 13; count <= 26; ++count)
            clouds.insert(count);
        QTest::newRow("Clouds") << "Clouds" << EMask::Moore << clouds
                                << std::set{13, 14, 17, 18, 19} << 0;
    }
    void eachNamedRuleGivesItsTables()
    {
        QFETCH(QString, name);
        QFETCH(EMask, mask);
        QFETCH(std::set<int>, survive);
        QFETCH(std::set<int>, birth);
        QFETCH(int, depth);

        CSlide& slide = m_doc.m_slide;
        slide.SetDimensions(30, 40, 50);
        slide.m_mask[13] = 1; // no named rule counts the cell itself
        m_doc.UpdateRulesPanel();
        const int index = KnownRuleNamed(name);
        QVERIFY(index >= 0);
        ChooseKnownRule(m_panel, index);
        QCOMPARE(int(slide.m_mask[13]), 1); // nothing before Commit
        m_doc.OnCommit();

        int entries = 0;
        for (int entry = 0; entry < RULE_MASK_SIZE; ++entry)
        {
            QCOMPARE(slide.m_mask[entry] != 0, InMask(mask, entry));
            entries += InMask(mask, entry);
        }
        for (int count = 0; count <= entries; ++count)
        {
            QVERIFY2((slide.m_death[count] == 0) == survive.count(count),
                     qPrintable(QString("survival on %1").arg(count)));
            if (count > 0)
                QVERIFY2((slide.m_birth[count] != 0) == birth.count(count),
                         qPrintable(QString("birth on %1").arg(count)));
        }
        int x, y, z;
        slide.GetDimensions(x, y, z);
        QCOMPARE(QList<int>({x, y, z}),
                 depth ? QList<int>({100, 100, depth}) : QList<int>({30, 40, 50}));
        // A preset does what its command does: new zoom and a new picture.
        QCOMPARE(m_view.m_calls > 0, depth != 0);
        QCOMPARE(m_host.message, QString("Rules have been updated!"));
        QVERIFY(m_panel.GetBoxRules() == GetRules(slide));
        QCOMPARE(m_panel.GetKnownRulesBox()->currentIndex(), index);
    }

    // A preset chosen and then edited is the user's own rule: it leaves the box alone.
    void editedPresetChangesOnlyTheRules()
    {
        m_doc.m_slide.SetDimensions(30, 40, 50);
        ChooseKnownRule(m_panel, KnownRuleNamed("Ostrel 2D"));
        qobject_cast<QAbstractButton*>(FindDlgItem(&m_panel, IDC_BIRTH0 + 6))->click();
        m_doc.OnCommit();
        int x, y, z;
        m_doc.m_slide.GetDimensions(x, y, z);
        QCOMPARE(z, 50);
        QCOMPARE(int(m_doc.m_slide.m_birth[6]), 1);
        QCOMPARE(int(m_doc.m_slide.m_birth[3]), 1);
        QCOMPARE(m_view.m_calls, 0);
    }

    void typedRuleIsAppliedAndShown()
    {
        QLineEdit* field = m_panel.GetRuleField();
        field->selectAll();
        QTest::keyClicks(field, " b3/s23 "); // any accepted spelling
        m_doc.OnCommit();
        CRules expected;
        CRuleError error;
        QVERIFY(ParseRule("B3/S23", expected, error));
        QVERIFY(GetRules(m_doc.m_slide) == expected);
        QCOMPARE(m_host.message, QString("Rules have been updated!"));
        // The boxes show the rule now, and the field its canonical text.
        QVERIFY(m_panel.GetBoxRules() == expected);
        QCOMPARE(field->text(), QString::fromStdString(FormatRule(expected)));
        QCOMPARE(m_view.m_calls, 0);
    }

    void refusedTextChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("words") << "hello" << 1;
        QTest::newRow("no birth part") << "3D5..7" << 7;
        QTest::newRow("count too high") << "3D30/3" << 3;
        QTest::newRow("range backwards") << "3D7..5/6" << 6;
        QTest::newRow("unknown neighbourhood") << "3D5..7/6Q" << 9;
    }
    void refusedTextChangesNothing()
    {
        QFETCH(QString, text);
        QFETCH(int, column);

        // A box edit waits in the panel too: nothing at all is applied.
        qobject_cast<QAbstractButton*>(FindDlgItem(&m_panel, IDC_NEIGHBOR13))->click();
        const SRules before = RulesOf(m_doc.m_slide);
        QLineEdit* field = m_panel.GetRuleField();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        m_doc.OnCommit();
        QVERIFY(RulesOf(m_doc.m_slide) == before);
        QVERIFY(m_panel.HasRuleError());
        QVERIFY2(
            m_host.message.startsWith(QString("Rule not understood at column %1: ").arg(column)),
            qPrintable(m_host.message));
        QCOMPARE(field->toolTip(), m_host.message);
        QCOMPARE(field->text(), text); // kept for the user to mend
    }

private:
    CRulesPanel m_panel;
    CTestHost m_host;
    COstrelDoc m_doc;
    CRecordingView m_view;
};

QTEST_MAIN(RulesCommandTest)
#include "RulesCommandTest.moc"
