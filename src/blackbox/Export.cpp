#include "Export.h"

#include "BlackBox.h"
#include "DaySeries.h"
#include "IspName.h"
#include "NameLists.h"
#include "Settings.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// The keys of one kind of section, in the order of the table of keys.
QList<const SettingsKey *> keysOf(SettingsKey::Kind kind)
{
    QList<const SettingsKey *> keys;
    for (const SettingsKey &key : Settings::Keys) {
        if (key.kind == kind)
            keys.append(&key);
    }
    return keys;
}

// A value of the store by its table row: the integer, or nullopt when it cannot be read.
std::optional<qint32> intValue(const Settings &settings, const QString &section,
                               const SettingsKey &key)
{
    const std::optional<QString> text = settings.store().GetValue(
        section, QLatin1String(key.key), QString::fromLatin1(key.defaultText));
    if (!text)
        return std::nullopt;
    return SettingsBase::parseInt(*text);
}

QByteArray csvField(const QString &text)
{
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                       text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    if (!quote)
        return text.toUtf8();
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + quoted.toUtf8() + '"';
}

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

QString csvNumber(const std::optional<qint32> &value)
{
    return value ? QString::number(*value) : QString();
}

QJsonValue jsonNumber(const std::optional<qint32> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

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

QString tr(const char *text)
{
    return QCoreApplication::translate("Export", text);
}

} // namespace

