#include "blackbox/HistoryReader.h"

#include "base/ByteFormat.h"
#include "blackbox/BlackBox.h"
#include "blackbox/Export.h"
#include "blackbox/LogText.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <limits>

#include <unistd.h>

namespace {

constexpr qint64 SecondsPerDay = 24 * 3600;
// A row is looked up by its start, its line dated by its end: rows that started up to this long
// before a period's first day are read too, so a connection that ran into the period from
// before is counted as its line is.
constexpr qint64 ReachBack = 7 * SecondsPerDay;

QDate dayOfLocal(qint64 localSeconds)
{
    const qint64 days = localSeconds >= 0 ? localSeconds / SecondsPerDay
                                          : -((-localSeconds - 1) / SecondsPerDay) - 1;
    return QDate(1970, 1, 1).addDays(days);
}

QTime timeOfLocal(qint64 localSeconds)
{
    const qint64 inDay =
        localSeconds - QDate(1970, 1, 1).daysTo(dayOfLocal(localSeconds)) * SecondsPerDay;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(inDay * 1000));
}

qint64 instantOf(QDate date, QTime time)
{
    return QDateTime(date, time).toSecsSinceEpoch();
}

// One of the two periods read, previous first: its first day and the day after its last.
struct Part
{
    bool previous;
    QDate first;
    QDate next;
};

std::array<Part, 2> partsOf(const BillingPeriods &periods)
{
    return {{{true, periods.previousStart, periods.currentStart},
             {false, periods.currentStart, periods.nextStart}}};
}

// The local time's offset from UTC at an instant, as QDateTime's local time gives it, looked up
// once per stretch between two of the zone's transitions: rows come in the order of time, and
// the offset changes twice a year at most.
class LocalOffsets
{
public:
    int at(qint64 instant)
    {
        if (instant >= m_from && instant < m_to)
            return m_offset;
        const QDateTime when = QDateTime::fromSecsSinceEpoch(instant, Qt::LocalTime);
        m_offset = when.offsetFromUtc();
        m_from = m_to = instant; // without the zone's transitions: this second only
        // Only where the zone agrees with the local time it stands for. A zone without
        // transitions (UTC, a fixed offset) has one offset for ever.
        if (m_zone.isValid() && m_zone.offsetFromUtc(when) == m_offset) {
            m_from = std::numeric_limits<qint64>::min();
            m_to = std::numeric_limits<qint64>::max();
            if (m_zone.hasTransitions()) {
                const QTimeZone::OffsetData before = m_zone.previousTransition(when.addSecs(1));
                const QTimeZone::OffsetData after = m_zone.nextTransition(when);
                if (before.atUtc.isValid())
                    m_from = before.atUtc.toSecsSinceEpoch();
                if (after.atUtc.isValid())
                    m_to = after.atUtc.toSecsSinceEpoch();
            }
        }
        if (m_to <= instant)
            m_to = instant + 1;
        return m_offset;
    }

private:
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    qint64 m_from = 0;
    qint64 m_to = 0;
    int m_offset = 0;
};

// The fields of the line a row stands for, without its text.
LogLine fieldsOf(const HistoryRow &row, LocalOffsets &offsets)
{
    LogLine line;
    line.parsed = true;
    const qint64 startLocal = row.start + row.utcOffset;
    const qint64 endLocal = row.end + offsets.at(row.end);
    line.date = dayOfLocal(endLocal);
    line.start = timeOfLocal(startLocal);
    line.end = timeOfLocal(endLocal);
    line.seconds =
        static_cast<qint32>(std::clamp<qint64>(row.seconds, 0, std::numeric_limits<qint32>::max()));
    line.markText = row.mark;
    if (!row.mark.isEmpty()) {
        QStringView user;
        line.mark = LineFormat::MarkOf(row.mark, &user);
        if (line.mark == LogLine::Mark::BadPassword)
            line.user = user.toString();
    }
    return line;
}

} // namespace

HistoryReader::HistoryReader(const SettingsStore &store) : m_store(store)
{
    const Result<std::optional<qint64>> since = store.HistoryCompleteSince();
    if (since)
        m_completeSince = *since;
    else
        m_problem = since.problem();
}

std::optional<qint64> HistoryReader::BytesOf(const HistoryRow &row)
{
    return VolumeOf(row.bytesReceived, row.bytesSent);
}

qint64 HistoryReader::MidnightOf(QDate day)
{
    return QDateTime(day, QTime(0, 0)).toSecsSinceEpoch();
}

LogLine HistoryReader::LineOf(const HistoryRow &row, const BlackBox &blackBox)
{
    LocalOffsets offsets;
    LogLine line = fieldsOf(row, offsets);
    line.text = blackBox.Line(line.date, line.start, line.end, line.seconds, line.markText);
    return line;
}

