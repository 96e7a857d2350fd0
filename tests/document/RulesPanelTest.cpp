#include "RulesPanel.h"
#include "CommandIds.h"
#include "DialogTemplate.h"
#include "RulesPanelLogic.h"
#include "RulesPanelProbes.h"
#include "StandardIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <random>

namespace
{
bool Ticked(const QWidget& panel, int id)
{
    return Box(panel, id)->isChecked();
}

// The neighbour box in frame `group`, `row` and `column`, counted from the top left.
int NeighborId(int group, int row, int column)
{
    return IDC_NEIGHBOR0 + 9 * group + 3 * row + column;
}
} // namespace

class RulesPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void BoxesStandForTheirOffsets_data();
    void BoxesStandForTheirOffsets();
    void ShowsThePresets_data();
    void ShowsThePresets();
    void PushThenPullKeepsTheRules();
    void ClearedPanelClearsOnlyWhatItShows();
    void MissingBoxesAreSkipped();
    void CommitSendsItsCommand();
    void LaysOutTheTemplate();
    void TabFollowsTemplateOrder();
};

void RulesPanelTest::BoxesStandForTheirOffsets_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("entry");
    QTest::newRow("middle frame, right of centre: (1, 0, 0)") << 1014 << 22;
    QTest::newRow("middle frame, below centre: (0, 1, 0)") << 1016 << 16;
    QTest::newRow("bottom frame, centre: (0, 0, 1)") << 1022 << 14;
    QTest::newRow("top frame, centre: (0, 0, -1)") << 1004 << 12;
    QTest::newRow("the cell itself") << 1013 << 13;
    QTest::newRow("top frame, top left: (-1, -1, -1)") << 1000 << 0;
    QTest::newRow("top frame, top right: (1, -1, -1)") << 1002 << 18;
    QTest::newRow("bottom frame, bottom left: (-1, 1, 1)") << 1024 << 8;
}

void RulesPanelTest::BoxesStandForTheirOffsets()
{
    QFETCH(int, id);
    QFETCH(int, entry);

    CRulesPanel panel;
    CSlide slide(10, 10, 10);
    slide.Preset3D(10);
    Box(panel, id)->click();
    PullRules(&panel, slide);
    for (int i = 0; i < 27; ++i)
        QCOMPARE(int(slide.m_mask[i]), i == entry ? 1 : 0);
    QCOMPARE(MaskEntryOfNeighborBox(id - IDC_NEIGHBOR0), entry);
}

void RulesPanelTest::ShowsThePresets_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::newRow("2D") << false;
    QTest::newRow("3D") << true;
}

void RulesPanelTest::ShowsThePresets()
{
    QFETCH(bool, threeD);

    CRulesPanel panel;
    CSlide slide(10, 10, 10);
    threeD ? slide.Preset3D(20) : slide.Preset2D(20);
    PushRules(slide, &panel); // the panel was never shown, as when its bar is hidden

    for (int group = 0; group < 3; ++group)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const bool centre = row == 1 && column == 1;
                const bool expected = group == 1 ? !centre : threeD && (row == 1 || column == 1);
                QVERIFY2(Ticked(panel, NeighborId(group, row, column)) == expected,
                         qPrintable(
                             QString("frame %1 row %2 column %3").arg(group).arg(row).arg(column)));
            }
    const int born = threeD ? 4 : 3;
    for (int count = 1; count <= 12; ++count)
    {
        QCOMPARE(Ticked(panel, IDC_BIRTH1 + count - 1), count == born);
        QCOMPARE(Ticked(panel, IDC_DEATH1 + count - 1), count != born && count != born - 1);
    }
}

void RulesPanelTest::PushThenPullKeepsTheRules()
{
    CSlide slide(10, 10, 10);
    std::mt19937 random(7);
    for (auto& entry : slide.m_mask)
        entry = random() % 2;
    for (int count = 0; count < 26; ++count)
    {
        slide.m_birth[count] = random() % 2;
        slide.m_death[count] = random() % 2;
    }
    const SRules before = RulesOf(slide);

    CRulesPanel panel;
    PushRules(slide, &panel);
    PullRules(&panel, slide);
    QVERIFY(RulesOf(slide) == before);
}

void RulesPanelTest::ClearedPanelClearsOnlyWhatItShows()
{
    CRulesPanel panel;
    CSlide slide(10, 10, 10);
    slide.Preset3D(10);
    PushRules(slide, &panel);
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        box->setChecked(false);
    PullRules(&panel, slide);

    for (int i = 0; i < 27; ++i)
        QCOMPARE(int(slide.m_mask[i]), 0);
    for (int count = 0; count < 26; ++count)
    {
        const bool shown = count >= 1 && count <= 12;
        QCOMPARE(int(slide.m_birth[count]), 0);
        QCOMPARE(int(slide.m_death[count]), shown ? 0 : 1); // the preset's fixed entries stay
    }

    // With nothing counted as a neighbour, every live cell has count 0 and dies.
    slide.AddCell(5, 5, 5, true);
    slide.AddCell(5, 6, 5, true);
    slide.Step();
    QCOMPARE(slide.GetCellCount(), 0u);
}

