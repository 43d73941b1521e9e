#pragma once

#include "Export.h"

#include <QStringList>

#include <cstdio>
#include <optional>

// quorvel --export csv|json and --export-log csv|json [USER [ISP]]: true when arguments ask
// for an export (the program then runs it and ends, without a display or the instance lock).
bool IsExportCommand(const QStringList &arguments);
// Runs the export the arguments ask for against DefaultDataFolder(), printing it to out and
// any error to err; the exit status (0 done, 1 failed, 2 bad arguments or unknown names).
int RunExportCommand(const QStringList &arguments, std::FILE *out, std::FILE *err);
// The export a parsed command line asks for: what, the format's name and the names given after
// it (none for the counters; a user and an ISP at most for the log).
int RunExportCommand(ExportRequest::What what, const QString &formatName, const QStringList &names,
                     std::FILE *out, std::FILE *err);
// What --help shows of the export options.
QString ExportUsage();
