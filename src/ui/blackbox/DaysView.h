#pragma once

#include "blackbox/UsageOutlook.h"

#include <QWidget>

class DaysChart;
class Engine;
class QLabel;

// The "Days" view of the statistics window: the days of the previous and the current billing
// period of one user on one ISP as a bar chart, the chosen day in words, and where the current
// period is heading.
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

    DaysChart *picDays = nullptr;
    QLabel *lblDay = nullptr;
    QLabel *lblProjection = nullptr;

private:
    Engine &m_engine;
    UsageOutlook m_outlook;
    bool m_shown = false;
};
