#include "ui/blackbox/LogLinesModel.h"

#include <algorithm>
#include <climits>

void LogLinesModel::setLines(LogText lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_widestRow = -1;
    qsizetype widest = -1;
    const qsizetype rows = std::min<qsizetype>(m_lines.size(), INT_MAX);
    for (qsizetype i = 0; i < rows; ++i) {
        // A line has no more characters than bytes: only a line of more bytes than the widest
        // so far is decoded to count them.
        const QByteArrayView bytes = m_lines.bytesAt(i);
        if (bytes.size() <= widest)
            continue;
        const qsizetype characters = QString::fromUtf8(bytes).size();
        if (characters > widest) {
            widest = characters;
            m_widestRow = int(i);
        }
    }
    endResetModel();
}

int LogLinesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(std::min<qsizetype>(m_lines.size(), INT_MAX));
}

QVariant LogLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const QString line = m_lines.at(index.row());
    // A screen reader says nothing for a line of blanks (the one before the total).
    if (role == Qt::AccessibleTextRole && line.trimmed().isEmpty())
        return tr("Blank line");
    return line;
}

Qt::ItemFlags LogLinesModel::flags(const QModelIndex &index) const
{
    // The lines are shown, chosen and copied, never edited or dragged.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
