// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RulesPanel.h"

#include "KnownRulesBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace
{
QCheckBox* ruleBox(const QString& name, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    return box;
}

// The character of `text` at the UTF-8 byte offset `position`, clamped to the text's end: the
// notation counts bytes, the user sees characters.
int characterIndex(const QString& text, std::size_t position)
{
    const std::string bytes = text.toStdString();
    return static_cast<int>(
        QString::fromStdString(bytes.substr(0, std::min(position, bytes.size()))).size());
}
} // namespace

RulesPanel::RulesPanel(QWidget* parent) : QWidget(parent)
{
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    auto* heading = new QLabel(tr("Neighbors"), content);
    heading->setAlignment(Qt::AlignHCenter);
    contentLayout->addWidget(heading);
    contentLayout->addWidget(makeNeighborFrames(), 0, Qt::AlignHCenter);
    contentLayout->addWidget(new QLabel(tr("Birth/Death"), content), 0, Qt::AlignHCenter);
    contentLayout->addWidget(makeTable(), 0, Qt::AlignHCenter);
    contentLayout->addStretch();

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(content);
    // Room for the scroll bar beside the widest row, so that nothing ever scrolls sideways.
    m_scrollArea->setMinimumWidth(content->minimumSizeHint().width() +
                                  style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    m_scrollArea->verticalScrollBar()->setSingleStep(m_birth[1]->sizeHint().height());

    m_ruleField = new QLineEdit(this);
    m_ruleField->setObjectName(QStringLiteral("ruleField"));
    m_ruleField->setPlaceholderText(tr("Rule, e.g. 3D5..7/6"));
    m_ruleField->setAccessibleName(tr("Rule"));
    m_fieldToolTip = tr("The rule as text; Enter commits it");
    m_ruleField->setToolTip(m_fieldToolTip);

    // Narrow in the panel; its list opens wide enough for whole names.
    m_knownRules = new KnownRulesBox(this);
    m_knownRules->setObjectName(QStringLiteral("knownRules"));
    m_knownRules->setPlaceholderText(tr("Other rule"));
    m_knownRules->setAccessibleName(tr("Named rules"));
    m_knownRules->setFocusPolicy(Qt::StrongFocus);
    m_knownRules->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_knownRules->setMinimumContentsLength(8);
    for (const KnownRule& rule : knownRules())
        m_knownRules->addItem(rule.name);
    m_knownRules->installEventFilter(this);

    m_commit = new QPushButton(tr("Commit"), this);
    m_commit->setObjectName(QStringLiteral("commit"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0); // sizeHint() adds up the two parts
    layout->addWidget(m_scrollArea, 1);
    auto* controls = new QVBoxLayout;
    m_controls = controls;
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    controls->setContentsMargins(margin, 0, margin, margin);
    controls->addWidget(m_ruleField);
    controls->addWidget(m_knownRules);
    controls->addWidget(m_commit, 0, Qt::AlignLeft);
    layout->addLayout(controls);

    // The rule field first, so that a stray key on coming into the panel edits no box; then
    // the boxes in their classic order.
    QList<QWidget*> order = {m_ruleField, m_knownRules, m_commit};
    for (QCheckBox* box : m_neighbors)
        order << box;
    order << m_birth[1] << m_death[1];
    for (int count = 2; count <= rulesPanelMinRows; ++count)
        order << m_birth[count];
    for (int count = 2; count <= rulesPanelMinRows; ++count)
        order << m_death[count];
    for (int count = rulesPanelMinRows + 1; count <= rulesPanelMaxRows; ++count)
        order << m_birth[count] << m_death[count];
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    setFocusProxy(m_ruleField);

    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, [this] { onBoxToggled(); });
    // The drop-down is narrower than most names: the tool tip tells the whole one.
    connect(m_knownRules, &QComboBox::currentIndexChanged, this,
            [this](int index)
            {
                m_knownRules->setToolTip(
                    index >= 0 ? m_knownRules->itemText(index)
                               : tr("Rules with a name; Commit applies the one chosen"));
            });
    connect(m_knownRules, &QComboBox::activated, this,
            [this](int index) { onKnownRuleChosen(index); });
    connect(m_ruleField, &QLineEdit::textEdited, this,
            [this](const QString& text) { onRuleEdited(text); });
    connect(m_ruleField, &QLineEdit::returnPressed, this, &RulesPanel::commitRequested);
    connect(m_commit, &QPushButton::clicked, this, &RulesPanel::commitRequested);
    // A box that takes the focus scrolls into sight, by Tab or otherwise.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now)
            {
                if (now != nullptr && m_scrollArea->widget()->isAncestorOf(now))
                    m_scrollArea->ensureWidgetVisible(now, 0, 0);
            });

    // A new panel shows every box clear until it is given rules.
    setRules(CRules{});
}

