// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RulesPanel.h"

#include "CommandIds.h"
#include "DialogTemplate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <string>

namespace
{
// Builds the rules panel from a template in dialog units and keeps its boxes, text field and
// drop-down in step. A rule set enters through SetRules, which stores it as m_base, ticks the
// boxes, sizes the table and writes the text. A box edit flows from the boxes to the text; typed
// text stays in the field, flagged by m_typed, until GetCommitRules parses it. m_settingBoxes
// keeps the panel's own ticks from counting as edits. LayOut places the controls from stored
// rectangles, moved by the extra rows and the scroll position.
constexpr int BoxSize = 8;
constexpr int RowUnits = 8; // one row of the birth and death table
constexpr int FirstRowY = 140;
constexpr int FixedDeathRows = 12; // the death column's first rows are not quite evenly spaced
constexpr int PanelWidth = 90;
constexpr int FieldWidth = PanelWidth - 10;
// The template stacks what follows the table without overlap: field 240 to 252, drop-down 255 to
// 269, Commit 272 to 282, inside a height of 286.
constexpr int FieldY = 240;
constexpr int KnownRulesY = 255;
constexpr int KnownRulesHeight = 14;
constexpr int CommitY = 272;
constexpr int PanelHeight = 286; // with the table at its fewest rows

SDlgItem CheckBox(int id, int x, int y, bool flat)
{
    return {id, EDlgItemKind::AutoCheck, {}, x, y, BoxSize, BoxSize, true, false, flat};
}

// Counts start at 1, so count 1 gives 140 and count 12 gives 228.
int RowY(int count)
{
    return FirstRowY + RowUnits * (count - 1);
}

SDlgItem BirthBox(int count)
{
    return CheckBox(IDC_BIRTH0 + count, 22, RowY(count), false);
}

// Up to count 12 the row comes from the array, at index count - 1; from 13 on it follows RowY like
// the birth box, 140 + 8 * 12 = 236.
SDlgItem DeathBox(int count)
{
    static constexpr int rows[FixedDeathRows] = {140, 149, 157, 165, 173, 181,
                                                 189, 196, 204, 212, 220, 228};
    return CheckBox(IDC_DEATH0 + count, 38, count <= FixedDeathRows ? rows[count - 1] : RowY(count),
                    false);
}

SDlgItem Frame(int y)
{
    return {SDlgItem::NoId, EDlgItemKind::BlackFrame, {}, 8, y, 40, 35, false, false};
}

QString CountLabels(int rows)
{
    QStringList counts;
    for (int count = 1; count <= rows; ++count)
        counts << QString::number(count);
    return counts.join('\n');
}

// Grows with the lines of CountLabels: 12 rows give 99 units. LayOut uses it again when the table
// has grown.
int CountLabelsHeight(int rows)
{
    return RowUnits * rows + 3;
}

struct SPanelTemplate
{
    SDlgTemplate tmpl;
    std::size_t countLabels = 0; // index of the count labels among the items
};

SPanelTemplate LifeRulesTemplate()
{
    using K = EDlgItemKind;
    SPanelTemplate panel;
    SDlgTemplate& tmpl = panel.tmpl;
    tmpl.cx = PanelWidth;
    tmpl.cy = PanelHeight;

    // Box n = 9 * group + 3 * row + column; the groups are the top, middle and bottom frames.
    static constexpr int groupTop[3] = {21, 55, 90};
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
    {
        // Box 14 falls in group 1, row 1, column 2, so it sits at x = 12 + 24 = 36 and y = 55 + 10
        // = 65.
        const int group = n / 9, row = n / 3 % 3, column = n % 3;
        tmpl.items.push_back(
            CheckBox(IDC_NEIGHBOR0 + n, 12 + 12 * column, groupTop[group] + 10 * row, true));
    }
    tmpl.items.push_back(BirthBox(1));
    tmpl.items.push_back(DeathBox(1));
    for (int count = 2; count <= RULE_PANEL_MIN_ROWS; ++count)
        tmpl.items.push_back(BirthBox(count));

    tmpl.items.push_back({SDlgItem::NoId, K::StaticLeft, CRulesPanel::tr("Birth/Death"), 17, 130,
                          40, 10, false, true});
    // Taken just before the label is added, so it is the label's own index; an item pushed between
    // the two would make the constructor cast the wrong widget to QLabel.
    panel.countLabels = tmpl.items.size();
    tmpl.items.push_back({SDlgItem::NoId, K::StaticLeft, CountLabels(RULE_PANEL_MIN_ROWS), 5,
                          FirstRowY, 8, CountLabelsHeight(RULE_PANEL_MIN_ROWS), false, true});
    tmpl.items.push_back(Frame(17));
    tmpl.items.push_back(Frame(87));
    tmpl.items.push_back(Frame(52));
    tmpl.items.push_back(
        {SDlgItem::NoId, K::StaticCenter, CRulesPanel::tr("Neighbors"), 9, 5, 35, 8, false, true});
    for (int count = 2; count <= RULE_PANEL_MIN_ROWS; ++count)
        tmpl.items.push_back(DeathBox(count));
    // The rows for the higher counts, shown as the mask grows, in row order.
    for (int count = RULE_PANEL_MIN_ROWS + 1; count <= RULE_PANEL_MAX_ROWS; ++count)
    {
        tmpl.items.push_back(BirthBox(count));
        tmpl.items.push_back(DeathBox(count));
    }
    tmpl.items.push_back({IDC_RULE_TEXT, K::Edit, {}, 5, FieldY, FieldWidth, 12, true, true});
    tmpl.items.push_back(
        {IDC_COMMIT, K::PushButton, CRulesPanel::tr("Commit"), 5, CommitY, 45, 10, true, false});
    return panel;
}

// The character of `text` at the UTF-8 byte offset `position`, clamped to the text's end: the
// notation counts bytes, the user sees characters.
QAbstractButton* Box(const QWidget* panel, int id)
{
    return qobject_cast<QAbstractButton*>(FindDlgItem(panel, id));
}

// Calls `visit` with each box id and the rule entry it stands for, the counts up to `rows`,
// so that both directions pair them alike; `TRules` is CRules or const CRules.
template <typename TRules, typename TVisit>
void ForEachRuleBox(TRules& rules, int rows, TVisit visit)
{
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        visit(IDC_NEIGHBOR0 + n, rules.mask[maskEntryOfNeighborBox(n)]);
    // With rows at 0 this loop does not run and the mask alone is visited, which RowsNeeded relies
    // on. The cap keeps the ids within the boxes the template makes.
    for (int count = 1; count <= std::min(rows, RULE_PANEL_MAX_ROWS); ++count)
    {
        visit(IDC_BIRTH0 + count, rules.birth[count]);
        visit(IDC_DEATH0 + count, rules.death[count]);
    }
}
// setChecked emits toggled when the state changes, so SetRules holds m_settingBoxes around this
// call. Any nonzero entry shows as a tick.
void ShowBoxes(const CRules& rules, QWidget* panel)
{
    if (panel == nullptr)
        return;
    ForEachRuleBox(rules, RULE_PANEL_MAX_ROWS,
                   [panel](int id, std::uint8_t entry)
                   {
                       if (QAbstractButton* box = Box(panel, id))
                           box->setChecked(entry != 0);
                   });
}

// Entries with a box become 0 or 1; the others stay as the caller passed them in.
void ReadBoxes(const QWidget* panel, int rows, CRules& rules)
{
    if (panel == nullptr)
        return;
    ForEachRuleBox(rules, rows,
                   [panel](int id, std::uint8_t& entry)
                   {
                       if (const QAbstractButton* box = Box(panel, id))
                           entry = box->isChecked() ? 1 : 0;
                   });
}

int CharacterIndex(const QString& text, std::size_t position)
{
    const std::string bytes = text.toStdString();
    // The size is in UTF-16 units, as the field's cursor position is: in "é3" byte offset 2 gives
    // index 1, since é takes two bytes. An offset past the end gives the text's length.
    return static_cast<int>(
        QString::fromStdString(bytes.substr(0, std::min(position, bytes.size()))).size());
}
} // namespace

