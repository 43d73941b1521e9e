#pragma once

#include "blackbox/UsageOutlook.h"

#include <QWidget>

class DaysChart;
class Engine;
class QLabel;
class QRadioButton;

// The "Days" view of the statistics window: the days of the previous and the current billing
// period of one user on one ISP as a bar chart of connection time or of data volume (the choice
// above it), the chosen day in words, and where the current period is heading in that amount.
class DaysView : public QWidget
{
    Q_OBJECT
public:
    explicit DaysView(Engine &engine, QWidget *parent = nullptr);

    // Reads the logs and the counters afresh for the pair; an empty user or ISP clears the view.
    void ShowPair(const QString &user, const QString &isp);
    const UsageOutlook &outlook() const { return m_outlook; }

    // The projection in words, as lblProjection shows it.
    QString ProjectionText() const;

    // What the chart and the projection show: connection time or data volume.
    QRadioButton *optTime = nullptr;
    QRadioButton *optVolume = nullptr;
    DaysChart *picDays = nullptr;
    QLabel *lblDay = nullptr;
    QLabel *lblProjection = nullptr;

private:
    // The chart and the texts for the amount chosen, from the outlook read last.
    void showAmount();
    const UsageOutlook::Amount &shownAmount() const;

    Engine &m_engine;
    UsageOutlook m_outlook;
    QDate m_today;
    bool m_shown = false;
};
