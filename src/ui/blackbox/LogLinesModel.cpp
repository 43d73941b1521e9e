#include "ui/blackbox/LogLinesModel.h"

#include <climits>

void LogLinesModel::setLines(const QStringList &lines)
{
    m_widestRow = -1;
    qsizetype widest = -1;
    for (qsizetype i = 0; i < lines.size() && i < INT_MAX; ++i) {
        if (lines.at(i).size() > widest) {
            widest = lines.at(i).size();
            m_widestRow = int(i);
        }
    }
    // Shared with the caller's list, not copied.
    setStringList(lines);
}

QVariant LogLinesModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole)
        return QStringListModel::data(index, role);
    if (role == Qt::AccessibleTextRole) {
        const QVariant line = QStringListModel::data(index, Qt::DisplayRole);
        // A screen reader says nothing for a line of blanks (the one before the total).
        if (line.isValid() && line.toString().trimmed().isEmpty())
            return tr("Blank line");
        return line;
    }
    return {};
}

Qt::ItemFlags LogLinesModel::flags(const QModelIndex &index) const
{
    // The lines are shown, chosen and copied, never edited or dragged.
    return QStringListModel::flags(index) &
           (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
}
