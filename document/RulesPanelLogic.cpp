#include "RulesPanelLogic.h"

#include "CommandIds.h"
#include "DialogTemplate.h"
#include "StandardIds.h"

#include <QAbstractButton>

namespace
{
constexpr int NeighborBoxes = 27;
constexpr int Counts = 12;

QAbstractButton* Box(const QWidget* panel, int id)
{
    return qobject_cast<QAbstractButton*>(FindDlgItem(panel, id));
}

// Calls `visit` with each box id and the rule entry it stands for, so that both directions
// pair them alike; `TSlide` is CSlide or const CSlide. A box the panel lacks is skipped.
template <typename TSlide, typename TVisit>
void ForEachRuleBox(TSlide& slide, TVisit visit)
{
    for (int n = 0; n < NeighborBoxes; ++n)
        visit(IDC_NEIGHBOR0 + n, slide.m_mask[MaskEntryOfNeighborBox(n)]);
    for (int count = 1; count <= Counts; ++count)
    {
        visit(IDC_BIRTH1 + count - 1, slide.m_birth[count]);
        visit(IDC_DEATH1 + count - 1, slide.m_death[count]);
    }
}
} // namespace

int MaskEntryOfNeighborBox(int n)
{
    const int group = n / 9, row = n / 3 % 3, column = n % 3;
    return 9 * column + 3 * row + group;
}

void PushRules(const CSlide& slide, QWidget* panel)
{
    if (panel == nullptr)
        return;
    ForEachRuleBox(slide,
                   [panel](int id, std::uint8_t entry)
                   {
                       if (QAbstractButton* box = Box(panel, id))
                           box->setChecked(entry != 0);
                   });
}

void PullRules(const QWidget* panel, CSlide& slide)
{
    if (panel == nullptr)
        return;
    ForEachRuleBox(slide,
                   [panel](int id, std::uint8_t& entry)
                   {
                       if (const QAbstractButton* box = Box(panel, id))
                           entry = box->isChecked() ? 1 : 0;
                   });
}
