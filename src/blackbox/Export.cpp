/*
 * Turns the usage counters and the connection lines of users and ISPs into CSV or JSON. The
 * counters are built whole in memory by ExportCounters, while lines pass one at a time through
 * LineExportWriter, whose Sink collects them into blocks and remembers the first failed write. A
 * writer needs begin(), then add() per line, then end(), since only end() closes the JSON and
 * pushes out the last block. ExportSource ties this to a data folder: Open takes a read-only
 * snapshot of the settings, Names gives the lists that NarrowExportNames can cut down, and the
 * Write methods send the result to a device. Names stay in the store's form for every lookup and
 * pass through ExportedName only for output.
 */
#include "blackbox/Export.h"

#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "blackbox/DaySeries.h"
#include "blackbox/HistoryReader.h"
#include "settings/NameLists.h"
#include "settings/PeriodKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The volume keys came after the export's first columns: the 64-bit ones (bytes and volume
// limits) and the periods' volume flags.
bool isVolumeKey(const SettingsKey &key)
{
    if (std::strcmp(key.form, "int64") == 0)
        return true;
    // The volume flags do not have the 64-bit form, so they are found by key name in each period's
    // row.
    for (const PeriodKeys &period : Periods) {
        if (std::strcmp(key.key, period.volumeElapsed.key) == 0)
            return true;
    }
    return false;
}

// The keys of one kind of section, in the order of the table of keys: the time keys, or the
// volume keys.
QList<const SettingsKey *> keysOf(SettingsKey::Kind kind, bool volume)
{
    QList<const SettingsKey *> keys;
    // The row is taken by reference because the list keeps its address: the pointers lead into
    // Settings::Keys itself, and a copy would leave them dangling.
    for (const SettingsKey &key : Settings::Keys) {
        if (key.kind == kind && isVolumeKey(key) == volume)
            keys.append(&key);
    }
    return keys;
}

// A value of the store by its table row: the integer (32- or 64-bit as its form says), or
// nullopt when it cannot be read.
std::optional<qint64> intValue(const Settings &settings, const QString &section,
                               const SettingsKey &key)
{
    const std::optional<QString> text = settings.store().GetValue(
        section, QLatin1String(key.key), QString::fromLatin1(key.defaultText));
    if (!text)
        return std::nullopt;
    if (std::strcmp(key.form, "int64") == 0)
        return SettingsBase::parseInt64(*text);
    // A 32-bit value is widened to 64 bits. Text that does not parse falls through to nullopt, so
    // it is exported as an empty field or null and not as a misleading 0.
    if (const std::optional<qint32> value = SettingsBase::parseInt(*text))
        return *value;
    return std::nullopt;
}

// Quotes a field only when it holds a comma, a quote or a line break, or starts or ends with a
// space, which some readers would trim. An empty text stays empty, without quotes.
QByteArray csvField(const QString &text)
{
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                       text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!quote)
        return text.toUtf8();
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + quoted.toUtf8() + '"';
}

// Joins the fields with commas and ends the row with CR LF. It does not check the number of
// fields, so callers must keep rows and header in step.
QByteArray csvRow(const QStringList &fields)
{
    QByteArray row;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += ',';
        row += csvField(fields.at(i));
    }
    return row + "\r\n";
}

// An unknown number becomes an empty field, which a reader can tell from a real 0.
QString csvNumber(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}

