#include "blackbox/LogReader.h"

#include "blackbox/LogForms.h"
#include "platform/ErrnoText.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <unistd.h>

namespace {

qint32 clampSeconds(qint64 seconds)
{
    return static_cast<qint32>(std::min<qint64>(seconds, std::numeric_limits<qint32>::max()));
}

LogLine lineOf(QStringView text, const std::optional<LineFormat::Fields> &s,
               const LogForms::Reading &r)
{
    LogLine line;
    line.text = text.toString();
    if (s && r.date && r.start && r.end) {
        line.parsed = true;
        line.date = *r.date;
        line.start = *r.start;
        line.end = *r.end;
        line.seconds = clampSeconds(s->seconds);
        line.markText = s->mark.toString();
        QStringView user;
        line.mark = LineFormat::MarkOf(s->mark, &user);
        line.user = user.toString();
    }
    return line;
}

// forEachLine over lines held in memory.
auto inMemory(const QList<QStringView> &lines)
{
    return [&lines](const auto &f) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!f(i, lines.at(i)))
                return;
        }
    };
}

// forEachLine over the lines of a log's bytes, each handed on as its bytes and decoded only
// where its text is asked for.
auto asBytes(const LogText &text, LineDecoder &decoder)
{
    return [&text, &decoder](const auto &f) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!f(i, BytesLine(text.bytesAt(i), decoder)))
                return;
        }
    };
}

QList<QStringView> linesOf(QStringView content)
{
    QList<QStringView> lines;
    lines.reserve(content.size() / 64 + 1);
    LineFormat::ForEachLine(content, [&](QStringView line) { lines.append(line); });
    return lines;
}

// The lines of a log file read through its descriptor a block at a time, so that a log of any
// length takes the memory of one line; rewind() starts again from the top.
class FileLines
{
public:
    explicit FileLines(int fd) : m_fd(fd) {}

    bool rewind()
    {
        m_buffer.clear();
        m_pos = 0;
        m_eof = false;
        m_error = 0;
        return ::lseek(m_fd, 0, SEEK_SET) == 0 || (m_error = errno, false);
    }
    int error() const { return m_error; }

    // The next line without its line end (LF, CR LF or a CR alone, as LineFormat::ForEachLine
    // splits a text held whole); false at the end.
    bool next(QString *line)
    {
        QByteArray bytes;
        for (;;) {
            const qsizetype size = m_buffer.size();
            qsizetype end = m_pos;
            const char *data = m_buffer.constData();
            while (end < size && data[end] != '\n' && data[end] != '\r')
                ++end;
            bytes.append(data + m_pos, end - m_pos);
            m_pos = end;
            if (end < size) {
                const bool cr = data[end] == '\r';
                ++m_pos;
                // A CR may be the first half of CR LF in the next block.
                if (cr && (m_pos < size || fill()) && m_buffer.at(m_pos) == '\n')
                    ++m_pos;
                *line = QString::fromUtf8(bytes);
                return true;
            }
            if (!fill()) {
                if (bytes.isEmpty())
                    return false;
                *line = QString::fromUtf8(bytes);
                return true;
            }
        }
    }

private:
    // Reads the next block in place of what was used; false at the end or on an error.
    bool fill()
    {
        if (m_eof)
            return false;
        m_buffer.resize(65536);
        for (;;) {
            const ssize_t n = ::read(m_fd, m_buffer.data(), size_t(m_buffer.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    m_error = errno;
                m_eof = true;
                m_buffer.clear();
                m_pos = 0;
                return false;
            }
            m_buffer.resize(n);
            m_pos = 0;
            return true;
        }
    }

    int m_fd;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    int m_error = 0;
};

} // namespace

LogReader::LogReader(const QLocale &preferred, QDate reference)
    : m_forms(std::make_unique<LogForms>(preferred, reference))
{
}

LogReader::~LogReader() = default;

QList<LogLine> LogReader::Parse(const QByteArray &content) const
{
    const QString text = QString::fromUtf8(content);
    const QList<QStringView> lines = linesOf(text);
    QList<LogLine> out;
    out.reserve(lines.size());
    const auto visit = [&](qsizetype i, const std::optional<LineFormat::Fields> &s,
                           const LogForms::Reading &r) { out.append(lineOf(lines.at(i), s, r)); };
    m_forms->Choose(inMemory(lines), true, visit, [&] { out.clear(); });
    return out;
}

Outcome LogReader::ParseFile(int fd, const std::function<bool(LogLine &&)> &visit) const
{
    FileLines file(fd);
    bool readOk = true;
    // Each pass reads the file from its top; a read that fails ends the pass and the whole.
    const auto forEachLine = [&](const auto &f) {
        if (!readOk || !file.rewind()) {
            readOk = false;
            return;
        }
        QString line;
        for (qsizetype i = 0; file.next(&line); ++i) {
            if (!f(i, QStringView(line)))
                return;
        }
        if (file.error() != 0)
            readOk = false;
    };
    const auto none = [](qsizetype, const std::optional<LineFormat::Fields> &,
                         const LogForms::Reading &) {};
    const LogForms::Choice choice = m_forms->Choose(forEachLine, true, none, [] {});
    bool visited = true;
    QString current;
    LogForms::DateMemo memo;
    if (readOk) {
        // The lines again, each read under the forms found, handed on as it is read.
        if (!file.rewind()) {
            readOk = false;
        } else {
            while (visited && file.next(&current)) {
                const std::optional<LineFormat::Fields> s = LineFormat::Split(current);
                visited = visit(lineOf(
                    current, s, s ? m_forms->Read(choice, *s, true, &memo) : LogForms::Reading{}));
            }
            if (file.error() != 0)
                readOk = false;
        }
    }
    if (!readOk)
        return Outcome::Failed(ErrnoText(file.error() ? file.error() : EIO));
    return Outcome::Ok();
}

namespace {

// The fields of every line that forEachLine hands on (its count known beforehand).
template <typename Lines>
QList<LogReader::Fields> fieldsOf(const LogForms &forms, Lines forEachLine, qsizetype count)
{
    QList<LogReader::Fields> out;
    out.reserve(count);
    struct Visit
    {
        QList<LogReader::Fields> &out;
        void operator()(qsizetype, const std::optional<LineFormat::Fields> &s,
                        const LogForms::Reading &r) const
        {
            LogReader::Fields f;
            if (s && r.date && r.start && r.end) {
                f.parsed = true;
                f.date = *r.date;
                f.start = *r.start;
                f.end = *r.end;
                f.seconds = clampSeconds(s->seconds);
                f.connection = !LineFormat::IsRefusedLogin(LineFormat::MarkOf(s->mark));
            }
            out.append(f);
        }
        // A line read from its bytes.
        void operator()(qsizetype, const LogForms::OwnLine &own) const
        {
            out.append({own.date, own.start, own.end, clampSeconds(own.seconds), true,
                        !LineFormat::IsRefusedLogin(own.mark)});
        }
    };
    forms.Choose(forEachLine, true, Visit{out}, [&] { out.clear(); });
    return out;
}

} // namespace

QList<LogReader::Fields> LogReader::ParseFields(QStringView content) const
{
    const QList<QStringView> lines = linesOf(content);
    return fieldsOf(*m_forms, inMemory(lines), lines.size());
}

QList<LogReader::Fields> LogReader::ParseFields(const LogText &content) const
{
    LineDecoder decoder;
    return fieldsOf(*m_forms, asBytes(content, decoder), content.size());
}
