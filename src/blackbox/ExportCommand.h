#pragma once

#include "blackbox/Export.h"

#include <QStringList>

#include <cstdio>
#include <optional>

// quorvel --export csv|json and --export-log csv|json [USER [ISP]], as the command line was
// parsed: what, the format's name and the names given after it (none for the counters; a user
// and an ISP at most for the log). Runs against DefaultDataFolder() without a display or the
// instance lock, printing to out and any error to err; the exit status (0 done, 1 failed, 2 an
// unknown format or name): the steps of the export (ExportSource, NarrowExportNames) give their
// problem, and which step failed gives the status.
int RunExportCommand(ExportRequest::What what, const QString &formatName, const QStringList &names,
                     std::FILE *out, std::FILE *err);
// What --help shows of the export options.
QString ExportUsage();