void RulesPanelTest::MissingBoxesAreSkipped()
{
    CRulesPanel panel;
    delete FindDlgItem(&panel, 1014);
    delete FindDlgItem(&panel, IDC_BIRTH1 + 4);

    CSlide slide(10, 10, 10);
    slide.Preset3D(10);
    slide.m_birth[5] = 1;
    PushRules(slide, &panel);
    QVERIFY(Ticked(panel, IDC_BIRTH1 + 3)); // the others are still set

    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        box->setChecked(false);
    PullRules(&panel, slide);
    QCOMPARE(int(slide.m_mask[22]), 1);
    QCOMPARE(int(slide.m_birth[5]), 1);
    QCOMPARE(int(slide.m_mask[16]), 0);
    QCOMPARE(int(slide.m_birth[4]), 0);
}

void RulesPanelTest::CommitSendsItsCommand()
{
    CRulesPanel panel;
    QSignalSpy sent(&panel, &CRulesPanel::CommandSent);
    Box(panel, IDC_COMMIT)->click();
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toInt(), IDC_COMMIT);
}

void RulesPanelTest::LaysOutTheTemplate()
{
    CRulesPanel panel;
    const CDialogUnits units(panel.font());
    QCOMPARE(panel.sizeHint(), units.ToPixels(57, 256));

    struct SPlace
    {
        int id, x, y, cx, cy;
    };
    const SPlace places[] = {
        {1000, 12, 21, 8, 8},
        {1014, 36, 65, 8, 8},
        {1022, 24, 100, 8, 8},
        {IDC_BIRTH1, 22, 140, 8, 8},
        {IDC_BIRTH1 + 11, 22, 228, 8, 8},
        {IDC_DEATH1 + 7, 38, 196, 8, 8},
        {IDC_DEATH1 + 11, 38, 228, 8, 8},
        {IDC_COMMIT, 5, 240, 45, 10},
    };
    // Check boxes may grow about their centre line to fit the style's mark.
    for (const SPlace& place : places)
    {
        const QRect expected = units.ToPixels(place.x, place.y, place.cx, place.cy);
        const QRect actual = FindDlgItem(&panel, place.id)->geometry();
        QCOMPARE(actual.left(), expected.left());
        QVERIFY2(qAbs(actual.center().y() - expected.center().y()) <= 1,
                 qPrintable(QString("control %1").arg(place.id)));
        QVERIFY(actual.height() >= expected.height() && actual.width() >= expected.width());
    }

    QStringList texts;
    for (const QLabel* label : panel.findChildren<QLabel*>())
        texts << label->text();
    QStringList counts;
    for (int count = 1; count <= 12; ++count)
        counts << QString::number(count);
    QVERIFY(texts.contains("Neighbors"));
    QVERIFY(texts.contains("Birth/Death"));
    QVERIFY(texts.contains(counts.join('\n')));
    QCOMPARE(Box(panel, IDC_COMMIT)->text(), QString("Commit"));
    for (int n = 0; n < 27; ++n)
        QVERIFY(Box(panel, IDC_NEIGHBOR0 + n)->text().isEmpty());
    for (int count = 1; count <= 12; ++count)
    {
        QVERIFY(Box(panel, IDC_BIRTH1 + count - 1)->text().isEmpty());
        QVERIFY(Box(panel, IDC_DEATH1 + count - 1)->text().isEmpty());
    }
}

void RulesPanelTest::TabFollowsTemplateOrder()
{
    CRulesPanel panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowActive(&panel));

    QList<int> ids;
    for (int n = 0; n < 27; ++n)
        ids << IDC_NEIGHBOR0 + n;
    ids << IDC_BIRTH1 << IDC_DEATH1;
    for (int count = 2; count <= 12; ++count)
        ids << IDC_BIRTH1 + count - 1;
    for (int count = 2; count <= 12; ++count)
        ids << IDC_DEATH1 + count - 1;
    ids << IDC_COMMIT << IDC_NEIGHBOR0;
    QList<QWidget*> expected;
    for (int id : ids)
        expected << FindDlgItem(&panel, id);

    expected.front()->setFocus();
    QList<QWidget*> visited{QApplication::focusWidget()};
    for (qsizetype i = 1; i < expected.size(); ++i)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(visited, expected);
}

QTEST_MAIN(RulesPanelTest)
#include "RulesPanelTest.moc"