CRulesPanel::CRulesPanel(QWidget* parent) : QWidget(parent)
{
    const SPanelTemplate panel = LifeRulesTemplate();
    const std::vector<QWidget*> items = CreateDlgItems(this, panel.tmpl);
    const CDialogUnits units(font());
    m_templateSize = units.ToPixels(panel.tmpl.cx, panel.tmpl.cy);
    m_countLabels = static_cast<QLabel*>(items[panel.countLabels]);
    m_ruleField = static_cast<QLineEdit*>(FindDlgItem(this, IDC_RULE_TEXT));
    auto* commit = static_cast<QAbstractButton*>(FindDlgItem(this, IDC_COMMIT));
    for (QWidget* item : items)
    {
        // LayOut works from this unscrolled rectangle; the field and Commit are marked to move
        // down when the table grows.
        m_placed.push_back({item, item->geometry(), item == m_ruleField || item == commit});
        if (auto* box = qobject_cast<QCheckBox*>(item))
            connect(box, &QAbstractButton::toggled, this, [this] { OnBoxToggled(); });
    }

    // The drop-down of named rules, between the field and Commit in the tab chain.
    m_knownRules = new QComboBox(this);
    m_knownRules->setObjectName(QStringLiteral("knownRules"));
    m_knownRules->setPlaceholderText(tr("Other rule"));
    m_knownRules->setAccessibleName(tr("Named rules"));
    // A combo box takes the focus from the wheel by default. That would defeat eventFilter, which
    // diverts the wheel only while the drop-down lacks the focus.
    m_knownRules->setFocusPolicy(Qt::StrongFocus);
    // Items go in the order of KnownRules(), so an item's index is also the index
    // OnKnownRuleChosen looks up there.
    for (const CKnownRule& rule : KnownRules())
        m_knownRules->addItem(rule.name);
    m_knownRules->view()->setMinimumWidth(m_knownRules->view()->sizeHintForColumn(0) +
                                          2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_knownRules->installEventFilter(this);
    QRect comboRect = units.ToPixels(5, KnownRulesY, FieldWidth, KnownRulesHeight);
    // The style may need more height than the template gives; the larger of the two wins.
    comboRect.setHeight(std::max(comboRect.height(), m_knownRules->sizeHint().height()));
    m_placed.push_back({m_knownRules, comboRect, true});
    QWidget::setTabOrder(m_ruleField, m_knownRules);
    QWidget::setTabOrder(m_knownRules, commit);
    // The drop-down is narrower than most names: the tool tip tells the whole one.
    connect(m_knownRules, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                m_knownRules->setToolTip(
                    index >= 0 ? m_knownRules->itemText(index)
                               : tr("Rules with a name; Commit applies the one chosen"));
            });
    // activated comes from the user's choice alone, so ShowRuleText can set the index without
    // setting off OnKnownRuleChosen.
    connect(m_knownRules, &QComboBox::activated, this,
            [this](int index) { OnKnownRuleChosen(index); });

    m_ruleField->setPlaceholderText(tr("Rule, e.g. 3D5..7/6"));
    m_ruleField->setAccessibleName(tr("Rule"));
    m_fieldToolTip = tr("The rule as text; Enter commits it");
    m_ruleField->setToolTip(m_fieldToolTip);
    // textEdited, unlike textChanged, stays silent on setText, so text the panel writes itself
    // does not set m_typed.
    connect(m_ruleField, &QLineEdit::textEdited, this,
            [this](const QString& text) { OnRuleEdited(text); });
    connect(m_ruleField, &QLineEdit::returnPressed, this, [this] { emit CommandSent(IDC_COMMIT); });
    connect(commit, &QAbstractButton::clicked, this, [this] { emit CommandSent(IDC_COMMIT); });

    // The bar is not entered in m_placed, so scrolling does not move the bar itself.
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] { LayOut(); });
    // Tabbing to a control that is scrolled out of sight brings it into view.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now)
            {
                if (now != nullptr && now->parentWidget() == this)
                    EnsureVisible(now);
            });

    // A new panel shows every box clear until the document fills it.
    SetRules(CRules{});
}

