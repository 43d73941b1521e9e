#pragma once

#include "base/Outcome.h"

#include <QString>

class Engine;
class QWidget;

// The viewer's "Export…": the Black box lines of one user on one ISP (the previous period's,
// then the current one's) as a CSV file, in the form of docs/export.md.
namespace LogExport {
// Asks for the file (a save dialog), writes it and tells of a failure. False when nothing was
// written (cancelled or failed).
bool AskAndWrite(QWidget *parent, Engine &engine, const QString &user, const QString &isp);
// Writes the file, whole or not at all; a failure says what failed and what to do.
Outcome Write(Engine &engine, const QString &user, const QString &isp, const QString &fileName);
} // namespace LogExport
