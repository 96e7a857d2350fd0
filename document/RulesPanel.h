#pragma once

#include <QSize>
#include <QWidget>

// The Life Rules panel: 27 neighbour boxes in three frames, one per layer of the 3 x 3 x 3
// neighbourhood, the birth and death boxes for the counts 1 to 12, and Commit. It holds no
// rules itself; PushRules and PullRules (RulesPanelLogic.h) fill and read its boxes.
class CRulesPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CRulesPanel(QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_templateSize; }
    QSize minimumSizeHint() const override { return m_templateSize; }

signals:
    // A command for the frame's routing: IDC_COMMIT when Commit is clicked.
    void CommandSent(int id);

private:
    QSize m_templateSize;
};