// Counts room for the scroll bar even while it is hidden, so that at this width it does not cover
// controls when it appears.
QSize CRulesPanel::sizeHint() const
{
    return {m_templateSize.width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent),
            ContentHeight()};
}

QSize CRulesPanel::minimumSizeHint() const
{
    // Shorter than its table, the panel scrolls; narrower, it would hide the scroll bar.
    const int shortest = CDialogUnits(font()).ToPixelsY(FirstRowY);
    return {sizeHint().width(), std::min(shortest, ContentHeight())};
}

// The order matters. m_base comes first, because ShowRows and GetBoxRules fall back on it; the
// boxes come next, because RowsNeeded reads the mask from them; the text comes last, because
// GetBoxRules reads the counts up to the m_rows that ShowRows has just set.
void CRulesPanel::SetRules(const CRules& rules)
{
    m_base = rules;
    m_typed = false;
    m_chosenPreset = ERulePreset::None;
    ClearRuleError();
    m_settingBoxes = true;
    ShowBoxes(rules, this);
    m_settingBoxes = false;
    ShowRows(RowsNeeded());
    ShowRuleText(GetBoxRules());
}

// Entries without a shown box keep their value from m_base: with 12 rows shown, birth and death
// for count 13 come from there, so a box edit does not lose them.
CRules CRulesPanel::GetBoxRules() const
{
    CRules rules = m_base;
    ReadBoxes(this, m_rows, rules);
    return rules;
}

