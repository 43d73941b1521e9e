/*
 * Turns a locale's format string into a list of steps once, then runs each text through that list
 * to read a date or a time. The constructor gathers the locale's words, compile() cuts the format
 * into tokens and plan() makes steps of those tokens, so compile() has to come first. date() and
 * time() share match(), which fills an array of slots, and pass the numbers on to DateOf or TimeOf
 * for the range checks. Reading changes nothing in the object.
 */
#include "blackbox/LocaleForm.h"

#include <algorithm>

namespace {

// QChar::toCaseFolded, without the call for the letters a log is mostly written in.
QChar folded(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
    return c.toCaseFolded();
}

} // namespace

LocaleForm::LocaleForm(const QString &format, const QLocale &locale) : m_format(format)
{
    QList<std::pair<QString, int>> months;
    for (int m = 1; m <= 12; ++m) {
        // A language may inflect a month's name inside a date, so the standalone names go in as
        // well; where both are alike, wordsOf keeps one.
        months.append({locale.monthName(m, QLocale::LongFormat), m});
        months.append({locale.monthName(m, QLocale::ShortFormat), m});
        months.append({locale.standaloneMonthName(m, QLocale::LongFormat), m});
        months.append({locale.standaloneMonthName(m, QLocale::ShortFormat), m});
    }
    QList<std::pair<QString, int>> days;
    for (int d = 1; d <= 7; ++d) {
        days.append({locale.dayName(d, QLocale::LongFormat), d});
        days.append({locale.dayName(d, QLocale::ShortFormat), d});
    }
    m_words[MonthNames] = wordsOf(months);
    m_words[DayNames] = wordsOf(days);
    // The values are what TimeOf adds to hour % 12: 12 PM gives 0 + 12 = 12 and 12 AM gives 0. The
    // English texts are read under every locale.
    m_words[AmPmTexts] = wordsOf({{locale.amText(), 0},
                                  {locale.pmText(), 12},
                                  {QStringLiteral("AM"), 0},
                                  {QStringLiteral("PM"), 12}});
    compile(format);
    plan();
}

std::vector<LocaleForm::Word> LocaleForm::wordsOf(const QList<std::pair<QString, int>> &words)
{
    std::vector<Word> out;
    for (const auto &[text, value] : words) {
        // Character by character, as the match compares: the word keeps its length.
        QString word = text;
        for (QChar &c : word)
            c = folded(c);
        // wordAt compares the first character without a length test, so no empty word may get in.
        // Of words that fold alike, the first one keeps its value.
        if (word.isEmpty() ||
            std::any_of(out.begin(), out.end(), [&](const Word &w) { return w.folded == word; }))
            continue;
        out.push_back({word, value});
    }
    // Stable: between words of one length the locale's order decides, as it always has.
    std::stable_sort(out.begin(), out.end(), [](const Word &a, const Word &b) {
        return a.folded.size() > b.folded.size();
    });
    return out;
}

const LocaleForm::Word *LocaleForm::wordAt(const std::vector<Word> &words, QStringView text)
{
    if (text.isEmpty())
        return nullptr;
    const QChar *at = text.data();
    const QChar first = folded(*at);
    for (const Word &word : words) {
        const qsizetype size = word.folded.size();
        const QChar *w = word.folded.constData();
        // The first character tells most words apart.
        if (*w != first || size > text.size())
            continue;
        // Character 0 is already compared. As the list is sorted longest first, the first full
        // match is also the longest.
        qsizetype i = 1;
        while (i < size && folded(at[i]) == w[i])
            ++i;
        if (i == size)
            return &word;
    }
    return nullptr;
}

std::optional<QDate> LocaleForm::date(QStringView text, int referenceYear) const
{
    Values v;
    // match() has to run first, since it fills v. A form that lacks a day, month or year leaves -1
    // in that slot and reads no date, even when the text fits it.
    if (!match(text, v) || v[DaySlot] < 0 || v[MonthSlot] < 0 || v[YearSlot] < 0)
        return std::nullopt;
    return DateOf(v[DaySlot], v[MonthSlot], v[YearSlot], m_twoDigitYear, referenceYear);
}

std::optional<QTime> LocaleForm::time(QStringView text) const
{
    Values v;
    if (!match(text, v) || v[HourSlot] < 0 || v[MinuteSlot] < 0)
        return std::nullopt;
    // A form without seconds counts them as 0. PmSlot may still be -1 here, which TimeOf refuses
    // only on the 12-hour clock.
    return TimeOf(v[HourSlot], v[MinuteSlot], v[SecondSlot] < 0 ? 0 : v[SecondSlot], m_twelveHour,
                  v[PmSlot]);
}

void LocaleForm::add(Kind kind, int digits)
{
    m_tokens.push_back({kind, digits, QString()});
    // A day's name is left out: alone it does not make this a date form.
    if (kind == Kind::Day || kind == Kind::Month || kind == Kind::MonthName ||
        kind == Kind::Year2 || kind == Kind::Year4)
        m_date = true;
}

