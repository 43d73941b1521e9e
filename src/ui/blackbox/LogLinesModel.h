#pragma once

#include <QStringList>
#include <QStringListModel>

// The items of one Black box list for a QListView: Qt's list of strings, read only, which also
// names its longest line and reads a blank line to a screen reader as "Blank line". A log of a
// whole billing period may hold many thousand lines; a view over it lays out only the rows in
// sight.
class LogLinesModel : public QStringListModel
{
    Q_OBJECT
public:
    explicit LogLinesModel(QObject *parent = nullptr) : QStringListModel(parent) {}

    void setLines(const QStringList &lines);
    QStringList lines() const { return stringList(); }
    // The row of the longest line (in characters), -1 when there is none: the view makes every
    // row as wide as this one, so that no line is cut short and the list scrolls sideways.
    int widestRow() const { return m_widestRow; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int m_widestRow = -1;
};
