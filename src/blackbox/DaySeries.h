#pragma once

#include "base/BillingPeriods.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

class BlackBox;
class Settings;
class LogReader;
class LogText;

// Connection time per calendar day over the previous and the current billing period of one user
// on one ISP, from the Black box lines. A connection is placed so that it ends at its end time
// on the line's date (the day it ended), and a connection across midnight is split between its
// days. Its length is the written one, but never more than its start and end times allow
// (ClampedLength), never reaching back over the line before it in its log, and no day holds
// more than 24 hours. Refused logins are not connection time.
//
// Beside the time, the bytes received and sent per day where they are known: only the connection
// history has them, so a day is known only once coverBytes says the rows cover it whole, and stays
// unknown when a connection on it came without its bytes (the link did not say). A connection's
// bytes are split between its days as its seconds are.
class DaySeries
{
public:
    explicit DaySeries(const BillingPeriods &periods = {});

    const BillingPeriods &periods() const { return m_periods; }
    // The days covered: previousStart to the day before nextStart.
    QDate first() const { return m_periods.previousStart; }
    QDate last() const { return m_periods.nextStart.addDays(-1); }
    qsizetype size() const { return m_seconds.size(); }
    qint64 seconds(QDate day) const;
    qint64 secondsAt(qsizetype index) const { return m_seconds.at(index); }
    // Seconds of lines that fall outside the days covered (a date the reader misread, a log
    // older than the previous period): kept apart, not drawn.
    qint64 outside() const { return m_outside; }
    // Sum over the days from..to, both included.
    qint64 total(QDate from, QDate to) const;

    // Bytes received + sent on day; nullopt where they are not known.
    std::optional<qint64> bytes(QDate day) const;
    std::optional<qint64> bytesAt(qsizetype index) const;
    // Sum over the days from..to, both included; nullopt when one of them is not known.
    std::optional<qint64> totalBytes(QDate from, QDate to) const;
    // The days from `from` on have their bytes known (none yet): the history covers them.
    void coverBytes(QDate from);

    // One connection of `seconds` that ended on `day` at `end`, with its bytes when known.
    void addConnection(QDate day, QTime end, qint64 seconds,
                       std::optional<qint64> bytes = std::nullopt);
    // One line of a log (or a connection standing for one) dated day, from start to end (times
    // of day) with `seconds` written, with its bytes when known; lines are added in the order of
    // time, oldest first. Its length is cut to what its times allow (ClampedLength) and so that
    // it does not reach back over the line added before it.
    void addLine(QDate day, QTime start, QTime end, qint64 seconds,
                 std::optional<qint64> bytes = std::nullopt);
    // Every connection line of one log's content; logs are added oldest first.
    void addLog(QStringView content, const LogReader &reader);
    // The same from the log's bytes.
    void addLog(const LogText &content, const LogReader &reader);

    // The length of a line that began at start and ended at end (times of day) with `seconds`
    // written: as written when that fits from start to end, else cut to the span from start to
    // end plus the whole days the written length holds.
    static qint64 ClampedLength(QTime start, QTime end, qint64 seconds);

private:
    void addToDay(QDate day, qint64 seconds);
    void addBytesToDay(QDate day, std::optional<qint64> bytes);
    template <typename Fields> void addLines(const Fields &lines);

    BillingPeriods m_periods;
    QList<qint64> m_seconds;
    qint64 m_outside = 0;
    // Per day: bytes, or NoBytes where they are not known.
    static constexpr qint64 NoBytes = -1;
    QList<qint64> m_bytes;
    // The latest end of a line added so far, in seconds of the calendar (a day is 86 400 of
    // them, as the series counts days); nullopt before the first.
    std::optional<qint64> m_lastEnd;
};

// The billing periods of isp around today, by the ISP's billing day (the first of the month where
// none is set).
BillingPeriods IspBillingPeriods(const Settings &settings, const QString &isp, QDate today);
// The series of user on isp from the user's .old and .log files, for the periods around today
// given by the ISP's billing day. Files that cannot be read count as empty.
DaySeries LoadDaySeries(const BlackBox &blackBox, const QString &user, const QString &isp,
                        const BillingPeriods &periods, const LogReader &reader);
// The content of a log file, or an empty one when it cannot be read.
QByteArray ReadLogFile(const QString &path);
// The content of the user's current log (previous: the previous one) for the ISP, opened
// without following a link on the way, as every file inside the data folder is; empty when it
// cannot be read.
QByteArray ReadLogFile(const BlackBox &blackBox, const QString &user, const QString &isp,
                       bool previous);
