#pragma once

#include "blackbox/LogText.h"

#include <QDate>
#include <QString>
#include <QStringList>

class BlackBox;
class Settings;

// The lines of one log file, and whether the whole file could be read.
struct LogLines
{
    LogText lines;
    // False when the file could not be opened or a read failed part-way; lines then holds the
    // lines that were read before the failure.
    bool complete = false;
};

// What the viewer shows for one user on one ISP: the items of the "Current month" and of the
// "Last month" list, in order, held as the logs' bytes.
struct BlackBoxContents
{
    LogText current;
    LogText previous;
};

// The tab whose box is printed.
enum class BlackBoxTab { CurrentMonth, LastMonth };

// Reads the Black box logs as the writer writes them (UTF-8, CR LF) and builds what the viewer
// shows and prints. Only reads: no log and no setting is changed.
class BlackBoxReader
{
public:
    BlackBoxReader(const BlackBox &blackBox, const Settings &settings)
        : m_blackBox(blackBox), m_settings(settings)
    {
    }

    // Every line of the file in file order, without its line end. A lone LF or CR also ends a
    // line (a log edited by hand), as for LogReader; a last line without a line end is a line
    // too. A file past LogText::MaxBytes is read to its last line end within them, and is not
    // complete.
    static LogLines ReadLines(const QString &path);

    // The current log's lines, one item of one space and "Total time: " with the user's
    // BillingPeriodTime on the ISP; then the same for the previous log with
    // LastBillingPeriodTime. Each tab shows what there is: the lines that could be read (none
    // when the log is missing or unreadable), then the total when its counter can be read.
    BlackBoxContents LoadBlackBox(const QString &user, const QString &isp) const;

    // The printed box: the title, the heading of the tab with today's date in the short date
    // form, the note, the user and ISP, the column header and every item of the tab's list.
    // Empty lines are empty texts.
    QStringList PrintedLines(BlackBoxTab tab, QDate today, const QString &user, const QString &isp,
                             const QStringList &items) const;

    // The first item of the two that follow the lines of a log, and the start of the second.
    inline static const QString SpacerItem = QStringLiteral(" ");
    inline static const QString TotalPrefix = QStringLiteral("Total time: ");

private:
    const BlackBox &m_blackBox;
    const Settings &m_settings;
};
