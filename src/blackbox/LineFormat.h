#pragma once

#include <QDate>
#include <QLatin1StringView>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>

#include <cstring>
#include <optional>
#include <type_traits>

// The one definition of a Black box line, for the writer and the reader alike:
//
//     - <date>   <start>   <end>  <duration phrase> <mark>
//
// <date> in the writer's short date form, <start> and <end> in its time form (TimeFormat), the
// phrase as DurationPhrase writes it, <mark> empty for a connection that ended normally (the
// blank before it is written all the same). UTF-8, each line ended by CR LF.
namespace LineFormat {

inline constexpr QLatin1StringView Lead("- ");
inline constexpr QLatin1StringView AfterDate("   ");
inline constexpr QLatin1StringView AfterStart("   ");
inline constexpr QLatin1StringView AfterEnd("  ");
inline constexpr QLatin1StringView BeforeMark(" ");
inline constexpr QLatin1StringView LineEnd("\r\n");

// The marks after the length.
enum class Mark {
    None,         // a connection that ended normally
    Quit,         // "*": the program stopped while the connection was timed
    LoginTimeout, // "(login timeout)"
    AbortedLogin, // "(aborted login)"
    BadPassword,  // "(bad password: <user>)"
    Other         // any other text after the length
};
inline constexpr QLatin1StringView QuitMark("*");
inline constexpr QLatin1StringView LoginTimeoutMark("(login timeout)");
inline constexpr QLatin1StringView AbortedLoginMark("(aborted login)");
QString BadPasswordMark(const QString &user);
// The kind of a mark as written; *user (when given) the user a BadPassword mark names.
Mark MarkOf(QStringView mark, QStringView *user = nullptr);
// A refused login's line: not a timed connection.
inline bool IsRefusedLogin(Mark mark)
{
    return mark == Mark::LoginTimeout || mark == Mark::AbortedLogin || mark == Mark::BadPassword;
}

// The date form of a locale's lines: its short date form.
QString DateFormat(const QLocale &locale);
QString DateText(const QLocale &locale, QDate date);
// The time form of a locale's lines: its long time form without the time zone.
QString TimeFormat(const QLocale &locale);

// A whole line without its line end, from its texts.
QString Compose(const QString &date, const QString &start, const QString &end, qint32 seconds,
                const QString &mark);

// The fields of one line, as views into it.
struct Fields
{
    QStringView date;
    QStringView start;
    QStringView end;
    qint64 seconds = 0; // the length read from the phrase
    QStringView mark;   // empty for a normal end
};
// nullopt when the line is not of this form.
std::optional<Fields> Split(QStringView line);

// Calls line(view) for each line of text (a QStringView or a QByteArrayView), without its line
// end: LF, CR LF or a CR alone. A last line without a line end is a line; an empty text, or the
// end after the last line end, is none.
template <typename View, typename Visit> void ForEachLine(View text, Visit &&line)
{
    const auto *data = text.data();
    const qsizetype size = text.size();
    qsizetype begin = 0;
    while (begin < size) {
        qsizetype end = begin;
        if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<decltype(data)>>,
                                     char>) {
            // Bytes: the library's search finds the LF; a CR before it is the rare case.
            const void *lf = std::memchr(data + begin, '\n', size_t(size - begin));
            end = lf ? static_cast<const char *>(lf) - data : size;
            if (const void *cr = std::memchr(data + begin, '\r', size_t(end - begin)))
                end = static_cast<const char *>(cr) - data;
        } else {
            // Text: the same with the string's own search.
            end = text.indexOf(u'\n', begin);
            if (end < 0)
                end = size;
            const qsizetype cr = text.first(end).indexOf(u'\r', begin);
            if (cr >= 0)
                end = cr;
        }
        line(text.sliced(begin, end - begin));
        if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n')
            ++end;
        begin = end + 1;
    }
}

} // namespace LineFormat
