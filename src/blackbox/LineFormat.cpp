/*
 * Joins the texts of a log line into one string and cuts such a line back into views of its
 * fields, with the same separator constants both ways. Compose writes and Split finds the fields
 * again by their runs of blanks; MarkOf sorts the text after the duration into a kind. Split
 * checks the layout only, so a field it returns may still be no real date or time.
 */
#include "blackbox/LineFormat.h"

#include "base/DurationFormat.h"

namespace LineFormat {

namespace {
const QLatin1StringView BadPasswordLead("(bad password: ");
const QLatin1StringView BadPasswordTail(")");

// Whether word stands in line at pos. By hand, as blanks() below.
bool standsAt(QStringView line, qsizetype pos, QLatin1StringView word)
{
    // A pos past the end makes the right side negative, so this test also keeps the loop from
    // reading outside the line.
    if (word.size() > line.size() - pos)
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (line[pos + i] != QLatin1Char(word[i]))
            return false;
    }
    return true;
}

// The first run of `count` blanks at or after from; -1 when there is none. By hand: the
// generic string search is the most costly step of reading a long log.
qsizetype blanks(QStringView line, qsizetype from, qsizetype count)
{
    const char16_t *const s = line.utf16();
    const qsizetype size = line.size();
    qsizetype run = 0;
    for (qsizetype i = from; i < size; ++i) {
        if (s[i] == u' ') {
            // The result is where the run starts: in "ab   c" with count 3 the run is full at i =
            // 4, which gives 2. Blanks beyond count are left to the next field.
            if (++run == count)
                return i - count + 1;
        } else {
            run = 0;
        }
    }
    return -1;
}
} // namespace

QString BadPasswordMark(const QString &user)
{
    return BadPasswordLead + user + BadPasswordTail;
}

Mark MarkOf(QStringView mark, QStringView *user)
{
    if (mark.isEmpty())
        return Mark::None;
    if (mark == QuitMark)
        return Mark::Quit;
    if (mark == LoginTimeoutMark)
        return Mark::LoginTimeout;
    if (mark == AbortedLoginMark)
        return Mark::AbortedLogin;
    // The 15 characters of the lead do not end in ")", so lead and tail cannot overlap and the
    // length below is never negative: "(bad password: bob)" has 19, and 19 - 15 - 1 = 3. The other
    // kinds leave *user untouched.
    if (mark.startsWith(BadPasswordLead) && mark.endsWith(BadPasswordTail)) {
        if (user)
            *user = mark.sliced(BadPasswordLead.size(),
                                mark.size() - BadPasswordLead.size() - BadPasswordTail.size());
        return Mark::BadPassword;
    }
    return Mark::Other;
}

QString DateFormat(const QLocale &locale)
{
    return locale.dateFormat(QLocale::ShortFormat);
}

QString DateText(const QLocale &locale, QDate date)
{
    return locale.toString(date, QLocale::ShortFormat);
}

// The Black box shows a time of day with seconds, without a zone.
QString TimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // An unquoted t is the zone in a Qt format: "HH:mm:ss t" becomes "HH:mm:ss " and the trim
        // drops the last blank. Quoted text is kept with its quotes.
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out.append(c);
    }
    return out.trimmed();
}

QString Compose(const QString &date, const QString &start, const QString &end, qint32 seconds,
                const QString &mark)
{
    return Lead + date + AfterDate + start + AfterStart + end + AfterEnd + DurationPhrase(seconds) +
           BeforeMark + mark;
}

std::optional<Fields> Split(QStringView line)
{
    if (!standsAt(line, 0, Lead))
        return std::nullopt;
    Fields f;
    const qsizetype dateBegin = Lead.size();
    // Shorter runs do not end a field, so the single blanks in "5 Mar 2024" stay part of the date.
    const qsizetype dateEnd = blanks(line, dateBegin, AfterDate.size());
    if (dateEnd < 0)
        return std::nullopt;
    f.date = line.mid(dateBegin, dateEnd - dateBegin);
    const qsizetype startBegin = dateEnd + AfterDate.size();
    const qsizetype startEnd = blanks(line, startBegin, AfterStart.size());
    if (startEnd < 0)
        return std::nullopt;
    f.start = line.mid(startBegin, startEnd - startBegin);
    const qsizetype endBegin = startEnd + AfterStart.size();
    const qsizetype endEnd = blanks(line, endBegin, AfterEnd.size());
    if (endEnd < 0)
        return std::nullopt;
    f.end = line.mid(endBegin, endEnd - endBegin);
    qsizetype pos = endEnd + AfterEnd.size();
    const std::optional<qint64> phrase = ReadDurationPhrase(line, &pos);
    if (!phrase)
        return std::nullopt;
    f.seconds = *phrase;
    // A line may stop right after the phrase; its mark is then as empty as after the lone blank
    // that Compose writes for an empty mark.
    if (pos < line.size()) {
        if (!standsAt(line, pos, BeforeMark))
            return std::nullopt;
        f.mark = line.mid(pos + BeforeMark.size());
    }
    // A field comes out empty when its separator starts right where the field should.
    if (f.date.isEmpty() || f.start.isEmpty() || f.end.isEmpty())
        return std::nullopt;
    return f;
}

} // namespace LineFormat
