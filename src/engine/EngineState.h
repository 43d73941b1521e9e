#pragma once

#include "settings/LiveConnection.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <array>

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

    qint64 SessionStartTick = 0;

    // The session's bytes received and sent, as the probe last gave them; -1 while it has given
    // none this connection (not available).
    qint64 SessionReceived = -1;
    qint64 SessionSent = -1;
    // Each of the live row's counters (by its index in LiveConnection::Counters): the value it
    // went up from, and the session's amount of its kind (seconds since SessionStartTick, bytes
    // received or sent) when it did (a roll-over starts a counter again mid-connection).
    std::array<qint64, LiveConnection::Counters.size()> CounterAtStart{};
    std::array<qint64, LiveConnection::Counters.size()> SessionAtStart{};

    QTime ConnectStartTime;
    QDate ConnectStartDate;
    QDate LastSeenDate;

    QString TooltipText;
    bool TimerInCaption = true;
    qint16 OpenWindowCount = 0;
    bool BillingDateDialogOpen = false;
};
