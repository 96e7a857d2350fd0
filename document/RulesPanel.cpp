#include "RulesPanel.h"

#include "CommandIds.h"
#include "DialogTemplate.h"
#include "StandardIds.h"

#include <QAbstractButton>

namespace
{
constexpr int BoxSize = 8;
constexpr int Counts = 12;

SDlgItem CheckBox(int id, int x, int y, bool flat)
{
    return {id, EDlgItemKind::AutoCheck, {}, x, y, BoxSize, BoxSize, true, false, flat};
}

SDlgItem BirthBox(int count)
{
    return CheckBox(IDC_BIRTH1 + count - 1, 22, 140 + 8 * (count - 1), false);
}

SDlgItem DeathBox(int count)
{
    // The death column's rows are not quite evenly spaced.
    static constexpr int rows[Counts] = {140, 149, 157, 165, 173, 181,
                                         189, 196, 204, 212, 220, 228};
    return CheckBox(IDC_DEATH1 + count - 1, 38, rows[count - 1], false);
}

SDlgItem Frame(int y)
{
    return {SDlgItem::NoId, EDlgItemKind::BlackFrame, {}, 8, y, 40, 35, false, false};
}

SDlgTemplate LifeRulesTemplate()
{
    using K = EDlgItemKind;
    SDlgTemplate tmpl;
    tmpl.cx = 57;
    tmpl.cy = 256;

    // Box n = 9 * group + 3 * row + column; the groups are the top, middle and bottom frames.
    static constexpr int groupTop[3] = {21, 55, 90};
    for (int n = 0; n < 27; ++n)
    {
        const int group = n / 9, row = n / 3 % 3, column = n % 3;
        tmpl.items.push_back(
            CheckBox(IDC_NEIGHBOR0 + n, 12 + 12 * column, groupTop[group] + 10 * row, true));
    }
    tmpl.items.push_back(BirthBox(1));
    tmpl.items.push_back(DeathBox(1));
    for (int count = 2; count <= Counts; ++count)
        tmpl.items.push_back(BirthBox(count));

    QString countLabels;
    for (int count = 1; count <= Counts; ++count)
        countLabels += QString::number(count) + (count < Counts ? "\n" : "");
    tmpl.items.push_back({SDlgItem::NoId, K::StaticLeft, QStringLiteral("Birth/Death"), 17, 130, 40,
                          10, false, true});
    tmpl.items.push_back({SDlgItem::NoId, K::StaticLeft, countLabels, 5, 140, 8, 99, false, true});
    tmpl.items.push_back(Frame(17));
    tmpl.items.push_back(Frame(87));
    tmpl.items.push_back(Frame(52));
    tmpl.items.push_back(
        {SDlgItem::NoId, K::StaticCenter, QStringLiteral("Neighbors"), 9, 5, 35, 8, false, true});
    for (int count = 2; count <= Counts; ++count)
        tmpl.items.push_back(DeathBox(count));
    tmpl.items.push_back(
        {IDC_COMMIT, K::PushButton, QStringLiteral("Commit"), 5, 240, 45, 10, true, false});
    return tmpl;
}
} // namespace

CRulesPanel::CRulesPanel(QWidget* parent) : QWidget(parent)
{
    const SDlgTemplate tmpl = LifeRulesTemplate();
    CreateDlgItems(this, tmpl);
    m_templateSize = CDialogUnits(font()).ToPixels(tmpl.cx, tmpl.cy);
    setMinimumSize(m_templateSize);
    auto* commit = static_cast<QAbstractButton*>(FindDlgItem(this, IDC_COMMIT));
    connect(commit, &QAbstractButton::clicked, this, [this] { emit CommandSent(IDC_COMMIT); });
}
