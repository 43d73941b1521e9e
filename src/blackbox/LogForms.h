#pragma once

#include "blackbox/LineFormat.h"
#include "blackbox/LocaleForm.h"
#include "blackbox/LogText.h"

#include <QByteArrayView>
#include <QDate>
#include <QLocale>
#include <QStringView>
#include <QTime>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

// The date and time forms a log's lines may stand in (the reader's own locale's, the system's,
// then those of a set of common locales, each form once), and the choice among them for one
// file.
class LogForms
{
public:
    LogForms(const QLocale &preferred, QDate reference);

    // The forms a file's lines read under: an index into each list, or any of them.
    struct Choice
    {
        size_t dateForm = 0;
        size_t timeForm = 0;
        bool anyDateForm = false;
        bool anyTimeForm = false;
    };
    // A line's date and times under a choice; each nullopt where it does not read.
    struct Reading
    {
        std::optional<QDate> date;
        std::optional<QTime> start; // only when asked for
        std::optional<QTime> end;
    };

    // The two forms the program's own writer makes its lines in: under the C locale
    // ("- 4 Mar 2026   09:15:02   09:47:10  ...") and under en_US ("- 3/4/26   9:15:02 AM   ...").
    // A form that is one of them is marked so, and a line of exactly that form is read straight
    // from its bytes (OwnRead) rather than decoded and matched step by step.
    enum class OwnDate : std::uint8_t { Other, DayMonthNameYear, MonthDayShortYear };
    enum class OwnTime : std::uint8_t { Other, Clock24, Clock12 };
    // Which of them a form is: its format, and the words it reads (the month names, the AM/PM
    // texts) checked against its own reading of them.
    static OwnDate OwnDateOf(const LocaleForm &form);
    static OwnTime OwnTimeOf(const LocaleForm &form);
    // A line read from its bytes under the own forms.
    struct OwnLine
    {
        QDate date;
        QTime start;
        QTime end;
        qint64 seconds = 0;
        LineFormat::Mark mark = LineFormat::Mark::None;
    };
    // The line read as the general path reads it under those forms (LineFormat::Split, then
    // the forms' date and times) when it is of exactly the layout and forms the writer makes,
    // in ASCII; nullopt for any other line, which is left to the general path (even where that
    // reads it: another case of a name, more blanks, a day that does not exist).
    static std::optional<OwnLine> OwnRead(QByteArrayView line, OwnDate date, OwnTime time,
                                          int referenceYear);

    // Finds the forms that read a file's lines and hands each line to
    // visit(index, fields, reading) as it goes; fields is nullopt where the line is not of the
    // Black box's form. forEachLine(f) calls f(index, line) for each line until f returns false;
    // a line is a QStringView, or a BytesLine: then a line the chosen forms read from its bytes
    // (OwnRead) is handed to visit(index, ownLine) instead. Without wantStart the start times are
    // neither read nor handed on.
    //
    // One pass over the lines with the first date form and the first time form; a line that a
    // form does not read drops that form and starts the pass again with the next (reset()
    // clears what was handed on). So a file in the reader's own form is read once, and one in
    // another form usually fails its first line under each wrong form. When no form reads every
    // line (the regional settings changed during the period), each line is read in the first
    // form that reads it. When the form that read every line left dates out of order, a later
    // form that reads every line with fewer dates out of order is taken instead (M/d/yy against
    // d/M/yy).
    template <typename Lines, typename Visit, typename Reset>
    Choice Choose(Lines forEachLine, bool wantStart, Visit visit, Reset reset) const;

    // The date of the last date text read, kept while lines share their date text: the lines of
    // one day do, so that a log's dates are read once a day rather than once a line. Good for
    // one choice of forms.
    class DateMemo
    {
    public:
        template <typename ReadDate>
        std::optional<QDate> operator()(QStringView text, const ReadDate &read)
        {
            // Compared by hand: the library's comparison is a call for a few characters.
            if (!m_held || m_text.size() != text.size() ||
                !std::equal(text.begin(), text.end(), m_text.cbegin())) {
                m_text.resize(text.size());
                std::copy(text.begin(), text.end(), m_text.begin());
                m_date = read(text);
                m_held = true;
            }
            return m_date;
        }

    private:
        QString m_text;
        std::optional<QDate> m_date;
        bool m_held = false;
    };