// Unparsed text is never replaced by the boxes' rule: once the user has typed, the boxes may still
// show the rule set from before, and a parse failure is handed back to the caller.
bool CRulesPanel::GetCommitRules(CRules& rules, CRuleError& error) const
{
    if (!m_typed)
    {
        rules = GetBoxRules();
        return true;
    }
    const std::string text = m_ruleField->text().toStdString();
    return ParseRule(text, rules, error);
}

// Sets m_ruleError so that ClearRuleError knows there is a palette and a tool tip to put back.
void CRulesPanel::MarkRuleError(const CRuleError& error)
{
    m_ruleError = true;
    // Dark text on light red, whatever the theme's colours.
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(255, 214, 214));
    palette.setColor(QPalette::Text, Qt::black);
    m_ruleField->setPalette(palette);
    m_ruleField->setToolTip(RuleErrorText(error));
    m_ruleField->setCursorPosition(CharacterIndex(m_ruleField->text(), error.position));
}

QString CRulesPanel::RuleErrorText(const CRuleError& error) const
{
    // Columns count from 1, so an error at offset 0 is reported at column 1. The message goes in
    // last, so a percent sign in it is not taken for a placeholder.
    return tr("Rule not understood at column %1: %2")
        .arg(CharacterIndex(m_ruleField->text(), error.position) + 1)
        .arg(QString::fromStdString(error.message));
}

