#pragma once

#include "EngineFixture.h"

#include <QDateTime>
#include <QSize>

#include <limits>

// What the engine's connection stories share: the Supervisor timed on the ISP "Alpha", the
// screen and main window (in twips) a start checks the saved position against, a local instant
// by its numbers, and the history's rows the story left.
namespace EngineStory {

inline const QString S = SupervisorName;
inline const QString A = QStringLiteral("Alpha");
inline const QSize Screen(1920 * 15, 1080 * 15);
inline const QSize Window(224 * 15, 88 * 15);

inline QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Every row of the pair's history.
inline QList<HistoryRow> rowsOf(const EngineFixture &f, const QString &user = S,
                                const QString &isp = A)
{
    const Result<QList<HistoryRow>> rows =
        f.store.HistoryBetween(user, isp, 0, std::numeric_limits<qint64>::max());
    if (!rows)
        qFatal("the history could not be read: %s", qPrintable(rows.problem()));
    return *rows;
}

} // namespace EngineStory
