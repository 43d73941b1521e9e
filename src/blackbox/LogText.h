#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// The lines of a log held as the file's bytes and a table of where each line begins: four bytes
// a line besides the text itself, where a string per line would cost a heap block and twice the
// text. Lines end as LineFormat::ForEachLine ends them (LF, CR LF or a CR alone); a line is
// decoded from UTF-8 only when asked for, bytes that are not UTF-8 showing as U+FFFD. A byte
// order mark at the top of the file is not part of the first line.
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

// Decodes the lines of a log one after the other into one buffer used again from line to line, as
// QString::fromUtf8 decodes the whole text (a byte order mark within it kept, bytes that are not
// UTF-8 read as U+FFFD) but without a string made for each. A text is good until the next line is
// decoded.
class LineDecoder
{
public:
    QStringView operator()(QByteArrayView line);

private:
    QStringDecoder m_utf8{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom};
    QString m_buffer;
};

// One line handed on as its bytes, decoded (through decoder) only when its text is asked for.
class BytesLine
{
public:
    BytesLine(QByteArrayView bytes, LineDecoder &decoder) : m_bytes(bytes), m_decoder(decoder) {}

    QByteArrayView bytes() const { return m_bytes; }
    QStringView text() const
    {
        if (!m_text)
            m_text = m_decoder(m_bytes);
        return *m_text;
    }

private:
    QByteArrayView m_bytes;
    LineDecoder &m_decoder;
    mutable std::optional<QStringView> m_text;
};

// The text of a line, whether it is handed on as text or as bytes.
inline QStringView TextOf(QStringView line)
{
    return line;
}
inline QStringView TextOf(const BytesLine &line)
{
    return line.text();
}
