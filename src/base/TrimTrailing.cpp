/*
 * Shortens a text by scanning back from its end.
 */
#include "base/TrimTrailing.h"

QString TrimTrailing(const QString &text)
{
    qsizetype end = text.size();
    // A tab or newline stops the scan.
    while (end > 0 && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QChar(0)))
        --end;
    return text.left(end);
}