void LocaleForm::addLiteral(const QString &text)
{
    // A run of white space becomes one Space token and neighbouring characters join into one
    // Literal, also across calls: ". " gives the Literal "." and a Space.
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (m_tokens.empty() || m_tokens.back().kind != Kind::Space)
                m_tokens.push_back({Kind::Space, 0, QString()});
        } else if (!m_tokens.empty() && m_tokens.back().kind == Kind::Literal) {
            m_tokens.back().text.append(c);
        } else {
            m_tokens.push_back({Kind::Literal, 0, QString(c)});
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
                    // Only a doubled quote stays inside the quoted text; a single one ends it.
                    // Without a closing quote the text runs to the end of the format.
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
            // For '' outside quoted text the second quote closes at once and leaves nothing, which
            // stands for one quote.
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
        // The length of the run picks the token: "d" and "dd" are numbers, "ddd" and longer a
        // name, and the same goes for M. Fewer than four y make a two-digit year.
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
    while (!m_tokens.empty() && m_tokens.front().kind == Kind::Space)
        m_tokens.erase(m_tokens.begin());
    while (!m_tokens.empty() && m_tokens.back().kind == Kind::Space)
        m_tokens.pop_back();
    // "h" without an AM/PM text is read on the 24-hour clock, as Qt writes it.
    const bool hasAmPm = std::any_of(m_tokens.begin(), m_tokens.end(),
                                     [](const Token &t) { return t.kind == Kind::AmPm; });
    // This must be settled before plan(), which sets m_twelveHour from any Hour12 left. With it
    // set and no AM/PM text to read, TimeOf would refuse every time.
    if (!hasAmPm) {
        for (Token &t : m_tokens) {
            if (t.kind == Kind::Hour12)
                t.kind = Kind::Hour24;
        }
    }
}

void LocaleForm::plan()
{
    struct Planned
    {
        Step::Op op;
        Slot slot;
        List list;
    };
    // The list matters to Word steps only; the others carry MonthNames as a filler. A day's name
    // must be one of the locale's but is not checked against the date.
    const auto planned = [](Kind kind) -> Planned {
        switch (kind) {
        case Kind::Literal:
            return {Step::Op::Literal, Ignored, MonthNames};
        case Kind::Space:
            return {Step::Op::Space, Ignored, MonthNames};
        case Kind::Day:
            return {Step::Op::Number, DaySlot, MonthNames};
        case Kind::DayName:
            return {Step::Op::Word, Ignored, DayNames};
        case Kind::Month:
            return {Step::Op::Number, MonthSlot, MonthNames};
        case Kind::MonthName:
            return {Step::Op::Word, MonthSlot, MonthNames};
        case Kind::Year2:
        case Kind::Year4:
            return {Step::Op::Number, YearSlot, MonthNames};
        case Kind::Hour12:
        case Kind::Hour24:
            return {Step::Op::Number, HourSlot, MonthNames};
        case Kind::Minute:
            return {Step::Op::Number, MinuteSlot, MonthNames};
        case Kind::Second:
            return {Step::Op::Number, SecondSlot, MonthNames};
        case Kind::AmPm:
            return {Step::Op::Word, PmSlot, AmPmTexts};
        }
        return {Step::Op::Literal, Ignored, MonthNames};
    };
    for (const Token &t : m_tokens) {
        const Planned p = planned(t.kind);
        Step step;
        step.op = p.op;
        step.slot = p.slot;
        step.list = p.list;
        step.text = t.text;
        // A year has exactly as many digits as its token; another number one or two, or exactly
        // two when its token is doubled.
        step.most = t.kind == Kind::Year4 ? 4 : 2;
        // The whole || chain is the condition of the ?: here. "d" takes 1 to 2 digits, "dd"
        // exactly 2 and "yyyy" exactly 4.
        step.least =
            t.kind == Kind::Year2 || t.kind == Kind::Year4 || t.digits == 2 ? step.most : 1;
        m_steps.push_back(step);
        m_twoDigitYear = m_twoDigitYear || t.kind == Kind::Year2;
        m_twelveHour = m_twelveHour || t.kind == Kind::Hour12;
    }
}

bool LocaleForm::match(QStringView text, Values &v) const
{
    // The callers tell a field that was not read by its -1, so older values must not remain.
    v.fill(-1);
    const QChar *p = text.data();
    const QChar *const end = p + text.size();
    for (const Step &step : m_steps) {
        if (step.op == Step::Op::Number) {
            const QChar *const from = p;
            const QChar *const last = end - from < step.most ? end : from + step.most;
            int value = 0;
            // The subtraction is unsigned: a character below '0' wraps to a huge number, so one
            // comparison rejects both sides. With four digits at most, value cannot overflow.
            for (unsigned digit; p < last && (digit = unsigned(p->unicode()) - u'0') < 10; ++p)
                value = value * 10 + int(digit);
            if (p - from < step.least)
                return false;
            v[step.slot] = value;
        } else if (step.op == Step::Op::Literal) {
            const qsizetype size = step.text.size();
            // The size is tested first, so that std::equal stays inside the text. Unlike words,
            // literals must match in case.
            if (size > end - p || !std::equal(p, p + size, step.text.constData()))
                return false;
            p += size;
        } else if (step.op == Step::Op::Space) {
            // One white space character or more will do, and it need not be the one in the format:
            // a no-break space there also matches a plain blank.
            if (p == end || !p->isSpace())
                return false;
            while (p < end && p->isSpace())
                ++p;
        } else {
            const Word *word = wordAt(m_words[step.list], QStringView(p, end));
            if (!word)
                return false;
            // Folding goes character by character, so the folded word is as long as the text it
            // matched.
            p += word->folded.size();
            v[step.slot] = word->value;
        }
    }
    // Text left over is a failure: "1/2/2024" under "d/M/yy" reads 20 as the year and stops before
    // "24".
    return p == end;
}