QSize RulesPanel::sizeHint() const
{
    // The scroll area hints at a bounded size; the panel asks for the whole table.
    const QSize controls = m_controls->sizeHint();
    return {std::max(m_scrollArea->minimumWidth(), controls.width()),
            m_scrollArea->widget()->sizeHint().height() + controls.height()};
}

QWidget* RulesPanel::makeNeighborFrames()
{
    // Frame g is the layer dz = g - 1, top to bottom; in each, rows dy and columns dx.
    auto* frames = new QWidget;
    auto* layout = new QVBoxLayout(frames);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int group = 0; group < 3; ++group)
    {
        auto* frame = new QFrame(frames);
        frame->setFrameShape(QFrame::Box);
        auto* grid = new QGridLayout(frame);
        // Rows as close as the table's, so that the panel fits the first window whole.
        grid->setContentsMargins(4, 2, 4, 2);
        grid->setVerticalSpacing(0);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const int n = 9 * group + 3 * row + column;
                m_neighbors[n] = ruleBox(QStringLiteral("neighbor%1").arg(n), frame);
                grid->addWidget(m_neighbors[n], row, column);
            }
        layout->addWidget(frame);
    }
    return frames;
}

QWidget* RulesPanel::makeTable()
{
    // One row per count: its number, the birth box and the death box.
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    for (int count = 1; count <= rulesPanelMaxRows; ++count)
    {
        m_countLabels[count] = new QLabel(QString::number(count), table);
        m_birth[count] = ruleBox(QStringLiteral("birth%1").arg(count), table);
        m_death[count] = ruleBox(QStringLiteral("death%1").arg(count), table);
        grid->addWidget(m_countLabels[count], count, 0, Qt::AlignRight);
        grid->addWidget(m_birth[count], count, 1);
        grid->addWidget(m_death[count], count, 2);
    }
    return table;
}

void RulesPanel::setRules(const CRules& rules)
{
    m_base = rules;
    m_typed = false;
    m_chosenPreset = RulePreset::None;
    clearRuleError();
    showBoxes(rules);
    showRows(tableRowsFor(rules));
    showRuleText(boxRules());
}

CRules RulesPanel::boxRules() const
{
    CRules rules = m_base;
    readBoxes(m_rows, rules);
    return rules;
}

bool RulesPanel::commitRules(CRules& rules, CRuleError& error) const
{
    if (!m_typed)
    {
        rules = boxRules();
        return true;
    }
    return ParseRule(m_ruleField->text().toStdString(), rules, error);
}

void RulesPanel::markRuleError(const CRuleError& error)
{
    m_ruleError = true;
    // Dark text on light red, whatever the theme's colours.
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(255, 214, 214));
    palette.setColor(QPalette::Text, Qt::black);
    m_ruleField->setPalette(palette);
    m_ruleField->setToolTip(ruleErrorText(error));
    m_ruleField->setCursorPosition(characterIndex(m_ruleField->text(), error.position));
}

QString RulesPanel::ruleErrorText(const CRuleError& error) const
{
    return tr("Rule not understood at column %1: %2")
        .arg(characterIndex(m_ruleField->text(), error.position) + 1)
        .arg(QString::fromStdString(error.message));
}

