#pragma once

#include "base/BillingPeriods.h"
#include "base/Outcome.h"
#include "blackbox/DaySeries.h"
#include "blackbox/LogReader.h"
#include "settings/HistoryRow.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class BlackBox;
class SettingsStore;
struct ExportedLine;

// The connection history in the store as the readers of the Black box use it. A billing period
// that the history covers whole (complete since its first midnight) is read from the history's
// rows; one it does not cover at all from its log file, as before; one it covers in part from the
// log's lines that ended before the history began, then the rows. Each connection is taken from
// one source only: the lines of the part before, the rows of the part after.
class HistoryReader
{
public:
    // The store's history as it stands; a store without history (an older one read as it is)
    // reads every period from its lines.
    explicit HistoryReader(const SettingsStore &store);

    std::optional<qint64> completeSince() const { return m_completeSince; }

    // The line a row stands for, as the Black box writes it in blackBox's locale: dated the day
    // it ended, its start in the local time of its start, its end in the local time now.
    static LogLine LineOf(const HistoryRow &row, const BlackBox &blackBox);
    // The bytes received + sent of a row; nullopt when the link did not give both.
    static std::optional<qint64> BytesOf(const HistoryRow &row);
    // UTC seconds of the first midnight of day, local time.
    static qint64 MidnightOf(QDate day);

    // The Days view's series of user on isp: LoadDaySeries, with the history wherever it
    // covers the periods, and the bytes of the days it covers whole. Fails only when the history
    // cannot be read.
    Result<DaySeries> LoadDays(const BlackBox &blackBox, const QString &user, const QString &isp,
                               const BillingPeriods &periods, const LogReader &reader) const;

    // The lines of user on isp, previous period first, each handed to visit as it is read
    // (false stops): the log files' lines, or the rows where the history covers the period
    // (with the rows' bytes; a line from a file has none).
    // periods: those around today.
    Outcome VisitLines(const BlackBox &blackBox, const LogReader &reader, const QString &user,
                       const QString &isp, const BillingPeriods &periods,
                       const std::function<bool(ExportedLine &&)> &visit) const;

private:
    enum class Source { Lines, Both, History };
    // How the period from first (its first day) to next (the day after its last) is read.
    Source sourceFor(QDate first, QDate next) const;
    // The rows of one period, that started before next and whose line is dated in it (or later,
    // for the last period), as lines: with their text in withText's locale when given (the text
    // costs more than the rest).
    Outcome visitRows(const QString &user, const QString &isp, QDate first, QDate next, bool last,
                      const std::function<bool(const HistoryRow &, LogLine &&)> &visit,
                      const BlackBox *withText) const;

    const SettingsStore &m_store;
    std::optional<qint64> m_completeSince;
    QString m_problem; // why the history could not be read, if it could not
};
