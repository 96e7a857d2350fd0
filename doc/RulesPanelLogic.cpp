#include "doc/RulesPanelLogic.h"

#include "app/Resource.h"
#include "framework/DialogTemplate.h"

#include <QAbstractButton>

namespace
{
constexpr int NeighborBoxes = 27;
constexpr int Counts = 12;

QAbstractButton* Box(const QWidget* panel, int id)
{
    return qobject_cast<QAbstractButton*>(FindDlgItem(panel, id));
}

void Push(QWidget* panel, int id, std::uint8_t entry)
{
    if (QAbstractButton* box = Box(panel, id))
        box->setChecked(entry != 0);
}

void Pull(const QWidget* panel, int id, std::uint8_t& entry)
{
    if (const QAbstractButton* box = Box(panel, id))
        entry = box->isChecked() ? 1 : 0;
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
    for (int n = 0; n < NeighborBoxes; ++n)
        Push(panel, IDC_NEIGHBOR0 + n, slide.m_mask[MaskEntryOfNeighborBox(n)]);
    for (int count = 1; count <= Counts; ++count)
    {
        Push(panel, IDC_BIRTH1 + count - 1, slide.m_birth[count]);
        Push(panel, IDC_DEATH1 + count - 1, slide.m_death[count]);
    }
}

void PullRules(const QWidget* panel, CSlide& slide)
{
    if (panel == nullptr)
        return;
    for (int n = 0; n < NeighborBoxes; ++n)
        Pull(panel, IDC_NEIGHBOR0 + n, slide.m_mask[MaskEntryOfNeighborBox(n)]);
    for (int count = 1; count <= Counts; ++count)
    {
        Pull(panel, IDC_BIRTH1 + count - 1, slide.m_birth[count]);
        Pull(panel, IDC_DEATH1 + count - 1, slide.m_death[count]);
    }
}