bool RulesPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the drop-down changes the rule only while it has the focus; else it
    // scrolls the boxes, so that scrolling past it changes nothing.
    if (watched == m_knownRules && event->type() == QEvent::Wheel && !m_knownRules->hasFocus())
    {
        QApplication::sendEvent(m_scrollArea->verticalScrollBar(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RulesPanel::showBoxes(const CRules& rules)
{
    m_settingBoxes = true;
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        m_neighbors[n]->setChecked(rules.mask[maskEntryOfNeighborBox(n)] != 0);
    for (int count = 1; count <= rulesPanelMaxRows; ++count)
    {
        m_birth[count]->setChecked(rules.birth[count] != 0);
        m_death[count]->setChecked(rules.death[count] != 0);
    }
    m_settingBoxes = false;
}

void RulesPanel::readBoxes(int rows, CRules& rules) const
{
    for (int n = 0; n < RULE_MASK_SIZE; ++n)
        rules.mask[maskEntryOfNeighborBox(n)] = m_neighbors[n]->isChecked() ? 1 : 0;
    for (int count = 1; count <= std::min(rows, rulesPanelMaxRows); ++count)
    {
        rules.birth[count] = m_birth[count]->isChecked() ? 1 : 0;
        rules.death[count] = m_death[count]->isChecked() ? 1 : 0;
    }
}

void RulesPanel::onBoxToggled()
{
    if (m_settingBoxes)
        return;
    m_typed = false;
    m_chosenPreset = RulePreset::None;
    clearRuleError();
    CRules mask;
    readBoxes(0, mask);
    showRows(tableRowsFor(mask));
    showRuleText(boxRules());
}

void RulesPanel::onKnownRuleChosen(int index)
{
    const std::vector<KnownRule>& known = knownRules();
    if (index < 0 || index >= static_cast<int>(known.size()))
        return;
    setRules(known[index].rules);
    m_chosenPreset = known[index].preset;
}

void RulesPanel::onRuleEdited(const QString& text)
{
    m_typed = true;
    m_chosenPreset = RulePreset::None;
    clearRuleError();
    // The drop-down names the typed rule as soon as it reads as one.
    CRules rules;
    CRuleError error;
    m_knownRules->setCurrentIndex(ParseRule(text.toStdString(), rules, error) ? findKnownRule(rules)
                                                                              : -1);
}

void RulesPanel::showRows(int rows)
{
    m_rows = std::clamp(rows, rulesPanelMinRows, rulesPanelMaxRows);
    m_settingBoxes = true;
    for (int count = rulesPanelMinRows + 1; count <= rulesPanelMaxRows; ++count)
    {
        const bool shown = count <= m_rows;
        // A row that goes away drops its edits: what is hidden is the rule set's own entry.
        if (!shown)
        {
            m_birth[count]->setChecked(m_base.birth[count] != 0);
            m_death[count]->setChecked(m_base.death[count] != 0);
        }
        m_countLabels[count]->setVisible(shown);
        m_birth[count]->setVisible(shown);
        m_death[count]->setVisible(shown);
    }
    m_settingBoxes = false;
    // The hints count the rows shown from now on, not once the layouts' events have run.
    QWidget* table = m_birth[1]->parentWidget();
    table->layout()->invalidate();
    table->updateGeometry();
    updateGeometry();
}

void RulesPanel::showRuleText(const CRules& rules)
{
    m_ruleField->setText(QString::fromStdString(FormatRule(rules)));
    m_ruleField->setCursorPosition(0);
    m_knownRules->setCurrentIndex(findKnownRule(rules));
}

void RulesPanel::clearRuleError()
{
    if (!m_ruleError)
        return;
    m_ruleError = false;
    m_ruleField->setPalette(QPalette()); // the inherited colours again
    m_ruleField->setToolTip(m_fieldToolTip);
}
