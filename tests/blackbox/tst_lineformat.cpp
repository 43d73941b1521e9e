/*
 * Checks the text of one log line from both sides. Compose builds a line from a date, two clock
 * times, a duration and a mark; Split takes one apart again, or gives nothing for a line that
 * breaks the layout. MarkOf sorts the mark at the line's end into a kind and pulls a user name out
 * of it, and ForEachLine cuts content into lines, for bytes and for text. Each test slot runs once
 * per row added by its _data slot, so a new case is a new row.
 */
#include "blackbox/LineFormat.h"

#include <QtTest>

// One line's layout, written and read by the same definition.
class tst_LineFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void composed_data();
    void composed();
    void split_data();
    void split();
    void marks_data();
    void marks();
    void lines_data();
    void lines();
};

void tst_LineFormat::composed_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("line");
    QTest::newRow("a normal end keeps the blank before its empty mark")
        << 8 << ""
        << "- 1/2/26   9:00:00 AM   9:00:08 AM  8 seconds. ";
    // 3661 s is 3600 + 60 + 1, so each unit is 1 and takes the singular. The end time stays
    // 9:00:08 in all rows: Compose prints the seconds it is given and does not work them out from
    // the two times.
    QTest::newRow("one of each, singular")
        << 3661 << "*"
        << "- 1/2/26   9:00:00 AM   9:00:08 AM  1 hour, 1 minute and 1 second. *";
    // Hours of zero are left out, but seconds of zero are still written, and zero takes the
    // singular: "0 second".
    QTest::newRow("minutes without hours")
        << 120 << "(login timeout)"
        << "- 1/2/26   9:00:00 AM   9:00:08 AM  2 minutes and 0 second. (login timeout)";
}

void tst_LineFormat::composed()
{
    QFETCH(int, seconds);
    QFETCH(QString, mark);
    QFETCH(QString, line);
    QCOMPARE(LineFormat::Compose(QStringLiteral("1/2/26"), QStringLiteral("9:00:00 AM"),
                                 QStringLiteral("9:00:08 AM"), seconds, mark),
             line);
}

void tst_LineFormat::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("mark");
    // The phrase is turned back into seconds: 32 x 60 + 8 = 1928.
    QTest::newRow("as written")
        << "- 12/19/97   9:15:02 PM   9:47:10 PM  32 minutes and 8 seconds. " << true << "12/19/97"
        << "9:15:02 PM"
        << "9:47:10 PM" << qint64(1928) << "";
    // The full stop may be the last character of the line. Date and times come back as the text
    // found, so dots in the date and times without AM or PM are accepted.
    QTest::newRow("without the blank after the phrase")
        << "- 1.2.26   10:00:00   10:00:30  30 seconds." << true << "1.2.26"
        << "10:00:00"
        << "10:00:30" << qint64(30) << "";
    // The seconds come from the phrase (15), not from the clock times, which lie 30 seconds apart.
    QTest::newRow("bad password mark")
        << "- 1/2/26   10:00:00   10:00:30  15 seconds. (bad password: Ann)" << true << "1/2/26"
        << "10:00:00"
        << "10:00:30" << qint64(15) << "(bad password: Ann)";
    QTest::newRow("hours past 999")
        << "- 1/2/26   1:00:00   2:00:00  1000 hours, 0 minute and 0 second. *" << true << "1/2/26"
        << "1:00:00"
        << "2:00:00" << qint64(3600000) << "*";
    // Reading is laxer than writing: Compose picks singular or plural by the number, Split takes
    // both. 3600 + 60 + 2 = 3662.
    QTest::newRow("plural or singular for any number")
        << "- 1/2/26   1:00:00   2:00:00  1 hours, 1 minutes and 2 second. " << true << "1/2/26"
        << "1:00:00"
        << "2:00:00" << qint64(3662) << "";
    QTest::newRow("no lead") << "1/2/26   1:00:00   2:00:00  2 seconds. " << false << ""
                             << ""
                             << "" << qint64(0) << "";
    QTest::newRow("no phrase") << "- 1/2/26   1:00:00   2:00:00  soon" << false << ""
                               << ""
                               << "" << qint64(0) << "";
    // The blank after the full stop may be missing only when nothing follows. With a mark behind
    // it, the line is refused.
    QTest::newRow("text glued to the phrase")
        << "- 1/2/26   1:00:00   2:00:00  2 seconds.*" << false << ""
        << ""
        << "" << qint64(0) << "";
    // Units are read from large to small only, so these words are not a duration although each
    // part is well formed.
    QTest::newRow("the units out of order")
        << "- 1/2/26   1:00:00   2:00:00  2 minutes and 1 hours, 3 seconds. " << false << ""
        << ""
        << "" << qint64(0) << "";
    QTest::newRow("a unit without its comma")
        << "- 1/2/26   1:00:00   2:00:00  2 hours 3 seconds. " << false << ""
        << ""
        << "" << qint64(0) << "";
    QTest::newRow("a phrase without its full stop")
        << "- 1/2/26   1:00:00   2:00:00  3 seconds" << false << ""
        << ""
        << "" << qint64(0) << "";
    QTest::newRow("an empty line") << "" << false << ""
                                   << ""
                                   << "" << qint64(0) << "";
}

