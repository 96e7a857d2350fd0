// SPDX-FileCopyrightText: 2026 Ostrel developers <ostrel@norvex.com>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ConfigDialog.h"

#include "DecimalText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <array>

namespace
{
QLineEdit* numberField(const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// The width at which the field shows `longest` whole, as the line edit lays out its text:
// inside its frame, a margin on each side and the cursor.
int widthFor(const QLineEdit* field, const QString& longest)
{
    constexpr int textMargin = 2; // the line edit's own margin on each side of the text
    const QMargins margins = field->textMargins();
    const int text = field->fontMetrics().horizontalAdvance(longest) + 2 * textMargin + 1 +
                     margins.left() + margins.right();
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    return field->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, field->fontMetrics().height()),
                           field)
        .width();
}

void fitTenDigits(QLineEdit* field)
{
    field->setMinimumWidth(widthFor(field, QStringLiteral("4294967295")));
}

QColor colorFromValue(std::uint32_t value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

std::uint32_t valueFromColor(const QColor& color)
{
    return std::uint32_t(color.red()) | std::uint32_t(color.green()) << 8 |
           std::uint32_t(color.blue()) << 16;
}

void showSwatch(QPushButton* button, std::uint32_t value)
{
    QPixmap swatch(button->iconSize());
    swatch.fill(colorFromValue(value));
    button->setIcon(QIcon(swatch));
}

QPushButton* swatchButton(const char* name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(ConfigDialog::tr("Choose the colour"));
    button->setAccessibleName(ConfigDialog::tr("Choose the colour"));
    const int side = button->fontMetrics().height();
    button->setIconSize(QSize(side, side));
    button->setAutoDefault(false);
    return button;
}
} // namespace

