/*
 * Turns a parsed export command into one run: arguments are checked first, then the output
 * descriptor, then the data folder is opened and its figures are written. Messages go to err as
 * text, while the export itself goes through a QFile on out's own descriptor. Each step returns
 * early on failure, so its position decides the exit status. A finished run closes out's
 * descriptor, so the caller can't print to out afterwards.
 */
#include "blackbox/ExportCommand.h"

#include "blackbox/Export.h"
#include "platform/DataFolder.h"
#include "platform/ErrnoText.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ExportCommand", text);
}

void print(std::FILE *stream, const QString &text)
{
    // Messages are converted to the locale's encoding; the export's bytes don't pass through here.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int usageError(std::FILE *err, const QString &problem);

} // namespace

QString ExportUsage()
{
    return tr("  --export csv|json                  print every user x ISP counter and end\n"
              "  --export-log csv|json [USER [ISP]] print the Black box lines read into fields "
              "(all users and ISPs, or the given ones) and end\n");
}

namespace {
int usageError(std::FILE *err, const QString &problem)
{
    print(err, QStringLiteral("quorvel: ") + problem + QLatin1Char('\n') + tr("Usage:\n") +
                   ExportUsage());
    return 2;
}
} // namespace

int RunExportCommand(ExportRequest::What what, const QString &formatName, const QStringList &names,
                     std::FILE *out, std::FILE *err)
{
    ExportRequest request;
    request.what = what;
    const std::optional<ExportFormat> format = ExportFormatNamed(formatName);
    if (!format)
        return usageError(err,
                          tr("Unknown export format \"%1\": use csv or json.").arg(formatName));
    request.format = *format;
    if (what == ExportRequest::What::Counters && !names.isEmpty())
        return usageError(err,
                          tr("--export takes no names; --export-log takes a user and an ISP."));
    if (names.size() > 2)
        return usageError(err, tr("--export-log takes at most a user and an ISP."));
    // value() gives an empty string past the end of the list, which NarrowExportNames takes as
    // all: with only "anna" given, isp stays empty and her lines on every ISP are written.
    request.user = names.value(0);
    request.isp = names.value(1);

    // Straight to the descriptor: every write's failure (a full disk, a closed pipe, an output
    // not open for writing) comes back here, and the close is checked too.
    std::fflush(out);
    const int fd = ::fileno(out);
    // A stream without a descriptor gives fd -1 and skips fcntl. The access mode is compared under
    // O_ACCMODE because O_RDONLY is no bit that could be tested by itself.
    const int flags = fd < 0 ? -1 : ::fcntl(fd, F_GETFL);
    QFile output;
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY ||
        !output.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                     QFileDevice::DontCloseHandle)) {
        print(err, tr("quorvel: Couldn't write the export: the standard output is closed or not "
                      "open for writing.\n"));
        return 1;
    }
    const auto failed = [err](const Outcome &failure, int status) {
        print(err, QStringLiteral("quorvel: ") + failure.problem() + QLatin1Char('\n'));
        return status;
    };
    const Result<std::unique_ptr<ExportSource>> source = ExportSource::Open(DefaultDataFolder());
    if (!source)
        return failed(source.outcome(), 1);
    Outcome written;
    if (request.what == ExportRequest::What::Counters) {
        written = (*source)->WriteCounters(request.format, output);
    } else {
        const Result<ExportNames> listed = (*source)->Names();
        if (!listed)
            return failed(listed.outcome(), 1);
        // Names are matched before the first line is written, so an unknown one leaves out empty.
        const Result<ExportNames> narrowed = NarrowExportNames(*listed, request.user, request.isp);
        // A name not known is a usage error, as an unknown format is.
        if (!narrowed)
            return failed(narrowed.outcome(), 2);
        written = (*source)->WriteLines(*narrowed, request.format, output);
    }
    // Part of the export may already be in out by now; only the status tells it from a whole one.
    if (!written)
        return failed(written, 1);
    output.close();
    // DontCloseHandle left fd open for this call, whose result can be checked. EINTR counts as
    // done: on Linux the descriptor is already released then, and a retry could close another.
    if (::close(fd) != 0 && errno != EINTR)
        return failed(Outcome::Failed(tr("Couldn't write the export: %1").arg(ErrnoText(errno))),
                      1);
    return 0;
}
