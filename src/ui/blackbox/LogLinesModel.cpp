#include "ui/blackbox/LogLinesModel.h"

void LogLinesModel::setLines(QStringList lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_widestRow = -1;
    qsizetype widest = -1;
    for (qsizetype i = 0; i < m_lines.size() && i < INT_MAX; ++i) {
        if (m_lines.at(i).size() > widest) {
            widest = m_lines.at(i).size();
            m_widestRow = int(i);
        }
    }
    endResetModel();
}

int LogLinesModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children; Qt's views expect a count that fits an int.
    return parent.isValid() ? 0 : int(std::min<qsizetype>(m_lines.size(), INT_MAX));
}

QVariant LogLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_lines.at(index.row());
    if (role == Qt::AccessibleTextRole) {
        // A screen reader says nothing for a line of blanks (the one before the total).
        const QString &line = m_lines.at(index.row());
        return line.trimmed().isEmpty() ? tr("Blank line") : line;
    }
    return {};
}