ConfigDialog::ConfigDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Ostrel Configuration"));

    auto* dimensions = new QGroupBox(tr("Slide Dimensions"), this);
    auto* dimensionsGrid = new QGridLayout(dimensions);
    m_sizeX = numberField("sizeX", dimensions);
    m_sizeY = numberField("sizeY", dimensions);
    m_sizeZ = numberField("sizeZ", dimensions);
    const std::array<std::pair<QString, QLineEdit*>, 3> sizes = {
        {{tr("X:"), m_sizeX}, {tr("Y:"), m_sizeY}, {tr("Z:"), m_sizeZ}}};
    for (int row = 0; row < 3; ++row)
    {
        auto* label = new QLabel(sizes[row].first, dimensions);
        label->setBuddy(sizes[row].second);
        dimensionsGrid->addWidget(label, row, 0, Qt::AlignRight);
        dimensionsGrid->addWidget(sizes[row].second, row, 1);
        dimensionsGrid->addWidget(new QLabel(tr("(1 to 1000)"), dimensions), row, 2);
    }

    auto* simulation = new QGroupBox(tr("Simulation"), this);
    auto* grid = new QGridLayout(simulation);
    m_speed = numberField("speed", simulation);
    auto* speedLabel = new QLabel(tr("Speed:"), simulation);
    speedLabel->setBuddy(m_speed);
    grid->addWidget(speedLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(m_speed, 0, 1);
    grid->addWidget(new QLabel(tr("(1 to 5000 ms)"), simulation), 0, 2, 1, 3);

    // The draw styles in the order of their index. Like the classic dialog they take the
    // focus by a click, not by Tab.
    grid->addWidget(new QLabel(tr("Draw:"), simulation), 1, 0, Qt::AlignRight);
    m_drawStyles = new QButtonGroup(this);
    const std::array<std::pair<const char*, QString>, 4> styles = {
        {{"circles", tr("Circles")},
         {"circlesNoOutline", tr("Circles (no outline)")},
         {"squares", tr("Squares")},
         {"squaresNoOutline", tr("Squares (no outline)")}}};
    for (int index = 0; index < 4; ++index)
    {
        auto* radio = new QRadioButton(styles[index].second, simulation);
        radio->setObjectName(QString::fromLatin1(styles[index].first));
        radio->setFocusPolicy(Qt::ClickFocus);
        m_drawStyles->addButton(radio, index);
        grid->addWidget(radio, 1 + index / 2, index % 2 == 0 ? 1 : 2, 1, index % 2 == 0 ? 1 : 3);
    }

    m_farColor = numberField("farColor", simulation);
    m_nearColor = numberField("nearColor", simulation);
    m_pickFarColor = swatchButton("pickFarColor", simulation);
    m_pickNearColor = swatchButton("pickNearColor", simulation);
    m_respawnBelow = numberField("respawnBelow", simulation);
    m_birthCap = numberField("birthCap", simulation);
    for (QLineEdit* field : {m_farColor, m_nearColor, m_respawnBelow, m_birthCap})
        fitTenDigits(field);
    auto* colorsLabel = new QLabel(tr("Colors:"), simulation);
    colorsLabel->setBuddy(m_farColor);
    grid->addWidget(colorsLabel, 3, 0, Qt::AlignRight);
    grid->addWidget(m_farColor, 3, 1);
    grid->addWidget(m_pickFarColor, 3, 2);
    grid->addWidget(new QLabel(tr("to"), simulation), 3, 3);
    grid->addWidget(m_nearColor, 3, 4);
    grid->addWidget(m_pickNearColor, 3, 5);
    auto* limitsLabel = new QLabel(tr("Limits:"), simulation);
    limitsLabel->setBuddy(m_respawnBelow);
    grid->addWidget(limitsLabel, 4, 0, Qt::AlignRight);
    grid->addWidget(m_respawnBelow, 4, 1);
    grid->addWidget(new QLabel(tr("to"), simulation), 4, 3);
    grid->addWidget(m_birthCap, 4, 4);
    grid->setColumnStretch(6, 1);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConfigDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConfigDialog::reject);
    connect(m_pickFarColor, &QPushButton::clicked, this,
            [this] { pickColor(&ConfigValues::farColor); });
    connect(m_pickNearColor, &QPushButton::clicked, this,
            [this] { pickColor(&ConfigValues::nearColor); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(dimensions, 0, 0, Qt::AlignLeft);
    layout->addWidget(buttons, 0, 1, Qt::AlignTop);
    layout->addWidget(simulation, 1, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The classic order: the buttons first, then the fields as they stood in the template.
    QWidget* const order[] = {
        ok,         cancel,      m_sizeX,        m_sizeY,         m_sizeZ,        m_speed,
        m_farColor, m_nearColor, m_pickFarColor, m_pickNearColor, m_respawnBelow, m_birthCap};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    ok->setFocus();

    showValues();
}

void ConfigDialog::setValues(const ConfigValues& values)
{
    m_values = values;
    showValues();
}

void ConfigDialog::accept()
{
    const auto readInt = [this](QLineEdit* field, int& value, int min, int max)
    {
        const std::optional<std::int32_t> parsed = parseInt32(field->text());
        if (!parsed)
            return refuse(field, tr("Please enter an integer."));
        value = *parsed;
        if (value < min || value > max)
            return refuse(field,
                          tr("Please enter an integer between %1 and %2.").arg(min).arg(max));
        return true;
    };
    const auto readUInt = [this](QLineEdit* field, std::uint32_t& value)
    {
        const std::optional<std::uint32_t> parsed = parseUInt32(field->text());
        if (!parsed)
            return refuse(field, tr("Please enter a positive integer."));
        value = *parsed;
        return true;
    };
    ConfigValues& v = m_values;
    if (!readInt(m_speed, v.speed, 1, 5000) || !readInt(m_sizeX, v.sizeX, 1, 1000) ||
        !readInt(m_sizeY, v.sizeY, 1, 1000) || !readInt(m_sizeZ, v.sizeZ, 1, 1000))
        return;
    v.drawStyle = m_drawStyles->checkedId();
    if (!readUInt(m_farColor, v.farColor) || !readUInt(m_nearColor, v.nearColor) ||
        !readUInt(m_respawnBelow, v.respawnBelow) || !readUInt(m_birthCap, v.birthCap))
        return;
    QDialog::accept();
}

void ConfigDialog::showValues()
{
    m_speed->setText(QString::number(m_values.speed));
    m_sizeX->setText(QString::number(m_values.sizeX));
    m_sizeY->setText(QString::number(m_values.sizeY));
    m_sizeZ->setText(QString::number(m_values.sizeZ));
    // No style outside the group: every button clear.
    m_drawStyles->setExclusive(false);
    for (QAbstractButton* button : m_drawStyles->buttons())
        button->setChecked(m_drawStyles->id(button) == m_values.drawStyle);
    m_drawStyles->setExclusive(true);
    m_farColor->setText(QString::number(m_values.farColor));
    m_nearColor->setText(QString::number(m_values.nearColor));
    m_respawnBelow->setText(QString::number(m_values.respawnBelow));
    m_birthCap->setText(QString::number(m_values.birthCap));
    showSwatch(m_pickFarColor, m_values.farColor);
    showSwatch(m_pickNearColor, m_values.nearColor);
}

void ConfigDialog::pickColor(std::uint32_t ConfigValues::*color)
{
    // Qt's own chooser behaves alike on every desktop. It starts from the value loaded or
    // picked last, not from typed text; a choice rewrites every field from the values.
    QColorDialog chooser(colorFromValue(m_values.*color), this);
    chooser.setOptions(QColorDialog::DontUseNativeDialog);
    if (chooser.exec() != QDialog::Accepted)
        return;
    m_values.*color = valueFromColor(chooser.selectedColor());
    showValues();
}

bool ConfigDialog::refuse(QLineEdit* field, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), message,
                    QMessageBox::Ok, this);
    box.exec();
    // The activation back to the dialog at once, so that the field really takes the focus.
    if (isVisible())
        activateWindow();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return false;
}