void tst_LineFormat::split()
{
    QFETCH(QString, line);
    QFETCH(bool, ok);
    const std::optional<LineFormat::Fields> f = LineFormat::Split(line);
    QCOMPARE(f.has_value(), ok);
    // A refused line has no fields, and an empty optional must not be dereferenced. The other
    // columns of such a row are only placeholders.
    if (!ok)
        return;
    QTEST(f->date.toString(), "date");
    QTEST(f->start.toString(), "start");
    QTEST(f->end.toString(), "end");
    QTEST(f->seconds, "seconds");
    QTEST(f->mark.toString(), "mark");
}

void tst_LineFormat::marks_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("refused");
    using M = LineFormat::Mark;
    QTest::newRow("none") << "" << int(M::None) << "" << false;
    QTest::newRow("quit") << "*" << int(M::Quit) << "" << false;
    QTest::newRow("login timeout") << "(login timeout)" << int(M::LoginTimeout) << "" << true;
    QTest::newRow("aborted login") << "(aborted login)" << int(M::AbortedLogin) << "" << true;
    QTest::newRow("bad password") << "(bad password: Zoë)" << int(M::BadPassword) << "Zoë" << true;
    // The name ends at the mark's last parenthesis. Cutting at the first one would give "a (b" in
    // place of "a (b)".
    QTest::newRow("bad password of a name with a parenthesis")
        << "(bad password: a (b))" << int(M::BadPassword) << "a (b)" << true;
    // Without the closing parenthesis no name is handed out, and the mark does not count as a
    // refused login.
    QTest::newRow("bad password without its end")
        << "(bad password: Ann" << int(M::Other) << "" << false;
    QTest::newRow("anything else") << "**" << int(M::Other) << "" << false;
}

void tst_LineFormat::marks()
{
    QFETCH(QString, mark);
    QFETCH(int, kind);
    // A view owns no characters: it is good only as long as the string it points into, here mark,
    // which lives to the end of the test.
    QStringView user;
    const LineFormat::Mark read = LineFormat::MarkOf(mark, &user);
    QCOMPARE(int(read), kind);
    QTEST(user.toString(), "user");
    QTEST(LineFormat::IsRefusedLogin(read), "refused");
    // Writing the mark again from the name just read must give the same text, so the reading and
    // the writing side cannot drift apart.
    if (read == LineFormat::Mark::BadPassword)
        QCOMPARE(LineFormat::BadPasswordMark(user.toString()), mark);
}

void tst_LineFormat::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR alone") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    // Only CR followed by LF is one end. Here LF ends "a", then CR ends an empty line, and "b" is
    // left.
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    // CR LF ends "a", the next CR LF and the single LF each end an empty line, which gives two
    // empty lines before "b".
    QTest::newRow("empty lines kept in place")
        << QByteArray("a\r\n\r\n\nb") << QStringList{"a", "", "", "b"};
    // An end closes a line and does not open a new one: with or without a final end the result is
    // the same two lines.
    QTest::newRow("last line without an end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("nothing") << QByteArray() << QStringList{};
    QTest::newRow("only an end") << QByteArray("\r\n") << QStringList{""};
}

// Bytes and text split alike.
void tst_LineFormat::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QStringList fromBytes;
    // The callback gets a view of each line, so the text is copied into the list.
    LineFormat::ForEachLine(QByteArrayView(bytes), [&](QByteArrayView line) {
        fromBytes.append(QString::fromUtf8(line));
    });
    QCOMPARE(fromBytes, lines);
    const QString text = QString::fromUtf8(bytes);
    QStringList fromText;
    LineFormat::ForEachLine(QStringView(text),
                            [&](QStringView line) { fromText.append(line.toString()); });
    QCOMPARE(fromText, lines);
}

// Makes a main() with a QCoreApplication, which needs no display. The moc file is included after
// it because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_LineFormat)
#include "tst_lineformat.moc"
