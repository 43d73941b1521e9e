#pragma once

#include "base/Outcome.h"
#include "blackbox/LogReader.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class BlackBox;
class Settings;

// The figures taken elsewhere: every user × ISP counter, and Black box lines read into fields,
// as CSV (RFC 4180: comma-separated, CR LF, fields quoted where they hold a comma, a quote or a
// line end) or JSON (UTF-8). Names are the readable ones, never the store's escaped forms.
// docs/export.md describes both formats.
enum class ExportFormat { Csv, Json };
std::optional<ExportFormat> ExportFormatNamed(const QString &name);

// A name as the exports write it: UTF-8 as it stands, and each byte of an entry name that was
// not UTF-8 (held as U+DC00 + the byte, see IspNameFromBytes) as the text \xHH, so that two
// names that differ only in such bytes stay two names. The exports also take a name in this form.
QString ExportedName(const QString &name);

// Every user of the user list on every ISP of the ISP list: the pair's keys, then the ISP's
// billing day and totals. A value that cannot be read is empty in CSV and null in JSON.
QByteArray ExportCounters(const Settings &settings, ExportFormat format);

// One exported Black box line and whose log it stands in.
struct ExportedLine
{
    QString user;
    QString isp;
    bool previous = false; // from the previous period's log (.old)
    LogLine line;
    // From the connection history's row; a log file's line has none.
    std::optional<qint64> bytesReceived = std::nullopt;
    std::optional<qint64> bytesSent = std::nullopt;
};
// The lines of user's logs on isp (previous period first), in file order.
QList<ExportedLine> LogLinesOf(const BlackBox &blackBox, const LogReader &reader,
                               const QString &user, const QString &isp);
QByteArray ExportLines(const QList<ExportedLine> &lines, ExportFormat format);

// Exported lines written one at a time (the header first, the end last), so that a log of any
// length goes out in the memory of one line. Once a write failed, every later call fails with
// the same problem; end() writes what is left.
class LineExportWriter
{
public:
    LineExportWriter(QIODevice &out, ExportFormat format);
    ~LineExportWriter();
    LineExportWriter(const LineExportWriter &) = delete;
    LineExportWriter &operator=(const LineExportWriter &) = delete;
    Outcome begin();
    Outcome add(const ExportedLine &line);
    Outcome end();

    // Bytes on their way to the device, checked as they go.
    class Sink;

private:
    std::unique_ptr<Sink> m_sink;
    ExportFormat m_format;
    qsizetype m_count = 0;
};

// quorvel --export and --export-log, against the store and the Black boxes of a data folder,
// read only: the store is opened read-only and the instance lock is never taken, so it runs
// beside a running Quorvel. users/isps empty: all of them (--export-log only).
struct ExportRequest
{
    enum class What { Counters, Log };
    What what = What::Counters;
    ExportFormat format = ExportFormat::Csv;
    QString user; // --export-log: one user only
    QString isp;  // --export-log: one ISP only
};

// The users and the ISPs whose lines an export writes.
struct ExportNames
{
    QStringList users;
    QStringList isps;
};
// names narrowed to the user and the ISP asked for (either as the store holds it or as the
// export writes it; an empty one: all of them). Fails, naming the ones there are, when there is
// no user or no ISP of that name: the command line tells that failure from the others.
Result<ExportNames> NarrowExportNames(ExportNames names, const QString &user, const QString &isp);

// A data folder as the exports read it: its store opened read-only and held at one picture,
// however the running program goes on writing meanwhile, and its Black boxes.
class ExportSource
{
public:
    // Creates nothing in dataFolder, not even a missing store.
    static Result<std::unique_ptr<ExportSource>> Open(const QString &dataFolder);
    ~ExportSource();
    ExportSource(const ExportSource &) = delete;
    ExportSource &operator=(const ExportSource &) = delete;

    // Every user and ISP of the lists.
    Result<ExportNames> Names() const;
    Outcome WriteCounters(ExportFormat format, QIODevice &out) const;
    // Line by line from each log to out: a log of any length takes the memory of a line.
    Outcome WriteLines(const ExportNames &names, ExportFormat format, QIODevice &out) const;

private:
    explicit ExportSource(const QString &dataFolder);
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
