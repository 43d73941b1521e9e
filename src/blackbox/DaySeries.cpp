#include "blackbox/DaySeries.h"

#include "blackbox/BlackBox.h"
#include "blackbox/LogReader.h"
#include "blackbox/LogText.h"
#include "blackbox/Projection.h"
#include "settings/Settings.h"

#include <QFile>

#include <algorithm>

namespace {
constexpr qint64 SecondsPerDay = 24 * 3600;
}

DaySeries::DaySeries(const BillingPeriods &periods) : m_periods(periods)
{
    if (periods.previousStart.isValid() && periods.nextStart.isValid() &&
        periods.previousStart < periods.nextStart)
        m_seconds.fill(0, periods.previousStart.daysTo(periods.nextStart));
    m_bytes.fill(NoBytes, m_seconds.size());
}

qint64 DaySeries::seconds(QDate day) const
{
    if (m_seconds.isEmpty())
        return 0;
    const qint64 index = first().daysTo(day);
    return index >= 0 && index < m_seconds.size() ? m_seconds.at(index) : 0;
}

qint64 DaySeries::total(QDate from, QDate to) const
{
    qint64 sum = 0;
    for (QDate day = std::max(from, first()); day.isValid() && day <= to && day <= last();
         day = day.addDays(1))
        sum += seconds(day);
    return sum;
}

std::optional<qint64> DaySeries::bytesAt(qsizetype index) const
{
    if (index < 0 || index >= m_bytes.size() || m_bytes.at(index) == NoBytes)
        return std::nullopt;
    return m_bytes.at(index);
}

std::optional<qint64> DaySeries::bytes(QDate day) const
{
    return m_bytes.isEmpty() ? std::nullopt : bytesAt(first().daysTo(day));
}

std::optional<qint64> DaySeries::totalBytes(QDate from, QDate to) const
{
    qint64 sum = 0;
    for (QDate day = std::max(from, first()); day.isValid() && day <= to && day <= last();
         day = day.addDays(1)) {
        const std::optional<qint64> here = bytes(day);
        if (!here)
            return std::nullopt;
        sum += *here;
    }
    return sum;
}

void DaySeries::coverBytes(QDate from)
{
    if (m_bytes.isEmpty() || !from.isValid())
        return;
    for (qsizetype i = std::max<qint64>(first().daysTo(from), 0); i < m_bytes.size(); ++i)
        if (m_bytes.at(i) == NoBytes)
            m_bytes[i] = 0;
}

void DaySeries::addBytesToDay(QDate day, std::optional<qint64> bytes)
{
    const qint64 index = m_bytes.isEmpty() ? -1 : first().daysTo(day);
    if (index < 0 || index >= m_bytes.size() || m_bytes.at(index) == NoBytes)
        return;
    // A connection without its bytes leaves its day's volume unknown, not smaller.
    m_bytes[index] = bytes && *bytes >= 0 ? m_bytes.at(index) + *bytes : NoBytes;
}

void DaySeries::addToDay(QDate day, qint64 seconds)
{
    if (seconds <= 0)
        return;
    const qint64 index = m_seconds.isEmpty() ? -1 : first().daysTo(day);
    if (index >= 0 && index < m_seconds.size())
        // Lines that overlap (a clock set back, a log edited by hand) never make a day longer
        // than a day.
        m_seconds[index] = std::min(SecondsPerDay, m_seconds[index] + seconds);
    else
        m_outside += seconds;
}

void DaySeries::addConnection(QDate day, QTime end, qint64 seconds, std::optional<qint64> bytes)
{
    if (!day.isValid() || !end.isValid())
        return;
    if (seconds <= 0) {
        // Cut to nothing (it overlapped the line before): its bytes were still moved, that day.
        addBytesToDay(day, bytes);
        return;
    }
    // Back from the end, one day at a time; the bytes in the share of the seconds, the first
    // day taking what the divisions leave.
    qint64 left = seconds;
    qint64 bytesLeft = bytes.value_or(0);
    qint64 available = end.msecsSinceStartOfDay() / 1000;
    while (left > 0) {
        const qint64 here = std::min(left, available);
        addToDay(day, here);
        if (bytes) {
            const qint64 share = here == left ? bytesLeft
                                              : Projection::Scaled(*bytes, here, seconds,
                                                                   Projection::Rounding::Down);
            addBytesToDay(day, share);
            bytesLeft -= share;
        } else {
            addBytesToDay(day, std::nullopt);
        }
        left -= here;
        day = day.addDays(-1);
        available = SecondsPerDay;
        if (!m_seconds.isEmpty() && day < first()) {
            // Whatever ran before the first day is outside, in one step.
            m_outside += left;
            break;
        }
    }
}

qint64 DaySeries::ClampedLength(QTime start, QTime end, qint64 seconds)
{
    if (!start.isValid() || !end.isValid() || seconds <= 0)
        return 0;
    // From the start's time of day to the end's, across midnight when the end comes earlier.
    qint64 span = (end.msecsSinceStartOfDay() - start.msecsSinceStartOfDay()) / 1000;
    if (span < 0)
        span += SecondsPerDay;
    if (seconds <= span)
        return seconds;
    // Longer than that: whole days more, as many as the written length holds.
    return span + (seconds - span) / SecondsPerDay * SecondsPerDay;
}

void DaySeries::addLine(QDate day, QTime start, QTime end, qint64 seconds,
                        std::optional<qint64> bytes)
{
    if (!day.isValid() || !end.isValid())
        return;
    // A line whose length would reach back over the line before it is cut at that line's end.
    // Ends are counted on the calendar's clock, as the days and ClampedLength count them, so no
    // time zone is looked up for a line.
    qint64 length = ClampedLength(start, end, seconds);
    const qint64 endSecond = day.toJulianDay() * SecondsPerDay + end.msecsSinceStartOfDay() / 1000;
    if (m_lastEnd && endSecond > *m_lastEnd)
        length = std::min(length, endSecond - *m_lastEnd);
    if (!m_lastEnd || endSecond > *m_lastEnd)
        m_lastEnd = endSecond;
    addConnection(day, end, length, bytes);
}

template <typename Fields> void DaySeries::addLines(const Fields &lines)
{
    // Lines follow each other in time, the previous period's log before the current one.
    for (const LogReader::Fields &f : lines) {
        if (f.parsed && f.connection)
            addLine(f.date, f.start, f.end, f.seconds);
    }
}

void DaySeries::addLog(QStringView content, const LogReader &reader)
{
    addLines(reader.ParseFields(content));
}

void DaySeries::addLog(const LogText &content, const LogReader &reader)
{
    addLines(reader.ParseFields(content));
}

QByteArray ReadLogFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray ReadLogFile(const BlackBox &blackBox, const QString &user, const QString &isp,
                       bool previous)
{
    QFile file;
    if (!blackBox.OpenLog(file, user, isp, previous))
        return {};
    return file.readAll();
}

BillingPeriods IspBillingPeriods(const Settings &settings, const QString &isp, QDate today)
{
    return BillingPeriods::Around(settings.GetResetDate(isp).value_or(1), today);
}

DaySeries LoadDaySeries(const BlackBox &blackBox, const QString &user, const QString &isp,
                        const BillingPeriods &periods, const LogReader &reader)
{
    DaySeries series(periods);
    for (const bool previous : {true, false})
        series.addLog(LogText(ReadLogFile(blackBox, user, isp, previous)), reader);
    return series;
}
