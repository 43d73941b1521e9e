/*
 * Exercises Autostart against throwaway folders, so the real configuration of whoever runs the
 * tests is not read or written. Autostart is given the person's folder and a list of system-wide
 * folders, and the tests judge it by its answers and by the entry files it leaves. Before a test,
 * init() makes a fresh folder and derives the two paths from it without creating them, so a test
 * starts with no entry anywhere. The data-driven tests check which entry texts count as switched
 * off and how a program path is quoted for the Exec line.
 */
#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The person's own autostart entry, in a temporary configuration folder, with and without an
// entry installed for every user.
class tst_Autostart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void onAndOff();
    void systemEntryIsOverriddenForThisPersonOnly();
    void switchedOffEntries_data();
    void switchedOffEntries();
    void execValue_data();
    void execValue();
    void unwritableFolderIsReported();

private:
    QString read(const QString &path) const;
    void write(const QString &path, const QByteArray &text) const;
    // Held by pointer so that init() can replace it; destroying the old QTemporaryDir deletes its
    // folder with all entries written there.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
    QString m_system;
};

namespace {
// Holds no character that needs quoting, so onAndOff() can expect the path unchanged after Exec=.
const QString Program = QStringLiteral("/usr/bin/quorvel");
}

// Qt Test runs this before each test function and again before each data row, so no row sees the
// entry of the one before.
void tst_Autostart::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_home = m_dir->filePath(QStringLiteral("config"));
    m_system = m_dir->filePath(QStringLiteral("etc-xdg"));
}

// A file that cannot be opened reads as an empty text, the same as an empty file.
QString tst_Autostart::read(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Makes the parent folders first, as init() leaves them out. A failed QVERIFY here marks the test
// as failed but returns from this helper alone, so the caller runs on.
void tst_Autostart::write(const QString &path, const QByteArray &text) const
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

void tst_Autostart::onAndOff()
{
    const Autostart autostart(m_home, {m_system});
    QCOMPARE(autostart.userEntryPath(), m_home + QStringLiteral("/autostart/quorvel.desktop"));
    QVERIFY(!autostart.isEnabled());
    // The configuration folder does not exist yet, so setEnabled() has to create it along with its
    // autostart folder.
    QVERIFY(autostart.setEnabled(true, Program));
    QVERIFY(autostart.isEnabled());
    const QString text = read(autostart.userEntryPath());
    QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The line breaks on both sides pin a whole line: a quoted path or added arguments would not
    // match.
    QVERIFY(text.contains(QStringLiteral("\nExec=/usr/bin/quorvel\n")));
    QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
    QVERIFY(!text.contains(QStringLiteral("Hidden")));
    QVERIFY(autostart.setEnabled(false, Program));
    // With no system-wide entry to override, switching off removes the file instead of leaving one
    // marked Hidden.
    QVERIFY(!QFile::exists(autostart.userEntryPath()));
    QVERIFY(!autostart.isEnabled());
    // Off twice is still off, and no failure.
    QVERIFY(autostart.setEnabled(false, Program));
    // Nothing was written anywhere but the person's own folder.
    QVERIFY(!QFile::exists(m_system));
}

void tst_Autostart::systemEntryIsOverriddenForThisPersonOnly()
{
    const QString system = m_system + QStringLiteral("/autostart/quorvel.desktop");
    write(system, "[Desktop Entry]\nType=Application\nExec=/usr/bin/quorvel\n");
    const QByteArray before = read(system).toUtf8();
    // The first system folder does not exist; the search has to go past it to find the entry in
    // the second.
    const Autostart autostart(m_home, {m_dir->filePath(QStringLiteral("none")), m_system});
    QVERIFY(autostart.isEnabled());
    QVERIFY(autostart.setEnabled(false, Program));
    QVERIFY(!autostart.isEnabled());
    // Removing the person's file would let the system-wide entry apply again, so off has to be
    // written down as an entry of the same name with Hidden=true.
    QVERIFY(read(autostart.userEntryPath()).contains(QStringLiteral("\nHidden=true\n")));
    QCOMPARE(read(system).toUtf8(), before); // the system-wide entry is left alone
    QVERIFY(autostart.setEnabled(true, Program));
    QVERIFY(autostart.isEnabled());
    // Holds whether the override was rewritten or deleted, since read() gives an empty text for a
    // missing file.
    QVERIFY(!read(autostart.userEntryPath()).contains(QStringLiteral("Hidden")));
}

void tst_Autostart::switchedOffEntries_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("plain") << QByteArray("[Desktop Entry]\nExec=quorvel\n") << true;
    QTest::newRow("hidden") << QByteArray("[Desktop Entry]\nHidden=true\n") << false;
    QTest::newRow("hidden false") << QByteArray("[Desktop Entry]\nHidden=false\n") << true;
    QTest::newRow("gnome switch off")
        << QByteArray("[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n") << false;
    // A key belongs to the group above it: this Hidden is the action's, so the entry itself stays
    // on.
    QTest::newRow("hidden in another group")
        << QByteArray("[Desktop Entry]\nExec=q\n[Desktop Action x]\nHidden=true\n") << true;
}

void tst_Autostart::switchedOffEntries()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, enabled);
    const Autostart autostart(m_home, {m_system});
    write(autostart.userEntryPath(), text);
    QCOMPARE(autostart.isEnabled(), enabled);
}

void tst_Autostart::execValue_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain path") << "/usr/bin/quorvel"
                                << "/usr/bin/quorvel";
    QTest::newRow("space") << "/home/a b/bin/quorvel"
                           << "\"/home/a b/bin/quorvel\"";
    // The value is escaped twice, once for the quoted argument and once for the desktop file's
    // string: $ becomes \$ and then \\$, and the quote likewise gets two backslashes.
    QTest::newRow("dollar and quote") << "/opt/$x\"y/quorvel"
                                      << "\"/opt/\\\\$x\\\\\"y/quorvel\"";
    // By the same two steps one backslash becomes two and then four in the file.
    QTest::newRow("backslash") << "/opt/a\\b/quorvel"
                               << "\"/opt/a\\\\\\\\b/quorvel\"";
    // A single % would begin a field code such as %f, so it is doubled; it does not call for
    // quotes.
    QTest::newRow("percent") << "/opt/100%/quorvel"
                             << "/opt/100%%/quorvel";
}

void tst_Autostart::execValue()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(Autostart::ExecValue(program), exec);
}

void tst_Autostart::unwritableFolderIsReported()
{
    // The configuration folder is a file: nothing can be written below it.
    write(m_home, "not a folder");
    const Autostart autostart(m_home, {m_system});
    // A path below a regular file cannot be created by any user, root included, so this fails the
    // same way wherever the tests run, unlike a folder with its write permission taken away.
    QVERIFY(!autostart.setEnabled(true, Program));
    QVERIFY(!autostart.isEnabled());
}

QTEST_GUILESS_MAIN(tst_Autostart)
#include "tst_autostart.moc"
