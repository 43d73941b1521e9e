#include "blackbox/LogReader.h"

#include "blackbox/BlackBox.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#include <unistd.h>

namespace {

// Locales whose forms are tried after the reader's own, in this order. Between forms that read
// every line of a file alike (M/d/yy and d/M/yy when no day passes 12) the order decides last.
const char *const CommonLocales[] = {
    "en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "it_IT", "nl_NL", "pt_BR", "ru_RU", "pl_PL",
    "sv_SE", "fi_FI", "da_DK", "cs_CZ", "hu_HU", "ja_JP", "zh_CN", "ko_KR", "en_CA", "C",
};

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

// A date or time form compiled from a QLocale format string, matched by hand: QLocale::toDate
// would do, but is far too slow for a log of many thousand lines.
class LogReader::Form
{
public:
    enum class Kind {
        Literal,
        Space,
        Day,
        DayName,
        Month,
        MonthName,
        Year2,
        Year4,
        Hour12,
        Hour24,
        Minute,
        Second,
        AmPm
    };
    struct Token
    {
        Kind kind;
        int digits = 0; // 1: one or two digits, 2: exactly two
        QString text;   // Literal
    };

    Form(const QString &format, const QLocale &locale) : m_format(format)
    {
        for (int m = 1; m <= 12; ++m) {
            m_monthNames.append({locale.monthName(m, QLocale::LongFormat), m});
            m_monthNames.append({locale.monthName(m, QLocale::ShortFormat), m});
            m_monthNames.append({locale.standaloneMonthName(m, QLocale::LongFormat), m});
            m_monthNames.append({locale.standaloneMonthName(m, QLocale::ShortFormat), m});
        }
        for (int d = 1; d <= 7; ++d) {
            m_dayNames.append(locale.dayName(d, QLocale::LongFormat));
            m_dayNames.append(locale.dayName(d, QLocale::ShortFormat));
        }
        // Longest first, so that "March" is not read as "Mar" followed by "ch".
        std::sort(m_monthNames.begin(), m_monthNames.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        std::sort(m_dayNames.begin(), m_dayNames.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
        m_amPm = {{locale.amText(), 0},
                  {locale.pmText(), 12},
                  {QStringLiteral("AM"), 0},
                  {QStringLiteral("PM"), 12}};
        std::sort(m_amPm.begin(), m_amPm.end(),
                  [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
        compile(format);
    }

    const QString &format() const { return m_format; }
    bool isDate() const { return m_date; }

    std::optional<QDate> date(QStringView text, QDate reference) const
    {
        Values v;
        if (!match(text, v) || v.day < 0 || v.month < 0 || v.year == NoYear)
            return std::nullopt;
        int year = v.year;
        if (v.twoDigitYear) {
            // The century that brings the date nearest to the reference.
            const int ref = reference.isValid() ? reference.year() : QDate::currentDate().year();
            year = ref / 100 * 100 + v.year;
            if (year - ref > 50)
                year -= 100;
            else if (ref - year > 50)
                year += 100;
        }
        const QDate d(year, v.month, v.day);
        if (!d.isValid())
            return std::nullopt;
        return d;
    }

    std::optional<QTime> time(QStringView text) const
    {
        Values v;
        if (!match(text, v) || v.hour < 0 || v.minute < 0)
            return std::nullopt;
        int hour = v.hour;
        if (v.twelveHour) {
            if (v.pmOffset < 0 || hour < 1 || hour > 12)
                return std::nullopt;
            hour = hour % 12 + v.pmOffset;
        }
        const QTime t(hour, v.minute, v.second < 0 ? 0 : v.second);
        if (!t.isValid())
            return std::nullopt;
        return t;
    }

private:
    static constexpr int NoYear = std::numeric_limits<int>::min();
    struct Values
    {
        int day = -1;
        int month = -1;
        int year = NoYear;
        bool twoDigitYear = false;
        int hour = -1;
        bool twelveHour = false;
        int pmOffset = -1;
        int minute = -1;
        int second = -1;
    };

    void add(Kind kind, int digits = 0)
    {
        m_tokens.append({kind, digits, QString()});
        if (kind == Kind::Day || kind == Kind::Month || kind == Kind::MonthName ||
            kind == Kind::Year2 || kind == Kind::Year4)
            m_date = true;
    }

    void addLiteral(const QString &text)
    {
        for (const QChar c : text) {
            if (c.isSpace()) {
                if (m_tokens.isEmpty() || m_tokens.last().kind != Kind::Space)
                    m_tokens.append({Kind::Space, 0, QString()});
            } else if (!m_tokens.isEmpty() && m_tokens.last().kind == Kind::Literal) {
                m_tokens.last().text.append(c);
            } else {
                m_tokens.append({Kind::Literal, 0, QString(c)});
            }
        }
    }

    void compile(const QString &format)
    {
        qsizetype i = 0;
        while (i < format.size()) {
            const QChar c = format.at(i);
            if (c == QLatin1Char('\'')) {
                // Quoted text; '' is one quote.
                QString literal;
                ++i;
                while (i < format.size()) {
                    if (format.at(i) == QLatin1Char('\'')) {
                        if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('\'')) {
                            literal.append(QLatin1Char('\''));
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    literal.append(format.at(i++));
                }
                if (literal.isEmpty())
                    literal = QStringLiteral("'");
                addLiteral(literal);
                continue;
            }
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run) == c)
                ++run;
            // "AP" and "ap" are one token.
            if ((c == QLatin1Char('A') || c == QLatin1Char('a')) && i + 1 < format.size() &&
                (format.at(i + 1) == QLatin1Char('P') || format.at(i + 1) == QLatin1Char('p'))) {
                add(Kind::AmPm);
                i += 2;
                continue;
            }
            const int n = static_cast<int>(run);
            switch (c.unicode()) {
            case u'd':
                add(n >= 3 ? Kind::DayName : Kind::Day, n == 2 ? 2 : 1);
                break;
            case u'M':
                add(n >= 3 ? Kind::MonthName : Kind::Month, n == 2 ? 2 : 1);
                break;
            case u'y':
                add(n >= 4 ? Kind::Year4 : Kind::Year2);
                break;
            case u'h':
                add(Kind::Hour12, n == 2 ? 2 : 1);
                break;
            case u'H':
                add(Kind::Hour24, n == 2 ? 2 : 1);
                break;
            case u'm':
                add(Kind::Minute, n == 2 ? 2 : 1);
                break;
            case u's':
                add(Kind::Second, n == 2 ? 2 : 1);
                break;
            case u'A':
            case u'a':
                add(Kind::AmPm);
                break;
            default:
                addLiteral(format.mid(i, run));
                break;
            }
            i += run;
        }
        // The writer trims its form: so does the match.
        while (!m_tokens.isEmpty() && m_tokens.first().kind == Kind::Space)
            m_tokens.removeFirst();
        while (!m_tokens.isEmpty() && m_tokens.last().kind == Kind::Space)
            m_tokens.removeLast();
        // "h" without an AM/PM text is read on the 24-hour clock, as Qt writes it.
        const bool hasAmPm = std::any_of(m_tokens.begin(), m_tokens.end(),
                                         [](const Token &t) { return t.kind == Kind::AmPm; });
        if (!hasAmPm) {
            for (Token &t : m_tokens) {
                if (t.kind == Kind::Hour12)
                    t.kind = Kind::Hour24;
            }
        }
    }

    static bool number(QStringView text, qsizetype *pos, int digits, int *value)
    {
        qsizetype p = *pos;
        const qsizetype most = digits == 4 ? 4 : 2;
        const qsizetype least = digits == 1 ? 1 : most;
        int v = 0;
        qsizetype n = 0;
        while (n < most && p < text.size() && isDigit(text.at(p))) {
            v = v * 10 + (text.at(p).unicode() - u'0');
            ++p;
            ++n;
        }
        if (n < least)
            return false;
        *pos = p;
        *value = v;
        return true;
    }

    // The writer's own spelling first; any case after that.
    static bool startsWithAt(QStringView text, qsizetype pos, const QString &word)
    {
        if (word.isEmpty())
            return false;
        const QStringView rest = text.mid(pos);
        return rest.startsWith(QStringView(word)) ||
               rest.startsWith(QStringView(word), Qt::CaseInsensitive);
    }

    bool match(QStringView text, Values &v) const
    {
        qsizetype pos = 0;
        for (const Token &t : m_tokens) {
            switch (t.kind) {
            case Kind::Literal:
                if (!text.mid(pos).startsWith(QStringView(t.text)))
                    return false;
                pos += t.text.size();
                break;
            case Kind::Space:
                if (pos >= text.size() || !text.at(pos).isSpace())
                    return false;
                while (pos < text.size() && text.at(pos).isSpace())
                    ++pos;
                break;
            case Kind::Day:
                if (!number(text, &pos, t.digits, &v.day))
                    return false;
                break;
            case Kind::Month:
                if (!number(text, &pos, t.digits, &v.month))
                    return false;
                break;
            case Kind::Year2:
                if (!number(text, &pos, 2, &v.year))
                    return false;
                v.twoDigitYear = true;
                break;
            case Kind::Year4:
                if (!number(text, &pos, 4, &v.year))
                    return false;
                break;
            case Kind::Hour12:
                if (!number(text, &pos, t.digits, &v.hour))
                    return false;
                v.twelveHour = true;
                break;
            case Kind::Hour24:
                if (!number(text, &pos, t.digits, &v.hour))
                    return false;
                break;
            case Kind::Minute:
                if (!number(text, &pos, t.digits, &v.minute))
                    return false;
                break;
            case Kind::Second:
                if (!number(text, &pos, t.digits, &v.second))
                    return false;
                break;
            case Kind::MonthName: {
                const auto it =
                    std::find_if(m_monthNames.begin(), m_monthNames.end(), [&](const auto &name) {
                        return startsWithAt(text, pos, name.first);
                    });
                if (it == m_monthNames.end())
                    return false;
                pos += it->first.size();
                v.month = it->second;
                break;
            }
            case Kind::DayName: {
                const auto it =
                    std::find_if(m_dayNames.begin(), m_dayNames.end(), [&](const QString &name) {
                        return startsWithAt(text, pos, name);
                    });
                if (it == m_dayNames.end())
                    return false;
                pos += it->size();
                break;
            }
            case Kind::AmPm: {
                const auto it = std::find_if(m_amPm.begin(), m_amPm.end(), [&](const auto &word) {
                    return startsWithAt(text, pos, word.first);
                });
                if (it == m_amPm.end())
                    return false;
                pos += it->first.size();
                v.pmOffset = it->second;
                break;
            }
            }
        }
        return pos == text.size();
    }

    QString m_format;
    QList<Token> m_tokens;
    QList<std::pair<QString, int>> m_monthNames;
    QStringList m_dayNames;
    QList<std::pair<QString, int>> m_amPm;
    bool m_date = false;
};

namespace {

// Reads "<n> hour(s), <n> minute(s) and <n> second(s)." and its shorter forms from pos; the
// seconds, and pos moved past the full stop.
std::optional<qint64> parsePhrase(QStringView text, qsizetype *pos)
{
    qint64 total = 0;
    qsizetype p = *pos;
    const auto readNumber = [&](qint64 *value) {
        qsizetype n = 0;
        qint64 v = 0;
        while (p < text.size() && isDigit(text.at(p)) && n < 10) {
            v = v * 10 + (text.at(p).unicode() - u'0');
            ++p;
            ++n;
        }
        *value = v;
        return n > 0;
    };
    const auto readWord = [&](QLatin1StringView singular, QLatin1StringView plural) {
        const QStringView rest = text.mid(p);
        // The plural first: " hour" is a prefix of " hours".
        if (rest.startsWith(plural)) {
            p += plural.size();
            return true;
        }
        if (rest.startsWith(singular)) {
            p += singular.size();
            return true;
        }
        return false;
    };

    qint64 value = 0;
    if (!readNumber(&value))
        return std::nullopt;
    if (readWord(QLatin1StringView(" hour, "), QLatin1StringView(" hours, "))) {
        total += value * 3600;
        if (!readNumber(&value))
            return std::nullopt;
    }
    if (readWord(QLatin1StringView(" minute and "), QLatin1StringView(" minutes and "))) {
        total += value * 60;
        if (!readNumber(&value))
            return std::nullopt;
    }
    if (!readWord(QLatin1StringView(" second."), QLatin1StringView(" seconds.")))
        return std::nullopt;
    total += value;
    *pos = p;
    return total;
}

qint32 clampSeconds(qint64 seconds)
{
    return static_cast<qint32>(std::min<qint64>(seconds, std::numeric_limits<qint32>::max()));
}

} // namespace

// The fields of one line, as views into it.
struct LogReader::Split
{
    bool ok = false;
    QStringView date;
    QStringView start;
    QStringView end;
    qint64 seconds = 0;
    QStringView mark;

    // The first run of `count` blanks at or after from; -1 when there is none. By hand: the
    // generic string search is the most costly step of reading a long log.
    static qsizetype blanks(QStringView line, qsizetype from, int count)
    {
        int run = 0;
        for (qsizetype i = from; i < line.size(); ++i) {
            if (line.at(i) == QLatin1Char(' ')) {
                if (++run == count)
                    return i - count + 1;
            } else {
                run = 0;
            }
        }
        return -1;
    }

    explicit Split(QStringView line)
    {
        if (!line.startsWith(QLatin1StringView("- ")))
            return;
        const qsizetype dateEnd = blanks(line, 2, 3);
        if (dateEnd < 0)
            return;
        date = line.mid(2, dateEnd - 2);
        const qsizetype startBegin = dateEnd + 3;
        const qsizetype startEnd = blanks(line, startBegin, 3);
        if (startEnd < 0)
            return;
        start = line.mid(startBegin, startEnd - startBegin);
        const qsizetype endBegin = startEnd + 3;
        const qsizetype endEnd = blanks(line, endBegin, 2);
        if (endEnd < 0)
            return;
        end = line.mid(endBegin, endEnd - endBegin);
        qsizetype pos = endEnd + 2;
        const std::optional<qint64> phrase = parsePhrase(line, &pos);
        if (!phrase)
            return;
        seconds = *phrase;
        if (pos < line.size()) {
            if (line.at(pos) != QLatin1Char(' '))
                return;
            mark = line.mid(pos + 1);
        }
        ok = !date.isEmpty() && !start.isEmpty() && !end.isEmpty();
    }
};

LogReader::LogReader(const QLocale &preferred, QDate reference) : m_reference(reference)
{
    QList<QLocale> locales{preferred, QLocale::system()};
    for (const char *name : CommonLocales)
        locales.append(QLocale(QString::fromLatin1(name)));
    QStringList dateFormats;
    QStringList timeFormats;
    for (const QLocale &locale : locales) {
        const QString date = locale.dateFormat(QLocale::ShortFormat);
        // Forms that name months are the locale's own: the same format string in another
        // locale is another form.
        const QString dateKey =
            date.contains(QLatin1String("MMM")) ? locale.name() + QLatin1Char('|') + date : date;
        if (!dateFormats.contains(dateKey)) {
            dateFormats.append(dateKey);
            m_dateForms.push_back(std::make_unique<Form>(date, locale));
        }
        const QString time = BlackBox::TimeFormat(locale);
        const QString timeKey =
            locale.amText() + QLatin1Char('|') + locale.pmText() + QLatin1Char('|') + time;
        if (!timeFormats.contains(timeKey)) {
            timeFormats.append(timeKey);
            m_timeForms.push_back(std::make_unique<Form>(time, locale));
        }
    }
}

LogReader::~LogReader() = default;

QList<QStringView> LogReader::SplitLines(QStringView content)
{
    QList<QStringView> lines;
    lines.reserve(content.size() / 64 + 1);
    qsizetype begin = 0;
    const qsizetype size = content.size();
    while (begin < size) {
        // A line ends at LF, CR LF or a CR alone.
        qsizetype end = begin;
        while (end < size && content.at(end) != QLatin1Char('\n') &&
               content.at(end) != QLatin1Char('\r'))
            ++end;
        lines.append(content.mid(begin, end - begin));
        if (end < size && content.at(end) == QLatin1Char('\r') && end + 1 < size &&
            content.at(end + 1) == QLatin1Char('\n'))
            ++end;
        begin = end + 1;
    }
    return lines;
}

namespace {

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

    // The next line without its line end (LF, CR LF or a CR alone); false at the end.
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

// The first reading of a date (time) under any of the forms, for lines that no single form reads.
std::optional<QDate> LogReader::anyDate(QStringView text) const
{
    for (const auto &form : m_dateForms) {
        if (const auto d = form->date(text, m_reference))
            return d;
    }
    return std::nullopt;
}

std::optional<QTime> LogReader::anyTime(QStringView text) const
{
    for (const auto &form : m_timeForms) {
        if (const auto t = form->time(text))
            return t;
    }
    return std::nullopt;
}

// Finds the forms that read the file and hands each line's fields to visit(index, split, date,
// start, end); date and times are nullopt where the line is not of the Black box's form. Without
// wantStart the start times are neither read nor handed on.
//
// One pass over the lines with the first date form and the first time form; a line that a
// form does not read drops that form and starts the pass again with the next (reset() clears
// what was handed on). So a file in the reader's own form is read once, and one in another form
// usually fails its first line under each wrong form. When no form reads every line (the
// regional settings changed during the period), each line is read in the first form that reads
// it. When the form that read every line left dates out of order, a later form that reads every
// line with fewer dates out of order is taken instead (M/d/yy against d/M/yy).
template <typename Lines, typename Visit, typename Reset>
LogReader::Choice LogReader::parseAll(Lines forEachLine, bool wantStart, Visit visit,
                                      Reset reset) const
{
    // The dates out of order under a form, or nullopt when it does not read every line.
    const auto inversionsUnder = [&](const Form &form) -> std::optional<qsizetype> {
        qsizetype inversions = 0;
        QDate previous;
        bool all = true;
        forEachLine([&](qsizetype, QStringView line) {
            const Split s(line);
            if (!s.ok)
                return true;
            const std::optional<QDate> d = form.date(s.date, m_reference);
            if (!d)
                return all = false;
            if (previous.isValid() && *d < previous)
                ++inversions;
            previous = *d;
            return true;
        });
        if (!all)
            return std::nullopt;
        return inversions;
    };

    size_t dateForm = 0;
    size_t timeForm = 0;
    bool anyDateForm = m_dateForms.empty();
    bool anyTimeForm = m_timeForms.empty();
    bool orderChecked = false;
    for (;;) {
        reset();
        bool restart = false;
        qsizetype inversions = 0;
        QDate previous;
        forEachLine([&](qsizetype i, QStringView line) {
            const Split s(line);
            std::optional<QDate> date;
            std::optional<QTime> start;
            std::optional<QTime> end;
            if (s.ok) {
                date = anyDateForm ? anyDate(s.date)
                                   : m_dateForms[dateForm]->date(s.date, m_reference);
                if (!date && !anyDateForm) {
                    anyDateForm = ++dateForm == m_dateForms.size();
                    restart = true;
                    return false;
                }
                const Form *form = anyTimeForm ? nullptr : m_timeForms[timeForm].get();
                end = form ? form->time(s.end) : anyTime(s.end);
                if (wantStart)
                    start = form ? form->time(s.start) : anyTime(s.start);
                if (form && (!end || (wantStart && !start))) {
                    anyTimeForm = ++timeForm == m_timeForms.size();
                    restart = true;
                    return false;
                }
                if (date) {
                    if (previous.isValid() && *date < previous)
                        ++inversions;
                    previous = *date;
                }
            }
            visit(static_cast<size_t>(i), s, date, start, end);
            return true;
        });
        if (restart)
            continue;
        if (!anyDateForm && inversions > 0 && !orderChecked) {
            orderChecked = true;
            size_t better = dateForm;
            qsizetype fewest = inversions;
            for (size_t other = dateForm + 1; other < m_dateForms.size() && fewest > 0; ++other) {
                const std::optional<qsizetype> n = inversionsUnder(*m_dateForms[other]);
                if (n && *n < fewest) {
                    fewest = *n;
                    better = other;
                }
            }
            if (better != dateForm) {
                dateForm = better;
                continue;
            }
        }
        return Choice{dateForm, timeForm, anyDateForm, anyTimeForm};
    }
}

template <typename Lines>
void LogReader::forEachUnder(const Choice &choice, Lines forEachLine, bool wantStart,
                             const std::function<void(qsizetype, const Split &,
                                                      const std::optional<QDate> &,
                                                      const std::optional<QTime> &,
                                                      const std::optional<QTime> &)> &visit) const
{
    forEachLine([&](qsizetype i, QStringView line) {
        const Split s(line);
        std::optional<QDate> date;
        std::optional<QTime> start;
        std::optional<QTime> end;
        if (s.ok) {
            date = choice.anyDateForm ? anyDate(s.date)
                                      : m_dateForms[choice.dateForm]->date(s.date, m_reference);
            const Form *form = choice.anyTimeForm ? nullptr : m_timeForms[choice.timeForm].get();
            end = form ? form->time(s.end) : anyTime(s.end);
            if (wantStart)
                start = form ? form->time(s.start) : anyTime(s.start);
        }
        visit(i, s, date, start, end);
        return true;
    });
}

LogLine LogReader::lineOf(QStringView text, const Split &s, const std::optional<QDate> &date,
                          const std::optional<QTime> &start, const std::optional<QTime> &end)
{
    LogLine line;
    line.text = text.toString();
    if (s.ok && date && start && end) {
        line.parsed = true;
        line.date = *date;
        line.start = *start;
        line.end = *end;
        line.seconds = clampSeconds(s.seconds);
        line.markText = s.mark.toString();
        static const QString badPassword = QStringLiteral("(bad password: ");
        if (s.mark.isEmpty()) {
            line.mark = LogLine::Mark::None;
        } else if (s.mark == QLatin1StringView("*")) {
            line.mark = LogLine::Mark::Quit;
        } else if (s.mark == QLatin1StringView("(login timeout)")) {
            line.mark = LogLine::Mark::LoginTimeout;
        } else if (s.mark == QLatin1StringView("(aborted login)")) {
            line.mark = LogLine::Mark::AbortedLogin;
        } else if (s.mark.startsWith(badPassword) && s.mark.endsWith(QLatin1Char(')'))) {
            line.mark = LogLine::Mark::BadPassword;
            line.user =
                s.mark.mid(badPassword.size(), s.mark.size() - badPassword.size() - 1).toString();
        } else {
            line.mark = LogLine::Mark::Other;
        }
    }
    return line;
}

namespace {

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

} // namespace

QList<LogLine> LogReader::Parse(const QByteArray &content) const
{
    const QString text = QString::fromUtf8(content);
    QList<QStringView> lines = SplitLines(text);
    QList<LogLine> out;
    out.reserve(lines.size());
    const auto visit = [&](size_t i, const Split &s, const std::optional<QDate> &date,
                           const std::optional<QTime> &start, const std::optional<QTime> &end) {
        out.append(lineOf(lines.at(static_cast<qsizetype>(i)), s, date, start, end));
    };
    parseAll(inMemory(lines), true, visit, [&] { out.clear(); });
    return out;
}

bool LogReader::ParseFile(int fd, const std::function<bool(LogLine &&)> &visit, int *error) const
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
    const auto none = [](size_t, const Split &, const std::optional<QDate> &,
                         const std::optional<QTime> &, const std::optional<QTime> &) {};
    const Choice choice = parseAll(forEachLine, true, none, [] {});
    bool visited = true;
    QString current;
    if (readOk) {
        // The lines again, each read under the forms found, handed on as it is read.
        if (!file.rewind()) {
            readOk = false;
        } else {
            for (qsizetype i = 0; visited && file.next(&current); ++i) {
                forEachUnder(
                    choice,
                    [&](const auto &f) { f(i, QStringView(current)); },
                    true,
                    [&](qsizetype, const Split &s, const std::optional<QDate> &date,
                        const std::optional<QTime> &start, const std::optional<QTime> &end) {
                        visited = visit(lineOf(current, s, date, start, end));
                    });
            }
            if (file.error() != 0)
                readOk = false;
        }
    }
    if (!readOk && error)
        *error = file.error() ? file.error() : EIO;
    return readOk && visited;
}

QList<LogReader::Fields> LogReader::ParseFields(QStringView content) const
{
    const QList<QStringView> lines = SplitLines(content);
    QList<Fields> out;
    out.reserve(lines.size());
    const auto visit = [&](size_t, const Split &s, const std::optional<QDate> &date,
                           const std::optional<QTime> &start, const std::optional<QTime> &end) {
        Fields f;
        if (s.ok && date && start && end) {
            f.parsed = true;
            f.date = *date;
            f.start = *start;
            f.end = *end;
            f.seconds = clampSeconds(s.seconds);
            f.connection = s.mark != QLatin1StringView("(login timeout)") &&
                           s.mark != QLatin1StringView("(aborted login)") &&
                           !s.mark.startsWith(QLatin1StringView("(bad password: "));
        }
        out.append(f);
    };
    parseAll(inMemory(lines), true, visit, [&] { out.clear(); });
    return out;
}