// An unknown number becomes an explicit null, so the key is present in each object.
QJsonValue jsonNumber(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// These words are part of the export format and are therefore not translated. The switch has no
// default, so a compiler can warn when a new mark lacks its word; the return after it serves only
// values outside the enum.
QString markName(LogLine::Mark mark)
{
    switch (mark) {
    case LogLine::Mark::None:
        return QStringLiteral("none");
    case LogLine::Mark::Quit:
        return QStringLiteral("quit");
    case LogLine::Mark::LoginTimeout:
        return QStringLiteral("login-timeout");
    case LogLine::Mark::AbortedLogin:
        return QStringLiteral("aborted-login");
    case LogLine::Mark::BadPassword:
        return QStringLiteral("bad-password");
    case LogLine::Mark::Other:
        return QStringLiteral("other");
    }
    return QString();
}

// Looks messages up under the context "Export", which the translation files must use as well.
QString tr(const char *text)
{
    return QCoreApplication::translate("Export", text);
}

QStringList exportedNames(const QStringList &names)
{
    QStringList out;
    out.reserve(names.size());
    for (const QString &name : names)
        out.append(ExportedName(name));
    return out;
}

} // namespace

// Makes a name that can be written as UTF-8: proper surrogate pairs are kept, and lone surrogates,
// which have no UTF-8 form, are replaced by visible text. The result is for output and comparison,
// not for building section names or paths.
QString ExportedName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Pairs must be tested first, because the low half of a proper pair can lie in the range
        // used for raw bytes. U+1F4A9 is D83D DCA9, and its second half alone would come out as
        // \xA9.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(name.at(++i));
        } else if (c.isSurrogate()) {
            // A byte of the entry name that was not UTF-8 (U+DC00 + the byte).
            const ushort u = c.unicode();
            // Only bytes from 0x80 to 0xFF can fail to be UTF-8, hence the range. U+DCE9 minus
            // 0xDC00 is 0xE9 and is written as \xE9; only the digits are put in upper case.
            if (u >= 0xDC80 && u <= 0xDCFF)
                out.append(QStringLiteral("\\x") + QString::number(u - 0xDC00, 16).toUpper());
            else
                out.append(QChar(QChar::ReplacementCharacter));
        } else {
            out.append(c);
        }
    }
    return out;
}