HistoryReader::Source HistoryReader::sourceFor(QDate first, QDate next) const
{
    if (!m_completeSince)
        return Source::Lines;
    if (*m_completeSince <= MidnightOf(first))
        return Source::History;
    if (*m_completeSince >= MidnightOf(next))
        return Source::Lines;
    return Source::Both;
}

Outcome HistoryReader::visitRows(const QString &user, const QString &isp, QDate first, QDate next,
                                 bool last,
                                 const std::function<bool(const HistoryRow &, LogLine &&)> &visit,
                                 const BlackBox *withText) const
{
    LocalOffsets offsets;
    const qint64 from = std::max(*m_completeSince, MidnightOf(first) - ReachBack);
    const qint64 to = MidnightOf(next);
    return m_store.VisitHistory(user, isp, from, to, [&](const HistoryRow &row) {
        LogLine line = fieldsOf(row, offsets);
        if (line.date < first || (!last && line.date >= next))
            return true;
        if (withText)
            line.text =
                withText->Line(line.date, line.start, line.end, line.seconds, line.markText);
        return visit(row, std::move(line));
    });
}

Result<DaySeries> HistoryReader::LoadDays(const BlackBox &blackBox, const QString &user,
                                          const QString &isp, const BillingPeriods &periods,
                                          const LogReader &reader) const
{
    if (!m_problem.isEmpty())
        return Result<DaySeries>::Failed(m_problem);
    DaySeries series(periods);
    if (m_completeSince) {
        // The days the rows cover whole have their bytes; a day the history began in has its
        // first part in lines only.
        QDate covered = QDateTime::fromSecsSinceEpoch(*m_completeSince).date();
        if (MidnightOf(covered) < *m_completeSince)
            covered = covered.addDays(1);
        series.coverBytes(covered);
    }
    const std::array<Part, 2> parts = partsOf(periods);
    for (const auto &part : parts) {
        const Source source = sourceFor(part.first, part.next);
        if (source == Source::Lines) {
            series.addLog(LogText(ReadLogFile(blackBox, user, isp, part.previous)), reader);
            continue;
        }
        if (source == Source::Both) {
            const LogText content(ReadLogFile(blackBox, user, isp, part.previous));
            for (const LogReader::Fields &f : reader.ParseFields(content)) {
                if (f.parsed && f.connection && instantOf(f.date, f.end) < *m_completeSince)
                    series.addLine(f.date, f.start, f.end, f.seconds);
            }
        }
        // The rows placed as the lines are, each after the line or row before it.
        const Outcome read = visitRows(
            user, isp, part.first, part.next, !part.previous,
            [&](const HistoryRow &row, LogLine &&line) {
                if (line.isConnection())
                    series.addLine(line.date, line.start, line.end, row.seconds, BytesOf(row));
                return true;
            },
            nullptr);
        if (!read)
            return read;
    }
    return series;
}

Outcome HistoryReader::VisitLines(const BlackBox &blackBox, const LogReader &reader,
                                  const QString &user, const QString &isp,
                                  const BillingPeriods &periods,
                                  const std::function<bool(ExportedLine &&)> &visit) const
{
    if (!m_problem.isEmpty())
        return Outcome::Failed(m_problem);
    const std::array<Part, 2> parts = partsOf(periods);
    bool stopped = false;
    for (const auto &part : parts) {
        const Source source = sourceFor(part.first, part.next);
        if (source != Source::History) {
            const int fd = blackBox.OpenLogForReading(user, isp, part.previous);
            // A log not written yet has no lines.
            if (fd >= 0) {
                const Outcome read = reader.ParseFile(fd, [&](LogLine &&line) {
                    // Of a period the history covers in part, the lines from before it began.
                    if (source == Source::Both && line.parsed &&
                        instantOf(line.date, line.end) >= *m_completeSince)
                        return true;
                    stopped = !visit({user, isp, part.previous, std::move(line)});
                    return !stopped;
                });
                ::close(fd);
                if (stopped)
                    return Outcome::Ok();
                if (!read)
                    // Spelt out, so that the catalogue finds it in the context it is looked up in.
                    return Outcome::Failed(
                        QCoreApplication::translate("Export",
                                                    "Couldn't read the Black box log %1: %2")
                            .arg(part.previous ? blackBox.previousLogPath(user, isp)
                                               : blackBox.currentLogPath(user, isp),
                                 read.problem()));
            }
        }
        if (source == Source::Lines)
            continue;
        const Outcome read = visitRows(
            user, isp, part.first, part.next, !part.previous,
            [&](const HistoryRow &row, LogLine &&line) {
                stopped = !visit(
                    {user, isp, part.previous, std::move(line), row.bytesReceived, row.bytesSent});
                return !stopped;
            },
            &blackBox);
        if (stopped)
            return Outcome::Ok();
        if (!read)
            return read;
    }
    return Outcome::Ok();
}