    // One line's fields read under the forms chosen; memo (when given) holds the date read for
    // the line before under the same choice.
    Reading Read(const Choice &choice, const LineFormat::Fields &fields, bool wantStart,
                 DateMemo *memo = nullptr) const;

private:
    // A date under a choice.
    std::optional<QDate> dateUnder(const Choice &choice, QStringView text) const
    {
        return choice.anyDateForm ? anyDate(text)
                                  : m_dateForms[choice.dateForm].date(text, m_referenceYear);
    }

    // The dates out of order under a form, or nullopt when it does not read every line.
    template <typename Lines>
    std::optional<qsizetype> inversionsUnder(const LocaleForm &form, Lines forEachLine) const;
    // The first reading of a date (time) under any of the forms, for lines that no single form
    // reads.
    std::optional<QDate> anyDate(QStringView text) const;
    std::optional<QTime> anyTime(QStringView text) const;

    // The own line read from its bytes under a choice; nullopt where the general path reads it.
    std::optional<OwnLine> ownRead(const Choice &choice, const BytesLine &line,
                                   bool wantStart) const
    {
        if (!wantStart || choice.anyDateForm || choice.anyTimeForm)
            return std::nullopt;
        return OwnRead(line.bytes(), m_ownDates[choice.dateForm], m_ownTimes[choice.timeForm],
                       m_referenceYear);
    }

    std::vector<LocaleForm> m_dateForms;
    std::vector<LocaleForm> m_timeForms;
    // Per form, which of the writer's own it is.
    std::vector<OwnDate> m_ownDates;
    std::vector<OwnTime> m_ownTimes;
    int m_referenceYear;
};

template <typename Lines>
std::optional<qsizetype> LogForms::inversionsUnder(const LocaleForm &form, Lines forEachLine) const
{
    qsizetype inversions = 0;
    QDate previous;
    bool all = true;
    DateMemo memo;
    const auto read = [&](QStringView text) { return form.date(text, m_referenceYear); };
    forEachLine([&](qsizetype, const auto &line) {
        const std::optional<LineFormat::Fields> s = LineFormat::Split(TextOf(line));
        if (!s)
            return true;
        const std::optional<QDate> d = memo(s->date, read);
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
}

template <typename Lines, typename Visit, typename Reset>
LogForms::Choice LogForms::Choose(Lines forEachLine, bool wantStart, Visit visit, Reset reset) const
{
    Choice choice;
    choice.anyDateForm = m_dateForms.empty();
    choice.anyTimeForm = m_timeForms.empty();
    bool orderChecked = false;
    for (;;) {
        reset();
        bool restart = false;
        qsizetype inversions = 0;
        QDate previous;
        DateMemo memo;
        const auto read = [&](QStringView text) { return dateUnder(choice, text); };
        forEachLine([&](qsizetype i, const auto &line) {
            if constexpr (std::is_same_v<std::decay_t<decltype(line)>, BytesLine>) {
                if (const std::optional<OwnLine> own = ownRead(choice, line, wantStart)) {
                    if (previous.isValid() && own->date < previous)
                        ++inversions;
                    previous = own->date;
                    visit(i, *own);
                    return true;
                }
            }
            const std::optional<LineFormat::Fields> s = LineFormat::Split(TextOf(line));
            Reading r;
            if (s) {
                r.date = memo(s->date, read);
                if (!r.date && !choice.anyDateForm) {
                    choice.anyDateForm = ++choice.dateForm == m_dateForms.size();
                    restart = true;
                    return false;
                }
                const LocaleForm *form =
                    choice.anyTimeForm ? nullptr : &m_timeForms[choice.timeForm];
                r.end = form ? form->time(s->end) : anyTime(s->end);
                if (wantStart)
                    r.start = form ? form->time(s->start) : anyTime(s->start);
                if (form && (!r.end || (wantStart && !r.start))) {
                    choice.anyTimeForm = ++choice.timeForm == m_timeForms.size();
                    restart = true;
                    return false;
                }
                if (r.date) {
                    if (previous.isValid() && *r.date < previous)
                        ++inversions;
                    previous = *r.date;
                }
            }
            visit(i, s, r);
            return true;
        });
        if (restart)
            continue;
        if (!choice.anyDateForm && inversions > 0 && !orderChecked) {
            orderChecked = true;
            size_t better = choice.dateForm;
            qsizetype fewest = inversions;
            for (size_t other = choice.dateForm + 1; other < m_dateForms.size() && fewest > 0;
                 ++other) {
                const std::optional<qsizetype> n = inversionsUnder(m_dateForms[other], forEachLine);
                if (n && *n < fewest) {
                    fewest = *n;
                    better = other;
                }
            }
            if (better != choice.dateForm) {
                choice.dateForm = better;
                continue;
            }
        }
        return choice;
    }
}
