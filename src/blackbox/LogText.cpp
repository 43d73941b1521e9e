#include "blackbox/LogText.h"

#include "blackbox/LineFormat.h"

LogText::LogText(QByteArray bytes) : m_bytes(std::move(bytes))
{
    if (m_bytes.size() > MaxBytes)
        m_bytes.truncate(MaxBytes);
    const char *data = m_bytes.constData();
    // A log's lines are some 60 to 90 bytes long: one allocation for most.
    m_begins.reserve(size_t(m_bytes.size() / 56 + 2));
    // A byte order mark before the first line is not part of it, as QString::fromUtf8 of the
    // whole text drops it.
    const qsizetype bom = m_bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype end = bom;
    LineFormat::ForEachLine(QByteArrayView(m_bytes).sliced(bom), [&](QByteArrayView line) {
        m_begins.push_back(std::uint32_t(line.data() - data));
        end = line.data() - data + line.size();
    });
    if (m_begins.empty())
        return;
    // The line end after the last line, when there is one.
    if (end < m_bytes.size() && data[end] == '\r' && end + 1 < m_bytes.size() &&
        data[end + 1] == '\n')
        end += 2;
    else if (end < m_bytes.size())
        end += 1;
    m_begins.push_back(std::uint32_t(end));
}

LogText LogText::FromLines(const QStringList &lines)
{
    LogText text;
    for (const QString &line : lines)
        text.append(line);
    return text;
}

QByteArrayView LogText::bytesAt(qsizetype i) const
{
    const qsizetype begin = m_begins[size_t(i)];
    qsizetype end = m_begins[size_t(i) + 1];
    // A line holds no CR or LF of its own: what ends its span is its line end.
    const char *data = m_bytes.constData();
    if (end > begin && data[end - 1] == '\n')
        --end;
    if (end > begin && data[end - 1] == '\r')
        --end;
    return QByteArrayView(data + begin, end - begin);
}

QStringList LogText::toStringList() const
{
    QStringList lines;
    lines.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lines.append(at(i));
    return lines;
}

void LogText::append(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    // The text of a line never ends one.
    Q_ASSERT(!bytes.contains('\n') && !bytes.contains('\r'));
    if (m_begins.empty()) {
        m_begins.push_back(std::uint32_t(m_bytes.size()));
    } else if (m_begins.back() == m_bytes.size() && !m_bytes.isEmpty() && m_bytes.back() != '\n' &&
               m_bytes.back() != '\r') {
        // The last line had no line end: it gets one, so that the new line starts after it.
        m_bytes.append('\n');
        m_begins.back() = std::uint32_t(m_bytes.size());
    }
    if (m_bytes.size() + bytes.size() + 1 > MaxBytes)
        return;
    m_bytes.append(bytes);
    m_bytes.append('\n');
    m_begins.push_back(std::uint32_t(m_bytes.size()));
}

QStringView LineDecoder::operator()(QByteArrayView line)
{
    const qsizetype room = m_utf8.requiredSpace(line.size());
    if (m_buffer.size() < room)
        m_buffer.resize(room);
    char16_t *begin = reinterpret_cast<char16_t *>(m_buffer.data());
    // A line of ASCII (what the program writes under most locales) is widened as it stands, in
    // one loop; any other goes through the decoder.
    unsigned high = 0;
    const char *from = line.data();
    for (qsizetype k = 0; k < line.size(); ++k) {
        const unsigned char b = static_cast<unsigned char>(from[k]);
        high |= b;
        begin[k] = b;
    }
    const char16_t *end = begin + line.size();
    if (high >= 0x80)
        end = reinterpret_cast<const char16_t *>(
            m_utf8.appendToBuffer(reinterpret_cast<QChar *>(begin), line));
    return QStringView(begin, end);
}
