#include "ExportCommand.h"

#include "DataFolder.h"
#include "Export.h"

#include <QCoreApplication>
#include <QFile>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ExportCommand", text);
}

const QString ExportOption = QStringLiteral("--export");
const QString ExportLogOption = QStringLiteral("--export-log");

void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

} // namespace

bool IsExportCommand(const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        if (argument == ExportOption || argument == ExportLogOption ||
            argument.startsWith(ExportOption + QLatin1Char('=')) ||
            argument.startsWith(ExportLogOption + QLatin1Char('=')))
            return true;
    }
    return false;
}

QString ExportUsage()
{
    return tr("  --export csv|json                  print every user x ISP counter and end\n"
              "  --export-log csv|json [USER [ISP]] print the Black box lines read into fields "
              "(all users and ISPs, or the given ones) and end\n");
}

int RunExportCommand(const QStringList &arguments, std::FILE *out, std::FILE *err)
{
    const auto usage = [&](const QString &problem) {
        print(err, QStringLiteral("quorvel: ") + problem + QLatin1Char('\n') +
                       tr("Usage:\n") + ExportUsage());
        return 2;
    };

    ExportRequest request;
    QString formatName;
    QStringList rest;
    bool seen = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        bool log = false;
        QString value;
        bool matched = false;
        for (const QString &option : {ExportLogOption, ExportOption}) {
            if (argument == option) {
                if (i + 1 >= arguments.size())
                    return usage(tr("%1 needs a format: csv or json.").arg(option));
                value = arguments.at(++i);
            } else if (argument.startsWith(option + QLatin1Char('='))) {
                value = argument.mid(option.size() + 1);
            } else {
                continue;
            }
            log = option == ExportLogOption;
            matched = true;
            break;
        }
        if (!matched) {
            rest.append(argument);
            continue;
        }
        if (seen)
            return usage(tr("Give one of --export and --export-log, once."));
        seen = true;
        request.what = log ? ExportRequest::What::Log : ExportRequest::What::Counters;
        formatName = value;
    }
    if (!seen)
        return usage(tr("No export was asked for."));
    const std::optional<ExportFormat> format = ExportFormatNamed(formatName);
    if (!format)
        return usage(tr("Unknown export format \"%1\": use csv or json.").arg(formatName));
    request.format = *format;
    if (request.what == ExportRequest::What::Counters && !rest.isEmpty())
        return usage(tr("--export takes no names; --export-log takes a user and an ISP."));
    if (rest.size() > 2)
        return usage(tr("--export-log takes at most a user and an ISP."));
    request.user = rest.value(0);
    request.isp = rest.value(1);

    QFile output;
    if (!output.open(out, QIODevice::WriteOnly)) {
        print(err, tr("quorvel: Couldn't write to the standard output.\n"));
        return 1;
    }
    QString error;
    const int status = RunExport(DefaultDataFolder(), request, output, &error);
    output.close();
    if (status != 0)
        print(err, QStringLiteral("quorvel: ") + error + QLatin1Char('\n'));
    return status;
}