bool CRulesPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the drop-down scrolls the panel unless the drop-down has the focus, so
    // that scrolling past it does not change the rule.
    if (watched == m_knownRules && event->type() == QEvent::Wheel && !m_knownRules->hasFocus())
    {
        wheelEvent(static_cast<QWheelEvent*>(event));
        // Returning true keeps the event from the drop-down, which would step to another rule.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CRulesPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

// With nothing to scroll, the event is ignored so that a parent widget can use it.
void CRulesPanel::wheelEvent(QWheelEvent* event)
{
    if (m_scrollBar->isVisible())
        QApplication::sendEvent(m_scrollBar, event);
    else
        event->ignore();
}

// A user's tick takes over from typed text, which is overwritten. The rows are settled before the
// boxes are read, because a neighbour box can change how many counts the table shows. Ticks made
// by SetRules and ShowRows return at once.
void CRulesPanel::OnBoxToggled()
{
    if (m_settingBoxes)
        return;
    m_typed = false;
    m_chosenPreset = ERulePreset::None;
    ClearRuleError();
    ShowRows(RowsNeeded());
    ShowRuleText(GetBoxRules());
}

// The preset is set after SetRules, which resets it to None; the other way round, the document's
// OnCommit would not see it.
void CRulesPanel::OnKnownRuleChosen(int index)
{
    const std::vector<CKnownRule>& known = KnownRules();
    if (index < 0 || index >= static_cast<int>(known.size()))
        return;
    SetRules(known[index].rules);
    m_chosenPreset = known[index].preset;
}

// Leaves the boxes and m_base alone, so half-typed text does not disturb them. Text that does not
// parse sets index -1, which shows the drop-down's placeholder.
void CRulesPanel::OnRuleEdited(const QString& text)
{
    m_typed = true;
    m_chosenPreset = ERulePreset::None;
    ClearRuleError();
    // The drop-down names the typed rule as soon as it reads as one.
    CRules rules;
    CRuleError error;
    const std::string typed = text.toStdString();
    m_knownRules->setCurrentIndex(ParseRule(typed, rules, error) ? FindKnownRule(rules) : -1);
}

// Shows or hides the rows above the minimum and fits labels and layout to them. Going from 16 rows
// to 14, for example, hides rows 15 and 16 and puts their boxes back to m_base. The guard keeps
// those resets from reaching OnBoxToggled, which would call this method again.
void CRulesPanel::ShowRows(int rows)
{
    m_rows = std::clamp(rows, RULE_PANEL_MIN_ROWS, RULE_PANEL_MAX_ROWS);
    m_settingBoxes = true;
    for (int count = RULE_PANEL_MIN_ROWS + 1; count <= RULE_PANEL_MAX_ROWS; ++count)
    {
        const std::uint8_t* entries[] = {m_base.birth, m_base.death};
        const int ids[] = {IDC_BIRTH0 + count, IDC_DEATH0 + count};
        for (int column = 0; column < 2; ++column)
        {
            auto* box = qobject_cast<QAbstractButton*>(FindDlgItem(this, ids[column]));
            if (box == nullptr)
                continue;
            box->setVisible(count <= m_rows);
            // A row that goes away drops its edits: what is hidden is the rule set's own entry.
            if (count > m_rows)
                box->setChecked(entries[column][count] != 0);
        }
    }
    m_settingBoxes = false;
    m_countLabels->setText(CountLabels(m_rows));
    // The size hints depend on m_rows, so the parent layout has to ask again; LayOut then places
    // the controls even if the panel's size stays the same.
    updateGeometry();
    LayOut();
}

// Reads the neighbour boxes alone, so ticking a birth or death box does not change the number of
// rows.
int CRulesPanel::RowsNeeded() const
{
    CRules mask;
    ReadBoxes(this, 0, mask);
    return tableRowsFor(mask);
}

void CRulesPanel::ShowRuleText(const CRules& rules)
{
    m_ruleField->setText(QString::fromStdString(FormatRule(rules)));
    // A text longer than the field shows its beginning, not its end.
    m_ruleField->setCursorPosition(0);
    m_knownRules->setCurrentIndex(FindKnownRule(rules));
}

// Called on each keystroke and box edit; without a mark it leaves the palette and tool tip
// untouched.
void CRulesPanel::ClearRuleError()
{
    if (!m_ruleError)
        return;
    m_ruleError = false;
    m_ruleField->setPalette(QPalette()); // the inherited colours again
    m_ruleField->setToolTip(m_fieldToolTip);
}

// Three rows above the minimum add 24 dialog units to the template's height.
int CRulesPanel::ContentHeight() const
{
    return m_templateSize.height() +
           CDialogUnits(font()).ToPixelsY(RowUnits * (m_rows - RULE_PANEL_MIN_ROWS));
}

// Changing the range can clamp the scroll value, whose signal calls this method again; m_layingOut
// stops that inner call.
void CRulesPanel::LayOut()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int excess = std::max(0, ContentHeight() - height());
    m_scrollBar->setRange(0, excess);
    m_scrollBar->setPageStep(height());
    m_scrollBar->setSingleStep(CDialogUnits(font()).ToPixelsY(RowUnits));
    m_scrollBar->setGeometry(width() - extent, 0, extent, height());
    m_scrollBar->setVisible(excess > 0);

    const CDialogUnits units(font());
    const int shift = units.ToPixelsY(RowUnits * (m_rows - RULE_PANEL_MIN_ROWS));
    // Read after setRange, so it is already clamped: content of 600 in a height of 400 allows at
    // most 200.
    const int offset = m_scrollBar->value();
    for (const SPlaced& placed : m_placed)
    {
        if (placed.widget.isNull())
            continue;
        // Starts from the stored rectangle, not the present geometry, so repeated calls do not add
        // up their shifts.
        QRect rect = placed.rect.translated(0, (placed.belowTable ? shift : 0) - offset);
        if (placed.widget == m_countLabels)
            rect.setHeight(units.ToPixelsY(CountLabelsHeight(m_rows)));
        placed.widget->setGeometry(rect);
    }
    m_layingOut = false;
}

// Scrolls by the least that brings the child's near edge in. With a height of 400 and a bottom of
// 419, the value rises by 20 and the bottom lands on 399, the last visible pixel. The move itself
// happens in LayOut, through valueChanged.
void CRulesPanel::EnsureVisible(QWidget* child)
{
    if (!m_scrollBar->isVisible() || child == m_scrollBar)
        return;
    const QRect rect = child->geometry();
    if (rect.top() < 0)
        m_scrollBar->setValue(m_scrollBar->value() + rect.top());
    else if (rect.bottom() >= height())
        m_scrollBar->setValue(m_scrollBar->value() + rect.bottom() - height() + 1);
}
