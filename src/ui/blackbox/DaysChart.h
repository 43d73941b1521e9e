#pragma once

#include "blackbox/DaySeries.h"

#include <QDate>
#include <QWidget>

#include <optional>

// A bar chart of connection time or data volume (bytes received + sent) per day over the
// previous and the current billing period, with the day limit as a line where one is set; a day
// whose volume is not known has no bar and says so in its text. Drawn with QPainter in the
// palette's colours and the widget's font. Keyboard: Left/Right move the chosen day, Home/End go to
// the first/last day; the chosen day's text is the accessible value and comes with
// selectedDayChanged.
class DaysChart : public QWidget
{
    Q_OBJECT
public:
    enum class Amount { Time, Volume };

    explicit DaysChart(QWidget *parent = nullptr);

    // amount: what the bars show; dayLimit: in its unit (seconds, bytes), negative for none;
    // today: drawn marked and chosen first.
    void setSeries(const DaySeries &series, qint64 dayLimit, QDate today,
                   Amount amount = Amount::Time);
    const DaySeries &series() const { return m_series; }
    qint64 dayLimit() const { return m_dayLimit; }
    Amount amount() const { return m_amount; }
    // A day's amount in the shown unit; nullopt where it is not known.
    std::optional<qint64> valueOf(QDate day) const;
    // An amount in words: "001:02:05", "1.23 MB".
    QString amountText(qint64 value) const;

    QDate selectedDay() const { return m_selected; }
    void setSelectedDay(QDate day);
    // "Tue 3/10/26: 001:02:05" (the user's short date form), "Tue 3/10/26: 1.23 MB",
    // "Tue 3/10/26: not available".
    QString dayText(QDate day) const;
    // The chart's whole content in words, for assistive technology.
    QString summary() const;

    // Where things are drawn, for tests and for the mouse.
    QRect plotRect() const;
    QRect barRect(QDate day) const;
    int limitY() const;   // -1 without a limit
    qint64 scale() const; // the top of the scale, in the shown unit

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void selectedDayChanged(QDate day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int yFor(qint64 value) const;
    QString scaleLabel(qint64 value) const;
    void updateAccessibleText();

    DaySeries m_series;
    qint64 m_dayLimit = -1;
    Amount m_amount = Amount::Time;
    QDate m_today;
    QDate m_selected;
};
