/*
 * Runs a LocalRequestServer and its client AskLocalServer() against each other over a Unix socket
 * in a temporary folder. The server hands a received line to the handler it was built with and
 * sends back what the handler returns; the client gives that answer or a problem text. The tests
 * cover a normal exchange, an overlong request, a socket file left by a dead process and a path
 * where nobody listens.
 */
#include "platform/LocalRequests.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;

// The socket a second start asks the running program through: one line asked, one answered, the
// file its owner's alone and gone with the server.
class tst_LocalRequests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answersOneLine_data();
    void answersOneLine();
    void overlongRequestIsDropped();
    void deadRunsSocketIsReplaced();
    void nothingListening();

private:
    QTemporaryDir m_dir;
    // The folder lasts as long as the test object, so the tests that listen share this one path. A
    // socket left behind by one of them would be found by the next.
    QString path() const { return m_dir.filePath(QStringLiteral("test.socket")); }
};

void tst_LocalRequests::answersOneLine_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("show") << QByteArray("show") << QByteArray("shown");
    // Both answers come from the test's own handler; the row shows that the server passes any line
    // on without judging it.
    QTest::newRow("anything else") << QByteArray("quit") << QByteArray("unknown");
}

void tst_LocalRequests::answersOneLine()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    // Declared outside the block because the handler holds a reference to it and must not outlive
    // it.
    QList<QByteArray> heard;
    {
        LocalRequestServer server([&](const QByteArray &line) {
            heard << line;
            return line == "show" ? QByteArray("shown") : QByteArray("unknown");
        });
        const Outcome listening = server.listen(path());
        QVERIFY2(listening, qPrintable(listening.problem()));
        // The struct keyword is needed, since the function stat hides the type of the same name.
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path()).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        // The mask keeps the permission bits and drops the file type checked above. 0600 lets the
        // owner alone read and write.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));

        const Result<QByteArray> got = AskLocalServer(path(), request, 2000ms);
        QVERIFY2(got, qPrintable(got.problem()));
        QCOMPARE(*got, answer);
        QCOMPARE(heard, QList<QByteArray>{request});
    }
    // The server was destroyed at the end of the block and must have taken its socket file with
    // it.
    QVERIFY(!QFileInfo::exists(path()));
}

void tst_LocalRequests::overlongRequestIsDropped()
{
    int answered = 0;
    LocalRequestServer server([&](const QByteArray &) {
        ++answered;
        return QByteArray("shown");
    });
    QVERIFY(server.listen(path()));
    // Twice the limit, so the request is too long however the limit itself is counted.
    const Result<QByteArray> got =
        AskLocalServer(path(), QByteArray(LocalRequestServer::MaxRequest * 2, 'x'), 1000ms);
    QVERIFY(!got);
    // The failure above could also be a lost answer; the counter shows that the handler was not
    // run at all.
    QCOMPARE(answered, 0);
    // The server goes on answering.
    const Result<QByteArray> next = AskLocalServer(path(), "show", 2000ms);
    QVERIFY2(next, qPrintable(next.problem()));
    QCOMPARE(*next, QByteArray("shown"));
}

void tst_LocalRequests::deadRunsSocketIsReplaced()
{
    // A socket file left bound by nobody, as a killed run leaves it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed throughout, so the path copied below without its terminator is still followed by a
    // zero byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path());
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    // bind() creates the socket file; without listen() nothing can connect to it.
    QCOMPARE(::bind(stale, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(stale);
    // Closing a Unix socket does not unlink its file, which is what makes the leftover possible.
    QVERIFY(QFileInfo::exists(path()));
    QVERIFY(!AskLocalServer(path(), "show", 500ms));

    LocalRequestServer server([](const QByteArray &) { return QByteArray("shown"); });
    // A plain bind() fails while the file exists, so the server has to clear the dead socket away
    // before it can listen.
    const Outcome listening = server.listen(path());
    QVERIFY2(listening, qPrintable(listening.problem()));
    const Result<QByteArray> got = AskLocalServer(path(), "show", 2000ms);
    QVERIFY2(got, qPrintable(got.problem()));
    QCOMPARE(*got, QByteArray("shown"));
}

void tst_LocalRequests::nothingListening()
{
    const Result<QByteArray> got =
        AskLocalServer(m_dir.filePath(QStringLiteral("none.socket")), "show", 500ms);
    QVERIFY(!got);
    // The problem has to name the socket that was tried, so that the message is of use by itself.
    QVERIFY(got.problem().contains(QStringLiteral("none.socket")));
}

QTEST_GUILESS_MAIN(tst_LocalRequests)
#include "tst_localrequests.moc"
