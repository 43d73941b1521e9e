#pragma once

#include <QStringList>

#include <cstdio>
#include <optional>

// quorvel --export csv|json and --export-log csv|json [USER [ISP]]: true when arguments ask
// for an export (the program then runs it and ends, without a display or the instance lock).
bool IsExportCommand(const QStringList &arguments);
// Runs the export the arguments ask for against DefaultDataFolder(), printing it to out and
// any error to err; the exit status (0 done, 1 failed, 2 bad arguments or unknown names).
int RunExportCommand(const QStringList &arguments, std::FILE *out, std::FILE *err);
// What --help shows of the export options.
QString ExportUsage();