std::optional<ExportFormat> ExportFormatNamed(const QString &name)
{
    if (name.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return ExportFormat::Csv;
    if (name.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
        return ExportFormat::Json;
    return std::nullopt;
}

// Exports every user combined with every ISP. A user or ISP list that cannot be read counts as
// empty here, giving a document without entries, whereas ExportSource::Names reports that as a
// failure.
QByteArray ExportCounters(const Settings &settings, ExportFormat format)
{
    const QStringList users = NameLists::Names(settings.GetUserList().value_or(QString()));
    QStringList isps;
    for (const QString &token : NameLists::Names(settings.GetIspList().value_or(QString())))
        isps.append(IspNameFromToken(token));
    // The pair's and the ISP's time keys, then their volume keys, so that the columns a reader
    // of the time keys knows keep their places.
    const QList<const SettingsKey *> pairKeys =
        keysOf(SettingsKey::Pair, false) + keysOf(SettingsKey::Pair, true);
    const QList<const SettingsKey *> ispKeys =
        keysOf(SettingsKey::Isp, false) + keysOf(SettingsKey::Isp, true);

    if (format == ExportFormat::Csv) {
        struct Column
        {
            const SettingsKey *key;
            // Tells which section the value is read from: that of the user and ISP together, or
            // that of the ISP alone.
            bool ofPair;
        };
        QList<Column> columns;
        // Gives four blocks of columns: pair time, ISP time, pair volume, ISP volume. Listing all
        // pair keys before the ISP keys would push the ISP time columns to the right and break
        // readers that go by position.
        for (const bool volume : {false, true}) {
            for (const SettingsKey *key : keysOf(SettingsKey::Pair, volume))
                columns.append({key, true});
            for (const SettingsKey *key : keysOf(SettingsKey::Isp, volume))
                columns.append({key, false});
        }
        QStringList header{QStringLiteral("user"), QStringLiteral("isp")};
        for (const Column &column : columns)
            header.append(QLatin1String(column.key->key));
        QByteArray out = csvRow(header);
        // Two users and three ISPs give six rows after the header. The ISP's own values are
        // repeated in the row of each user, and without users no ISP appears at all.
        for (const QString &user : users) {
            for (const QString &isp : isps) {
                QStringList row{ExportedName(user), ExportedName(isp)};
                for (const Column &column : columns)
                    row.append(
                        csvNumber(intValue(settings,
                                           column.ofPair ? SettingsBase::pairSection(user, isp)
                                                         : SettingsBase::ispSection(isp),
                                           *column.key)));
                out += csvRow(row);
            }
        }
        return out;
    }

    // In JSON the ISP's own values stand once per ISP, apart from the pairs, so they are present
    // even when there are no users.
    QJsonArray ispArray;
    for (const QString &isp : isps) {
        QJsonObject object{{QStringLiteral("name"), ExportedName(isp)}};
        for (const SettingsKey *key : ispKeys)
            object.insert(QLatin1String(key->key),
                          jsonNumber(intValue(settings, SettingsBase::ispSection(isp), *key)));
        ispArray.append(object);
    }
    QJsonArray pairs;
    for (const QString &user : users) {
        for (const QString &isp : isps) {
            QJsonObject object{{QStringLiteral("user"), ExportedName(user)},
                               {QStringLiteral("isp"), ExportedName(isp)}};
            for (const SettingsKey *key : pairKeys)
                object.insert(
                    QLatin1String(key->key),
                    jsonNumber(intValue(settings, SettingsBase::pairSection(user, isp), *key)));
            pairs.append(object);
        }
    }
    // QJsonObject keeps its keys sorted, so the order of insertion here and above does not show in
    // the output. Readers must go by key.
    const QJsonObject root{
        {QStringLiteral("format"), QStringLiteral("quorvel-counters")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("users"), QJsonArray::fromStringList(exportedNames(users))},
        {QStringLiteral("isps"), ispArray},
        {QStringLiteral("pairs"), pairs},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Collects the lines of one user on one ISP, from the connection history when it can be read,
// otherwise from the two log files.
QList<ExportedLine> LogLinesOf(const BlackBox &blackBox, const LogReader &reader,
                               const QString &user, const QString &isp)
{
    QList<ExportedLine> out;
    const Settings &settings = blackBox.settings();
    const BillingPeriods periods = IspBillingPeriods(settings, isp, QDate::currentDate());
    const Outcome read =
        HistoryReader(settings.store())
            .VisitLines(blackBox, reader, user, isp, periods, [&out](ExportedLine &&line) {
                // Returning true asks for the next line; nothing here ends the visit early.
                out.append(std::move(line));
                return true;
            });
    if (read)
        return out;
    // The history cannot be read: the lines, which are always written beside it.
    out.clear();
    // The list was emptied first, because lines visited before the failure would otherwise appear
    // twice. The previous log goes before the current one to keep the oldest lines first, and a
    // log that cannot be read adds none. Log lines carry no byte counts.
    for (const bool previous : {true, false}) {
        for (LogLine &line : reader.Parse(ReadLogFile(blackBox, user, isp, previous)))
            out.append({user, isp, previous, std::move(line)});
    }
    return out;
}

namespace {

QString period(const ExportedLine &l)
{
    return l.previous ? QStringLiteral("previous") : QStringLiteral("current");
}

// The date is always in ISO form, whatever locale the log was written in. A line that was not
// parsed has no date to trust, so the text is empty.
QString dateOf(const LogLine &l)
{
    return l.parsed ? l.date.toString(Qt::ISODate) : QString();
}

QString timeOf(const LogLine &l, QTime t)
{
    return l.parsed ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

// The fields must stay in the order of the header that LineExportWriter::begin writes. A line that
// was not parsed keeps all its columns, with date, times, seconds and mark empty, and its raw text
// still goes out in "line".
QByteArray csvLine(const ExportedLine &e)
{
    const LogLine &l = e.line;
    return csvRow({ExportedName(e.user), ExportedName(e.isp), period(e),
                   l.parsed ? QStringLiteral("true") : QStringLiteral("false"), dateOf(l),
                   timeOf(l, l.start), timeOf(l, l.end),
                   l.parsed ? QString::number(l.seconds) : QString(),
                   l.parsed ? markName(l.mark) : QString(), l.markText, l.user, l.text,
                   csvNumber(e.bytesReceived), csvNumber(e.bytesSent)});
}

// A JSON string, quotes included: what RFC 8259 says must be escaped is, the rest stays UTF-8.
void appendJsonString(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    // Going byte by byte is sound in UTF-8: each byte of a multi-byte character is 0x80 or above,
    // so none can be mistaken for a quote, a backslash or a control character.
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast matters where char is signed: the byte 0xC3 would be -61 there, pass as
            // less than 0x20 and be escaped, which would break the character.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// One line's object on one line of text, written by hand: a QJsonObject a line costs more than
// reading the line.
QByteArray jsonLine(const ExportedLine &e)
{
    const LogLine &l = e.line;
    QByteArray out;
    // Only a first guess that saves reallocations; the array grows when the text needs more.
    out.reserve(256 + 2 * l.text.size());
    // Each field brings its own leading comma, so it can only follow the "user" member written
    // first. Keys are copied without escaping and must be plain literals.
    const auto field = [&out](const char *key, const QString &value) {
        out += ", \"";
        out += key;
        out += "\": ";
        appendJsonString(out, value);
    };
    out += "{\"user\": ";
    appendJsonString(out, ExportedName(e.user));
    field("isp", ExportedName(e.isp));
    field("period", period(e));
    out += l.parsed ? ", \"parsed\": true" : ", \"parsed\": false";
    // Unlike the CSV row, which leaves columns empty, the object of an unparsed line omits these
    // keys. Readers should check "parsed" first.
    if (l.parsed) {
        field("date", dateOf(l));
        field("start", timeOf(l, l.start));
        field("end", timeOf(l, l.end));
        out += ", \"seconds\": " + QByteArray::number(l.seconds);
        field("mark", markName(l.mark));
        field("markText", l.markText);
        // The key appears only for a refused password, while the CSV column carries the field for
        // any mark.
        if (l.mark == LogLine::Mark::BadPassword)
            field("loginUser", l.user);
    }
    field("line", l.text);
    const auto number = [&out](const char *key, const std::optional<qint64> &value) {
        out += ", \"";
        out += key;
        out += "\": ";
        out += value ? QByteArray::number(*value) : QByteArray("null");
    };
    number("received", e.bytesReceived);
    number("sent", e.bytesSent);
    out += '}';
    return out;
}

} // namespace

// Bytes on their way to the device, a block at a time; the first failure is kept and ends
// every later write.
class LineExportWriter::Sink
{
public:
    explicit Sink(QIODevice &out) : m_out(out) {}
    // An ok result may only mean that the bytes are waiting in memory: under a full block nothing
    // reaches the device until flush().
    Outcome put(const QByteArray &bytes)
    {
        m_pending += bytes;
        if (m_pending.size() < BlockSize)
            return m_failure;
        return flush();
    }
    // Must be called once after the last put, as destroying the sink writes nothing.
    Outcome flush()
    {
        if (!m_failure)
            return m_failure;
        // A write that fails (-1) and one that takes only part both count as failures; the
        // remainder is not tried again.
        if (!m_pending.isEmpty() && m_out.write(m_pending) != m_pending.size()) {
            QString why = m_out.errorString();
            if (why.isEmpty())
                why = tr("the output took only part of it");
            m_failure = Outcome::Failed(tr("Couldn't write the export: %1").arg(why));
            return m_failure;
        }
        m_pending.clear();
        return Outcome::Ok();
    }

private:
    // A threshold and not an exact size: 65,000 waiting bytes plus a line of 1,000 go out as one
    // write of 66,000.
    static constexpr qsizetype BlockSize = 65536;
    QIODevice &m_out;
    QByteArray m_pending;
    // Stays ok until a write fails, which is why put() can return it as its normal result.
    Outcome m_failure;
};

LineExportWriter::LineExportWriter(QIODevice &out, ExportFormat format)
    : m_sink(std::make_unique<Sink>(out)), m_format(format)
{
}

// Defined here because unique_ptr needs the complete Sink to delete it, and the class is complete
// only in this file. Nothing is flushed, so end() must have run before.
LineExportWriter::~LineExportWriter() = default;

Outcome LineExportWriter::begin()
{
    if (m_format == ExportFormat::Csv)
        return m_sink->put(
            csvRow({QStringLiteral("user"), QStringLiteral("isp"), QStringLiteral("period"),
                    QStringLiteral("parsed"), QStringLiteral("date"), QStringLiteral("start"),
                    QStringLiteral("end"), QStringLiteral("seconds"), QStringLiteral("mark"),
                    QStringLiteral("markText"), QStringLiteral("loginUser"), QStringLiteral("line"),
                    QStringLiteral("received"), QStringLiteral("sent")}));
    // Leaves the array open: add() puts the entries in and end() closes it.
    return m_sink->put("{\n    \"format\": \"quorvel-blackbox\",\n    \"version\": 1,\n"
                       "    \"lines\": [");
}

Outcome LineExportWriter::add(const ExportedLine &line)
{
    if (m_format == ExportFormat::Csv)
        return m_sink->put(csvLine(line));
    // The separator goes before an entry because add() cannot know whether another will follow.
    // The first entry gets only the line break, so no comma is left over.
    const QByteArray separator =
        m_count++ == 0 ? QByteArray("\n        ") : QByteArray(",\n        ");
    return m_sink->put(separator + jsonLine(line));
}

Outcome LineExportWriter::end()
{
    if (m_format == ExportFormat::Json) {
        // With no entries the bracket closes at once, giving "lines": [], and otherwise it goes on
        // a line of its own.
        if (Outcome put =
                m_sink->put(m_count == 0 ? QByteArray("]\n}\n") : QByteArray("\n    ]\n}\n"));
            !put)
            return put;
    }
    // Needed for CSV as well, since the last rows usually do not fill a block.
    return m_sink->flush();
}

QByteArray ExportLines(const QList<ExportedLine> &lines, ExportFormat format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    LineExportWriter writer(buffer, format);
    // A buffer in memory takes every byte.
    static_cast<void>(writer.begin());
    for (const ExportedLine &line : lines)
        static_cast<void>(writer.add(line));
    // Without this call an export of less than 65,536 bytes would return empty, as all of it would
    // still wait in the sink.
    static_cast<void>(writer.end());
    return bytes;
}

// Works on its own copy of the names and cuts each list to the one asked for. An empty request
// keeps the whole list; an unknown name fails with the names that exist, and the user is checked
// before the ISP.
Result<ExportNames> NarrowExportNames(ExportNames names, const QString &user, const QString &isp)
{
    // The one name asked for, asked for as the store holds it or as the export writes it.
    const auto narrow = [](QStringList &among, const QString &asked) {
        if (asked.isEmpty())
            return true;
        for (const QString &name : among) {
            if (name == asked || ExportedName(name) == asked) {
                // The name refers into the list being replaced, so a new list copies it first. The
                // loop must end right after, because its iterators are no longer valid.
                among = QStringList{name};
                return true;
            }
        }
        return false;
    };
    const QString comma = QStringLiteral(", ");
    // Both texts go into one arg() call, so a "%2" inside the name asked for is not taken for a
    // placeholder.
    if (!narrow(names.users, user))
        return Result<ExportNames>::Failed(tr("There is no user named \"%1\". The users are: %2.")
                                               .arg(user, exportedNames(names.users).join(comma)));
    if (!narrow(names.isps, isp))
        return Result<ExportNames>::Failed(tr("There is no ISP named \"%1\". The ISPs are: %2.")
                                               .arg(isp, exportedNames(names.isps).join(comma)));
    return names;
}

struct ExportSource::Parts
{
    explicit Parts(const QString &dataFolder)
        : folder(dataFolder), settings(store), names(settings),
          // The writer's folder layout only: no name list walk, no folder made.
          blackBox(settings, names, dataFolder + QStringLiteral("/blackbox"))
    {
    }
    // Members are built in this order, and each one uses those before it: settings needs the
    // store, names needs the settings, and blackBox keeps references to both. Reordering them
    // would hand out references to objects not yet built.
    QString folder;
    SettingsStore store;
    Settings settings;
    NameLists names;
    BlackBox blackBox;
};

ExportSource::ExportSource(const QString &dataFolder) : m_parts(std::make_unique<Parts>(dataFolder))
{
}

ExportSource::~ExportSource() = default;

// The store is opened first and the snapshot taken after it; if either step fails, the half-built
// source is dropped and the store's last error is returned.
Result<std::unique_ptr<ExportSource>> ExportSource::Open(const QString &dataFolder)
{
    std::unique_ptr<ExportSource> source(new ExportSource(dataFolder));
    SettingsStore &store = source->m_parts->store;
    // One picture of the store, however the running program goes on writing meanwhile.
    if (!store.openReadOnly(dataFolder + QStringLiteral("/settings.sqlite")) ||
        !store.HoldSnapshot())
        return Result<std::unique_ptr<ExportSource>>::Failed(
            tr("Couldn't read the settings: %1").arg(store.lastError()));
    return source;
}

// Both lists must be readable. ISP tokens are turned into names here, the form that the lookups
// and NarrowExportNames work with.
Result<ExportNames> ExportSource::Names() const
{
    const Settings &settings = m_parts->settings;
    const std::optional<QString> userList = settings.GetUserList();
    const std::optional<QString> ispList = settings.GetIspList();
    if (!userList || !ispList)
        return Result<ExportNames>::Failed(
            tr("Couldn't read the user and ISP lists: %1").arg(m_parts->store.lastError()));
    ExportNames names;
    names.users = NameLists::Names(*userList);
    for (const QString &token : NameLists::Names(*ispList))
        names.isps.append(IspNameFromToken(token));
    return names;
}

Outcome ExportSource::WriteCounters(ExportFormat format, QIODevice &out) const
{
    LineExportWriter::Sink sink(out);
    if (Outcome put = sink.put(ExportCounters(m_parts->settings, format)); !put)
        return put;
    // The counters may be smaller than a block, so without this they might never reach the device.
    return sink.flush();
}

// Streams the lines user by user and ISP by ISP without holding them all in memory. After a
// failure the device may already hold the start of an incomplete document.
Outcome ExportSource::WriteLines(const ExportNames &names, ExportFormat format,
                                 QIODevice &out) const
{
    const BlackBox &blackBox = m_parts->blackBox;
    const LogReader reader;
    LineExportWriter writer(out, format);
    if (Outcome begun = writer.begin(); !begun)
        return begun;
    const HistoryReader history(m_parts->store);
    // Taken once, so an export that runs past midnight uses the same day for all its billing
    // periods.
    const QDate today = QDate::currentDate();
    for (const QString &user : names.users) {
        for (const QString &isp : names.isps) {
            const BillingPeriods periods = IspBillingPeriods(m_parts->settings, isp, today);
            // The visitor can only answer whether to go on, so the reason for a failed write is
            // carried out of it here. It stays ok when there are no lines.
            Outcome written;
            const Outcome read =
                history.VisitLines(blackBox, reader, user, isp, periods, [&](ExportedLine &&line) {
                    written = writer.add(line);
                    return written.ok();
                });
            // Checked before the result of the visit, so that the caller gets the device's reason
            // when a failed write ended the visit.
            if (!written)
                return written;
            // There is no fallback to the log files as in LogLinesOf: lines already handed to the
            // writer cannot be taken back, and reading the logs would repeat them.
            if (!read)
                return read;
        }
    }
    return writer.end();
}
