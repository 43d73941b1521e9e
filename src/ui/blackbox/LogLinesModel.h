#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The items of one Black box list for a QListView. A log of a whole billing period may hold
// many thousand lines; a view over this model lays out only the rows in sight.
class LogLinesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit LogLinesModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    void setLines(QStringList lines);
    const QStringList &lines() const { return m_lines; }
    // The row of the longest line (in characters), -1 when there is none: the view makes every
    // row as wide as this one, so that no line is cut short and the list scrolls sideways.
    int widestRow() const { return m_widestRow; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_lines;
    int m_widestRow = -1;
};
