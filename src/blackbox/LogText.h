#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <vector>

// The lines of a log held as the file's bytes and a table of where each line begins: four bytes
// a line besides the text itself, where a string per line would cost a heap block and twice the
// text. Lines end as LineFormat::ForEachLine ends them (LF, CR LF or a CR alone); a line is
// decoded from UTF-8 only when asked for, bytes that are not UTF-8 showing as U+FFFD.
class LogText
{
public:
    // The most bytes a LogText holds: its line table counts in 32 bits.
    static constexpr qsizetype MaxBytes = std::numeric_limits<std::uint32_t>::max();

    LogText() = default;
    // The lines of bytes; at most MaxBytes of them are kept (the caller cuts a longer file at a
    // line end).
    explicit LogText(QByteArray bytes);
    // A text whose lines are the items of a list, in order.
    static LogText FromLines(const QStringList &lines);

    qsizetype size() const { return m_begins.empty() ? 0 : qsizetype(m_begins.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    // Line i without its line end, as written.
    QByteArrayView bytesAt(qsizetype i) const;
    // Line i decoded.
    QString at(qsizetype i) const { return QString::fromUtf8(bytesAt(i)); }
    QStringList toStringList() const;

    // One line more after the others.
    void append(const QString &line);

private:
    QByteArray m_bytes;
    // Where each line begins, then where the line after the last would begin: line i spans
    // m_begins[i] to m_begins[i + 1], its line end included.
    std::vector<std::uint32_t> m_begins;
};
