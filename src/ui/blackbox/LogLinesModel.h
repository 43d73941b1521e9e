#pragma once

#include "blackbox/LogText.h"

#include <QAbstractListModel>
#include <QStringList>

// The items of one Black box list for a QListView, read only, over the log's bytes: a row is
// decoded when the view asks for it, so a log of a whole billing period (many thousand lines)
// costs little more than its file, and a view over it lays out only the rows in sight. The model
// also names its longest line and reads a blank line to a screen reader as "Blank line".
class LogLinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit LogLinesModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setLines(LogText lines);
    // Every row decoded, in order.
    QStringList lines() const { return m_lines.toStringList(); }
    // The row of the longest line (in characters), -1 when there is none: the view makes every
    // row as wide as this one, so that no line is cut short and the list scrolls sideways.
    int widestRow() const { return m_widestRow; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    LogText m_lines;
    int m_widestRow = -1;
};
