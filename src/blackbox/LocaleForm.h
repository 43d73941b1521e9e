#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

#include <limits>
#include <optional>
#include <utility>

// A date or time form compiled from a QLocale format string ("d/M/yy", "h:mm:ss AP"), matched by
// hand: QLocale::toDate would do, but is far too slow for a log of many thousand lines. Month and
// day names and the AM/PM texts are the locale's; the match takes them in any case.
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
    // it nearest to reference), or nullopt when the text is not of the form.
    std::optional<QDate> date(QStringView text, QDate reference) const;
    // The same for a time of day.
    std::optional<QTime> time(QStringView text) const;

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

    void add(Kind kind, int digits = 0);
    void addLiteral(const QString &text);
    void compile(const QString &format);
    static bool number(QStringView text, qsizetype *pos, int digits, int *value);

    // The writer's own spelling first; any case after that.
    static bool startsWithAt(QStringView text, qsizetype pos, const QString &word);

    bool match(QStringView text, Values &v) const;

    QString m_format;
    QList<Token> m_tokens;
    QList<std::pair<QString, int>> m_monthNames;
    QStringList m_dayNames;
    QList<std::pair<QString, int>> m_amPm;
    bool m_date = false;
};
