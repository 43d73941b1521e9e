#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The engine's shared state for the whole run; never saved as such. Tick values are whole
// seconds of Clock::SecondsSinceStart.
struct EngineState
{
    QString CurrentUser;
    QString CurrentIsp;
    QString CurrentIpAddress;
    bool Connected = false;
    bool NewConnectionPending = true;
    bool ConnectionStarted = false;
    bool TimingActive = false;

    qint32 SessionSeconds = 0;
    qint32 DaySeconds = 0;
    qint32 PeriodSeconds = 0;
    qint32 DayTimeAtStart = 0;
    qint32 PeriodTimeAtStart = 0;
    qint32 IspDayTotalAtStart = 0;
    qint32 IspPeriodTotalAtStart = 0;

    qint64 SessionStartTick = 0;
    qint64 DayStartTick = 0;
    qint64 PeriodStartTick = 0;
    qint64 IspDayStartTick = 0;
    qint64 IspPeriodStartTick = 0;

    QTime ConnectStartTime;
    QDate ConnectStartDate;
    QDate LastSeenDate;

    QString TooltipText;
    bool TimerInCaption = true;
    qint16 OpenWindowCount = 0;
    bool BillingDateDialogOpen = false;
};