std::optional<ExportFormat> ExportFormatNamed(const QString &name)
{
    if (name.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return ExportFormat::Csv;
    if (name.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
        return ExportFormat::Json;
    return std::nullopt;
}

QByteArray ExportCounters(const Settings &settings, ExportFormat format)
{
    const QStringList users = NameLists::Names(settings.GetUserList().value_or(QString()));
    QStringList isps;
    for (const QString &token : NameLists::Names(settings.GetIspList().value_or(QString())))
        isps.append(IspNameFromToken(token));
    const QList<const SettingsKey *> pairKeys = keysOf(SettingsKey::Pair);
    const QList<const SettingsKey *> ispKeys = keysOf(SettingsKey::Isp);

    if (format == ExportFormat::Csv) {
        QStringList header{QStringLiteral("user"), QStringLiteral("isp")};
        for (const SettingsKey *key : pairKeys)
            header.append(QLatin1String(key->key));
        for (const SettingsKey *key : ispKeys)
            header.append(QLatin1String(key->key));
        QByteArray out = csvRow(header);
        for (const QString &user : users) {
            for (const QString &isp : isps) {
                QStringList row{user, isp};
                for (const SettingsKey *key : pairKeys)
                    row.append(
                        csvNumber(intValue(settings, SettingsBase::pairSection(user, isp), *key)));
                for (const SettingsKey *key : ispKeys)
                    row.append(csvNumber(intValue(settings, SettingsBase::ispSection(isp), *key)));
                out += csvRow(row);
            }
        }
        return out;
    }

    QJsonArray ispArray;
    for (const QString &isp : isps) {
        QJsonObject object{{QStringLiteral("name"), isp}};
        for (const SettingsKey *key : ispKeys)
            object.insert(QLatin1String(key->key),
                          jsonNumber(intValue(settings, SettingsBase::ispSection(isp), *key)));
        ispArray.append(object);
    }
    QJsonArray pairs;
    for (const QString &user : users) {
        for (const QString &isp : isps) {
            QJsonObject object{{QStringLiteral("user"), user}, {QStringLiteral("isp"), isp}};
            for (const SettingsKey *key : pairKeys)
                object.insert(
                    QLatin1String(key->key),
                    jsonNumber(intValue(settings, SettingsBase::pairSection(user, isp), *key)));
            pairs.append(object);
        }
    }
    const QJsonObject root{
        {QStringLiteral("format"), QStringLiteral("quorvel-counters")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("users"), QJsonArray::fromStringList(users)},
        {QStringLiteral("isps"), ispArray},
        {QStringLiteral("pairs"), pairs},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QList<ExportedLine> LogLinesOf(const BlackBox &blackBox, const LogReader &reader,
                               const QString &user, const QString &isp)
{
    QList<ExportedLine> out;
    for (const bool previous : {true, false}) {
        for (LogLine &line : reader.Parse(ReadLogFile(blackBox, user, isp, previous)))
            out.append({user, isp, previous, std::move(line)});
    }
    return out;
}

QByteArray ExportLines(const QList<ExportedLine> &lines, ExportFormat format)
{
    const auto period = [](const ExportedLine &l) {
        return l.previous ? QStringLiteral("previous") : QStringLiteral("current");
    };
    const auto date = [](const LogLine &l) {
        return l.parsed ? l.date.toString(Qt::ISODate) : QString();
    };
    const auto time = [](const LogLine &l, QTime t) {
        return l.parsed ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
    };

    if (format == ExportFormat::Csv) {
        QByteArray out = csvRow(
            {QStringLiteral("user"), QStringLiteral("isp"), QStringLiteral("period"),
             QStringLiteral("parsed"), QStringLiteral("date"), QStringLiteral("start"),
             QStringLiteral("end"), QStringLiteral("seconds"), QStringLiteral("mark"),
             QStringLiteral("markText"), QStringLiteral("loginUser"), QStringLiteral("line")});
        for (const ExportedLine &e : lines) {
            const LogLine &l = e.line;
            out += csvRow({e.user, e.isp, period(e),
                           l.parsed ? QStringLiteral("true") : QStringLiteral("false"), date(l),
                           time(l, l.start), time(l, l.end),
                           l.parsed ? QString::number(l.seconds) : QString(),
                           l.parsed ? markName(l.mark) : QString(), l.markText, l.user, l.text});
        }
        return out;
    }

    QJsonArray array;
    for (const ExportedLine &e : lines) {
        const LogLine &l = e.line;
        QJsonObject object{{QStringLiteral("user"), e.user},
                           {QStringLiteral("isp"), e.isp},
                           {QStringLiteral("period"), period(e)},
                           {QStringLiteral("parsed"), l.parsed},
                           {QStringLiteral("line"), l.text}};
        if (l.parsed) {
            object.insert(QStringLiteral("date"), date(l));
            object.insert(QStringLiteral("start"), time(l, l.start));
            object.insert(QStringLiteral("end"), time(l, l.end));
            object.insert(QStringLiteral("seconds"), l.seconds);
            object.insert(QStringLiteral("mark"), markName(l.mark));
            object.insert(QStringLiteral("markText"), l.markText);
            if (l.mark == LogLine::Mark::BadPassword)
                object.insert(QStringLiteral("loginUser"), l.user);
        }
        array.append(object);
    }
    const QJsonObject root{{QStringLiteral("format"), QStringLiteral("quorvel-blackbox")},
                           {QStringLiteral("version"), 1},
                           {QStringLiteral("lines"), array}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

int RunExport(const QString &dataFolder, const ExportRequest &request, QIODevice &out,
              QString *error)
{
    SettingsStore store;
    const QString file = dataFolder + QStringLiteral("/settings.sqlite");
    if (!store.openReadOnly(file)) {
        *error = tr("Couldn't read the settings: %1").arg(store.lastError());
        return 1;
    }
    // One picture of the store, however the running program goes on writing meanwhile.
    if (!store.HoldSnapshot()) {
        *error = tr("Couldn't read the settings: %1").arg(store.lastError());
        return 1;
    }
    Settings settings(store);

    QByteArray bytes;
    if (request.what == ExportRequest::What::Counters) {
        bytes = ExportCounters(settings, request.format);
    } else {
        const std::optional<QString> userList = settings.GetUserList();
        const std::optional<QString> ispList = settings.GetIspList();
        if (!userList || !ispList) {
            *error = tr("Couldn't read the user and ISP lists: %1").arg(store.lastError());
            return 1;
        }
        QStringList users = NameLists::Names(*userList);
        QStringList isps;
        for (const QString &token : NameLists::Names(*ispList))
            isps.append(IspNameFromToken(token));
        if (!request.user.isEmpty()) {
            if (!users.contains(request.user)) {
                *error = tr("There is no user named \"%1\". The users are: %2.")
                             .arg(request.user, users.join(QStringLiteral(", ")));
                return 2;
            }
            users = QStringList{request.user};
        }
        if (!request.isp.isEmpty()) {
            if (!isps.contains(request.isp)) {
                *error = tr("There is no ISP named \"%1\". The ISPs are: %2.")
                             .arg(request.isp, isps.join(QStringLiteral(", ")));
                return 2;
            }
            isps = QStringList{request.isp};
        }
        // The writer's folder layout only: no name list walk, no folder made.
        NameLists names(settings);
        const BlackBox blackBox(settings, names, dataFolder + QStringLiteral("/blackbox"));
        const LogReader reader;
        QList<ExportedLine> lines;
        for (const QString &user : users) {
            for (const QString &isp : isps)
                lines += LogLinesOf(blackBox, reader, user, isp);
        }
        bytes = ExportLines(lines, request.format);
    }
    if (out.write(bytes) != bytes.size()) {
        *error = tr("Couldn't write the export: %1").arg(out.errorString());
        return 1;
    }
    return 0;
}
