#include "blackbox/LogForms.h"

#include "base/DurationFormat.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Locales whose forms are tried after the reader's own, in this order. Between forms that read
// every line of a file alike (M/d/yy and d/M/yy when no day passes 12) the order decides last.
const char *const CommonLocales[] = {
    "en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "it_IT", "nl_NL", "pt_BR", "ru_RU", "pl_PL",
    "sv_SE", "fi_FI", "da_DK", "cs_CZ", "hu_HU", "ja_JP", "zh_CN", "ko_KR", "en_CA", "C",
};

// The short month names of the C locale's date form, as the writer writes them.
constexpr std::array<const char *, 12> MonthAbbreviations = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The forms' formats as the writer's locales give them (LineFormat::DateFormat, TimeFormat).
const QLatin1StringView DayMonthNameYearFormat("d MMM yyyy");
const QLatin1StringView MonthDayShortYearFormat("M/d/yy");
const QLatin1StringView Clock24Format("HH:mm:ss");
const QLatin1StringView Clock12Format("h:mm:ss AP");

// The longest mark read from the bytes; a longer one (a long user name in a bad password mark)
// is read by the general path.
constexpr qsizetype OwnMarkLength = 128;

// Reads the bytes of a line left to right, as LocaleForm matches its steps.
class ByteCursor
{
public:
    explicit ByteCursor(QByteArrayView bytes) : m_p(bytes.data()), m_end(m_p + bytes.size()) {}

    QByteArrayView rest() const { return QByteArrayView(m_p, m_end - m_p); }
    bool atEnd() const { return m_p == m_end; }
    // The text stands here: moved past it.
    bool take(QByteArrayView text)
    {
        // By hand: the texts are a few bytes, and most tries fail at the first or second.
        const qsizetype size = text.size();
        if (m_end - m_p < size)
            return false;
        for (qsizetype i = 0; i < size; ++i) {
            if (m_p[i] != text[i])
                return false;
        }
        m_p += size;
        return true;
    }
    bool take(QLatin1StringView text) { return take(QByteArrayView(text.data(), text.size())); }
    bool skip(qsizetype count)
    {
        if (m_end - m_p < count)
            return false;
        m_p += count;
        return true;
    }
    bool take(char c)
    {
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    // As many digits as stand here, up to most; -1 when fewer than least.
    qint64 number(int least, int most)
    {
        const char *const from = m_p;
        const char *const last = m_end - from < most ? m_end : from + most;
        qint64 value = 0;
        for (unsigned digit; m_p < last && (digit = unsigned(uchar(*m_p)) - '0') < 10; ++m_p)
            value = value * 10 + digit;
        return m_p - from < least ? -1 : value;
    }

private:
    const char *m_p;
    const char *const m_end;
};

// The three letters of a month name as one number, for one comparison.
constexpr std::uint32_t packed(const char *text)
{
    return std::uint32_t(uchar(text[0])) | std::uint32_t(uchar(text[1])) << 8 |
           std::uint32_t(uchar(text[2])) << 16;
}

constexpr std::array<std::uint32_t, 12> PackedMonths = [] {
    std::array<std::uint32_t, 12> out{};
    for (size_t m = 0; m < out.size(); ++m)
        out[m] = packed(MonthAbbreviations[m]);
    return out;
}();

std::optional<QDate> ownDate(ByteCursor &c, LogForms::OwnDate form, int referenceYear)
{
    // The numbers as the form's number steps read them: "d" and "M" one or two digits, "yy" and
    // "yyyy" exactly two and four.
    if (form == LogForms::OwnDate::DayMonthNameYear) {
        const qint64 day = c.number(1, 2);
        if (day < 0 || !c.take(' ') || c.rest().size() < 3)
            return std::nullopt;
        const auto month =
            std::find(PackedMonths.begin(), PackedMonths.end(), packed(c.rest().data()));
        if (month == PackedMonths.end() || !c.skip(3) || !c.take(' '))
            return std::nullopt;
        const qint64 year = c.number(4, 4);
        if (year < 0)
            return std::nullopt;
        return LocaleForm::DateOf(int(day), int(month - PackedMonths.begin()) + 1, int(year), false,
                                  referenceYear);
    }
    const qint64 month = c.number(1, 2);
    if (month < 0 || !c.take('/'))
        return std::nullopt;
    const qint64 day = c.number(1, 2);
    if (day < 0 || !c.take('/'))
        return std::nullopt;
    const qint64 year = c.number(2, 2);
    if (year < 0)
        return std::nullopt;
    return LocaleForm::DateOf(int(day), int(month), int(year), true, referenceYear);
}

std::optional<QTime> ownTime(ByteCursor &c, LogForms::OwnTime form)
{
    // "HH", "mm" and "ss" exactly two digits, "h" one or two.
    const bool twelve = form == LogForms::OwnTime::Clock12;
    const qint64 hour = c.number(twelve ? 1 : 2, 2);
    if (hour < 0 || !c.take(':'))
        return std::nullopt;
    const qint64 minute = c.number(2, 2);
    if (minute < 0 || !c.take(':'))
        return std::nullopt;
    const qint64 second = c.number(2, 2);
    if (second < 0)
        return std::nullopt;
    int pm = -1;
    if (twelve) {
        if (!c.take(' '))
            return std::nullopt;
        if (c.take(QLatin1StringView("AM")))
            pm = 0;
        else if (c.take(QLatin1StringView("PM")))
            pm = 12;
        else
            return std::nullopt;
    }
    return LocaleForm::TimeOf(int(hour), int(minute), int(second), twelve, pm);
}

// The duration phrase, read by the grammar that reads it from text.
std::optional<qint64> ownPhrase(ByteCursor &c)
{
    qsizetype read = 0;
    const std::optional<qint64> seconds = ReadDurationPhrase(c.rest(), &read);
    if (seconds)
        c.skip(read);
    return seconds;
}

} // namespace

