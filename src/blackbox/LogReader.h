#pragma once

#include "base/Outcome.h"
#include "blackbox/LineFormat.h"
#include "blackbox/LogText.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LogForms;

// One line of a Black box log, read back into its fields.
struct LogLine
{
    using Mark = LineFormat::Mark;

    QString text;        // the line as written, without its line end
    bool parsed = false; // false: not a line of the Black box's form; only text is set
    QDate date;          // the connection's date (the day it ended when it ran past midnight)
    QTime start;
    QTime end;
    qint32 seconds = 0; // the length written as a phrase
    Mark mark = Mark::None;
    QString markText; // the mark as written ("" for a normal end)
    QString user;     // BadPassword: the user name chosen at the login

    // A timed connection (counted in the timers), as opposed to a refused login.
    bool isConnection() const { return parsed && !LineFormat::IsRefusedLogin(mark); }
};

// Reads Black box lines back. The date and the times stand in the regional forms of whoever
// wrote them, which need not be today's: for each file the reader finds the short date form and
// the time form under which its lines read, among the reader's own locale and the forms of a
// set of common locales. A two-digit year is taken in the century that brings the date nearest
// to the reference date.
class LogReader
{
public:
    explicit LogReader(const QLocale &preferred = QLocale::system(),
                       QDate reference = QDate::currentDate());
    ~LogReader();
    LogReader(const LogReader &) = delete;
    LogReader &operator=(const LogReader &) = delete;

    // Every line of one log file's content (UTF-8, CR LF, LF or CR line ends); a last line
    // without its line end counts, an empty last line does not.
    QList<LogLine> Parse(const QByteArray &content) const;
    // The same lines read from a log file's descriptor (seekable; not closed here), each handed
    // to visit as it is read, in the memory of one line whatever the file's length: the file is
    // read once or more to find its forms, then once more for the lines. visit returns false to
    // stop. Ok when the file was read to its end or visit stopped; else why it could not be read
    // (the system's error text).
    Outcome ParseFile(int fd, const std::function<bool(LogLine &&)> &visit) const;

    // The fields of every line without copying its texts: what the day series needs.
    struct Fields
    {
        QDate date;
        QTime start;
        QTime end;
        qint32 seconds = 0;
        bool parsed = false;
        bool connection = false;
    };
    QList<Fields> ParseFields(QStringView content) const;
    // The same from a log's bytes, each line decoded as it is read rather than the whole text at
    // once.
    QList<Fields> ParseFields(const LogText &content) const;

private:
    std::unique_ptr<LogForms> m_forms;
};
