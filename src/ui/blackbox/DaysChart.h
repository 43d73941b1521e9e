#pragma once

#include "blackbox/DaySeries.h"

#include <QDate>
#include <QWidget>

// A bar chart of connection time per day over the previous and the current billing period, with
// the day limit as a line where one is set. Drawn with QPainter in the palette's colours and the
// widget's font. Keyboard: Left/Right move the chosen day, Home/End go to the first/last day;
// the chosen day's text is the accessible value and comes with selectedDayChanged.
class DaysChart : public QWidget
{
    Q_OBJECT
public:
    explicit DaysChart(QWidget *parent = nullptr);

    // dayLimit: seconds, negative for none; today: drawn marked and chosen first.
    void setSeries(const DaySeries &series, qint32 dayLimit, QDate today);
    const DaySeries &series() const { return m_series; }
    qint32 dayLimit() const { return m_dayLimit; }

    QDate selectedDay() const { return m_selected; }
    void setSelectedDay(QDate day);
    // "Tue 3/10/26: 001:02:05" (the user's short date form).
    QString dayText(QDate day) const;
    // The chart's whole content in words, for assistive technology.
    QString summary() const;

    // Where things are drawn, for tests and for the mouse.
    QRect plotRect() const;
    QRect barRect(QDate day) const;
    int limitY() const; // -1 without a limit
    qint64 scaleSeconds() const;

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
    int yFor(qint64 seconds) const;
    void updateAccessibleText();

    DaySeries m_series;
    qint32 m_dayLimit = -1;
    QDate m_today;
    QDate m_selected;
};
