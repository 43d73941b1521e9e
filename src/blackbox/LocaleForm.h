#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A date or time form compiled from a QLocale format string ("d/M/yy", "h:mm:ss AP"), matched by
// hand: QLocale::toDate would do, but is far too slow for a log of many thousand lines. Month and
// day names and the AM/PM texts are the locale's; the match takes them in any case. The names are
// case folded once, when the form is made, so that matching a line compares characters only.
class LocaleForm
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

    LocaleForm(const QString &format, const QLocale &locale);

    const QString &format() const { return m_format; }
    bool isDate() const { return m_date; }

    // The date the text reads as under this form (a two-digit year in the century that brings
    // it nearest to referenceYear), or nullopt when the text is not of the form.
    std::optional<QDate> date(QStringView text, int referenceYear) const;
    // The same for a time of day.
    std::optional<QTime> time(QStringView text) const;

    // The date of the numbers a form read: a two-digit year in the century that brings it
    // nearest to referenceYear; nullopt where there is no such day.
    static std::optional<QDate> DateOf(int day, int month, int year, bool twoDigitYear,
                                       int referenceYear)
    {
        if (twoDigitYear) {
            // The century that brings the date nearest to the reference.
            year += referenceYear / 100 * 100;
            if (year - referenceYear > 50)
                year -= 100;
            else if (referenceYear - year > 50)
                year += 100;
        }
        const QDate d(year, month, day);
        if (!d.isValid())
            return std::nullopt;
        return d;
    }
    // The time of the numbers a form read: on the 12-hour clock, pm is 0 (AM) or 12 (PM), -1
    // when no AM/PM text was read; nullopt where a field is out of its range.
    static std::optional<QTime> TimeOf(int hour, int minute, int second, bool twelveHour, int pm)
    {
        if (twelveHour) {
            if (pm < 0 || hour < 1 || hour > 12)
                return std::nullopt;
            hour = hour % 12 + pm;
        }
        // Checked here and made from its milliseconds: QTime's own check is a call per field.
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        return QTime::fromMSecsSinceStartOfDay(((hour * 60 + minute) * 60 + second) * 1000);
    }

private:
    // A name (of a month or a day) or an AM/PM text, case folded once, with what it stands for.
    struct Word
    {
        QString folded;
        int value = 0;
    };
    // The lists of words a form may take.
    enum List : std::uint8_t { MonthNames, DayNames, AmPmTexts, ListCount };

    // Where a match puts what it read.
    enum Slot : std::uint8_t {
        DaySlot,
        MonthSlot,
        YearSlot,
        HourSlot,
        MinuteSlot,
        SecondSlot,
        PmSlot,
        Ignored, // a day's name: read, not kept
        SlotCount
    };
    // -1 where nothing was read.
    using Values = std::array<int, SlotCount>;

    // What the match does at one place of the text. Every kind of token is one of four steps, so
    // that matching a line takes few branches.
    struct Step
    {
        enum class Op : std::uint8_t { Number, Literal, Space, Word };
        Op op = Op::Literal;
        std::uint8_t least = 0; // Number: the fewest digits
        std::uint8_t most = 0;  // and the most
        Slot slot = Ignored;    // Number, Word
        List list = MonthNames; // Word
        QString text;           // Literal
    };

    // The words of a list, each once, longest first: "March" is not read as "Mar" followed by
    // "ch".
    static std::vector<Word> wordsOf(const QList<std::pair<QString, int>> &words);
    // The longest word that the text starts with, in any case; nullptr when none does.
    static const Word *wordAt(const std::vector<Word> &words, QStringView text);

    void add(Kind kind, int digits = 0);
    void addLiteral(const QString &text);
    void compile(const QString &format);
    // The steps of the tokens compiled.
    void plan();

    bool match(QStringView text, Values &v) const;

    QString m_format;
    std::vector<Token> m_tokens;
    std::vector<Step> m_steps;
    std::array<std::vector<Word>, ListCount> m_words;
    bool m_date = false;
    bool m_twoDigitYear = false; // the year is read from two digits
    bool m_twelveHour = false;   // the hour is read on the 12-hour clock, with an AM/PM text
};