LogForms::OwnDate LogForms::OwnDateOf(const LocaleForm &form)
{
    if (form.format() == MonthDayShortYearFormat)
        return OwnDate::MonthDayShortYear;
    if (form.format() != DayMonthNameYearFormat)
        return OwnDate::Other;
    // The month names are the locale's: only a form that reads the writer's as their months.
    for (size_t m = 0; m < MonthAbbreviations.size(); ++m) {
        const QString text =
            QStringLiteral("1 %1 2000").arg(QLatin1StringView(MonthAbbreviations[m]));
        if (form.date(text, 2000) != QDate(2000, int(m) + 1, 1))
            return OwnDate::Other;
    }
    return OwnDate::DayMonthNameYear;
}

LogForms::OwnTime LogForms::OwnTimeOf(const LocaleForm &form)
{
    if (form.format() == Clock24Format)
        return OwnTime::Clock24;
    if (form.format() == Clock12Format && form.time(u"1:00:00 AM") == QTime(1, 0) &&
        form.time(u"1:00:00 PM") == QTime(13, 0))
        return OwnTime::Clock12;
    return OwnTime::Other;
}

std::optional<LogForms::OwnLine> LogForms::OwnRead(QByteArrayView line, OwnDate date, OwnTime time,
                                                   int referenceYear)
{
    if (date == OwnDate::Other || time == OwnTime::Other)
        return std::nullopt;
    // The layout as LineFormat::Split cuts it: each field followed by exactly its blanks and the
    // next beginning with a digit, so that the runs of blanks Split looks for are these.
    ByteCursor c(line);
    std::optional<QDate> d;
    std::optional<QTime> start;
    std::optional<QTime> end;
    std::optional<qint64> seconds;
    if (!c.take(LineFormat::Lead) || !(d = ownDate(c, date, referenceYear)) ||
        !c.take(LineFormat::AfterDate) || !(start = ownTime(c, time)) ||
        !c.take(LineFormat::AfterStart) || !(end = ownTime(c, time)) ||
        !c.take(LineFormat::AfterEnd) || !(seconds = ownPhrase(c)))
        return std::nullopt;
    OwnLine own{*d, *start, *end, *seconds, LineFormat::Mark::None};
    if (c.atEnd())
        return own;
    if (!c.take(LineFormat::BeforeMark))
        return std::nullopt;
    // The mark, widened for the one reader of marks: in ASCII, and not too long.
    const QByteArrayView mark = c.rest();
    if (mark.size() > OwnMarkLength)
        return std::nullopt;
    char16_t text[OwnMarkLength];
    unsigned high = 0;
    for (qsizetype i = 0; i < mark.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(mark[i]);
        high |= b;
        text[i] = b;
    }
    if (high >= 0x80)
        return std::nullopt;
    own.mark = LineFormat::MarkOf(QStringView(text, mark.size()));
    return own;
}

LogForms::LogForms(const QLocale &preferred, QDate reference)
    : m_referenceYear(reference.isValid() ? reference.year() : QDate::currentDate().year())
{
    QList<QLocale> locales{preferred, QLocale::system()};
    for (const char *name : CommonLocales)
        locales.append(QLocale(QString::fromLatin1(name)));
    QStringList dateFormats;
    QStringList timeFormats;
    for (const QLocale &locale : locales) {
        const QString date = LineFormat::DateFormat(locale);
        // Forms that name months are the locale's own: the same format string in another
        // locale is another form.
        const QString dateKey =
            date.contains(QLatin1String("MMM")) ? locale.name() + QLatin1Char('|') + date : date;
        if (!dateFormats.contains(dateKey)) {
            dateFormats.append(dateKey);
            m_dateForms.emplace_back(date, locale);
            m_ownDates.push_back(OwnDateOf(m_dateForms.back()));
        }
        const QString time = LineFormat::TimeFormat(locale);
        const QString timeKey =
            locale.amText() + QLatin1Char('|') + locale.pmText() + QLatin1Char('|') + time;
        if (!timeFormats.contains(timeKey)) {
            timeFormats.append(timeKey);
            m_timeForms.emplace_back(time, locale);
            m_ownTimes.push_back(OwnTimeOf(m_timeForms.back()));
        }
    }
}

LogForms::Reading LogForms::Read(const Choice &choice, const LineFormat::Fields &fields,
                                 bool wantStart, DateMemo *memo) const
{
    Reading r;
    const auto read = [&](QStringView text) { return dateUnder(choice, text); };
    r.date = memo ? (*memo)(fields.date, read) : read(fields.date);
    const LocaleForm *form = choice.anyTimeForm ? nullptr : &m_timeForms[choice.timeForm];
    r.end = form ? form->time(fields.end) : anyTime(fields.end);
    if (wantStart)
        r.start = form ? form->time(fields.start) : anyTime(fields.start);
    return r;
}

std::optional<QDate> LogForms::anyDate(QStringView text) const
{
    for (const LocaleForm &form : m_dateForms) {
        if (const std::optional<QDate> d = form.date(text, m_referenceYear))
            return d;
    }
    return std::nullopt;
}

std::optional<QTime> LogForms::anyTime(QStringView text) const
{
    for (const LocaleForm &form : m_timeForms) {
        if (const std::optional<QTime> t = form.time(text))
            return t;
    }
    return std::nullopt;
}
