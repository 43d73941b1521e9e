#include "blackbox/LocaleForm.h"

#include <algorithm>

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

} // namespace

LocaleForm::LocaleForm(const QString &format, const QLocale &locale) : m_format(format)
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

std::optional<QDate> LocaleForm::date(QStringView text, QDate reference) const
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

std::optional<QTime> LocaleForm::time(QStringView text) const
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

void LocaleForm::add(Kind kind, int digits)
{
    m_tokens.append({kind, digits, QString()});
    if (kind == Kind::Day || kind == Kind::Month || kind == Kind::MonthName ||
        kind == Kind::Year2 || kind == Kind::Year4)
        m_date = true;
}

void LocaleForm::addLiteral(const QString &text)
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

void LocaleForm::compile(const QString &format)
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

bool LocaleForm::number(QStringView text, qsizetype *pos, int digits, int *value)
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

bool LocaleForm::startsWithAt(QStringView text, qsizetype pos, const QString &word)
{
    if (word.isEmpty())
        return false;
    const QStringView rest = text.mid(pos);
    return rest.startsWith(QStringView(word)) ||
           rest.startsWith(QStringView(word), Qt::CaseInsensitive);
}

bool LocaleForm::match(QStringView text, Values &v) const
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
                std::find_if(m_monthNames.begin(), m_monthNames.end(),
                             [&](const auto &name) { return startsWithAt(text, pos, name.first); });
            if (it == m_monthNames.end())
                return false;
            pos += it->first.size();
            v.month = it->second;
            break;
        }
        case Kind::DayName: {
            const auto it =
                std::find_if(m_dayNames.begin(), m_dayNames.end(),
                             [&](const QString &name) { return startsWithAt(text, pos, name); });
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
