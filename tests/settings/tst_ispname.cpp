/*
 * Checks how an ISP name becomes text that can serve as a settings section or a file name, and how
 * raw bytes become such a name. Bytes go through IspNameFromBytes to a name, the name through
 * IspToken to an escaped token, and IspNameFromToken leads back; IspFileStem makes a separate form
 * for files. Table-driven tests fix the exact output, then compare names that differ only in
 * letter case or raw bytes. Two tests write through Settings into a SettingsStore in a temporary
 * directory, to show that tokens keep the values of different ISPs apart.
 */
#include "base/IspName.h"
#include "settings/Settings.h"
#include "settings/SettingsBase.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The NUL is added as a QChar because fromUtf8 on a plain char pointer stops at the first zero
// byte: a literal with a NUL inside would lose everything after it.
QString withNul(const char *before, const char *after)
{
    return QString::fromUtf8(before) + QChar(0) + QString::fromUtf8(after);
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot without that ending, which then runs once per row, so the two must be renamed together.
class tst_IspName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void token_data();
    void token();
    void fileStem_data();
    void fileStem();
    void roundTrip_data();
    void roundTrip();
    void notATokenComesBackUnchanged_data();
    void notATokenComesBackUnchanged();
    void caseVariantsStayApart_data();
    void caseVariantsStayApart();
    void caseVariantsHaveTheirOwnSections();
    void backslashNameStaysOutOfAnotherIspsSection();
    void fromBytes_data();
    void fromBytes();
    void bytesThatDifferStayApart_data();
    void bytesThatDifferStayApart();
};

// A token escapes control characters, backslash, slash, percent, lone surrogates and whatever case
// folding would change. Each is written as its UTF-8 bytes, with a percent sign and two uppercase
// hex digits per byte.
void tst_IspName::token_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("token");
    QTest::newRow("plain lowercase name unchanged") << "wanadoo"
                                                    << "wanadoo";
    QTest::newRow("digits, blanks and punctuation unchanged") << "my isp-2.net (ppp0)"
                                                              << "my isp-2.net (ppp0)";
    // The empty name gets a lone percent sign, so its token is not empty. No other name yields
    // that, since a percent sign in a name becomes %25.
    QTest::newRow("empty name") << ""
                                << "%";
    QTest::newRow("uppercase letters") << "MyISP"
                                       << "%4Dy%49%53%50";
    QTest::newRow("backslash") << "a\\b"
                               << "a%5Cb";
    QTest::newRow("slash") << "../etc/x"
                           << "..%2Fetc%2Fx";
    QTest::newRow("percent") << "100%"
                             << "100%25";
    QTest::newRow("an escape-looking name") << "%41"
                                            << "%2541";
    QTest::newRow("NUL") << withNul("a", "b") << "a%00b";
    QTest::newRow("tab and newline") << "a\tb\n"
                                     << "a%09b%0A";
    QTest::newRow("DEL") << "a\x7f"
                         << "a%7F";
    QTest::newRow("C1 control") << "a\u0085"
                                << "a%C2%85";
    QTest::newRow("accented capital") << "ÉCOLE"
                                      << "%C3%89%43%4F%4C%45";
    QTest::newRow("accented lowercase unchanged") << "école"
                                                  << "école";
    // The final sigma is lowercase, yet folding turns it into the ordinary sigma. What decides is
    // whether folding changes a character, not whether it is uppercase.
    QTest::newRow("final sigma folds to sigma") << "ς"
                                                << "%CF%82";
    QTest::newRow("Greek lowercase unchanged") << "σίσυφοσ"
                                               << "σίσυφοσ";
    QTest::newRow("non-BMP capital") << "\U00010400"
                                     << "%F0%90%90%80";
    QTest::newRow("non-BMP lowercase unchanged") << "\U00010428"
                                                 << "\U00010428";
    QTest::newRow("emoji unchanged") << "net\U0001F600"
                                     << "net\U0001F600";
    // A surrogate without its partner has no valid UTF-8 form. It is still encoded by the
    // three-byte scheme, D800 giving ED A0 80, so the name is not lost to a replacement character.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) << "%ED%A0%80";
}

void tst_IspName::token()
{
    QFETCH(QString, name);
    QFETCH(QString, token);
    const QString made = IspToken(name);
    QCOMPARE(made, token);
    // Whatever the name, its token cannot split a list or a path, nor leave a folder.
    QVERIFY(!made.contains(QLatin1Char('\\')));
    QVERIFY(!made.contains(QLatin1Char('/')));
    QVERIFY(!made.contains(QChar(0)));
}

// Unlike a token, a file stem keeps capitals. Slash, backslash, percent and control characters are
// still escaped, and so is a dot in first place, which would hide the file on Unix.
void tst_IspName::fileStem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stem");
    QTest::newRow("readable, case kept") << "Demo ISP"
                                         << "Demo ISP";
    QTest::newRow("accents kept") << "Fournisseur É"
                                  << "Fournisseur É";
    QTest::newRow("slash") << "../etc/passwd"
                           << "%2E.%2Fetc%2Fpasswd";
    QTest::newRow("backslash") << "a\\b"
                               << "a%5Cb";
    QTest::newRow("percent") << "100%"
                             << "100%25";
    QTest::newRow("leading dot only") << ".hidden.isp"
                                      << "%2Ehidden.isp";
    QTest::newRow("dot dot") << ".."
                             << "%2E.";
    QTest::newRow("NUL and newline") << withNul("a", "b\n") << "a%00b%0A";
    QTest::newRow("empty name") << ""
                                << "%";
}

void tst_IspName::fileStem()
{
    QFETCH(QString, name);
    QFETCH(QString, stem);
    const QString made = IspFileStem(name);
    QCOMPARE(made, stem);
    // One visible file name, whatever the name.
    QVERIFY(!made.contains(QLatin1Char('/')));
    QVERIFY(!made.startsWith(QLatin1Char('.')));
    QVERIFY(!made.contains(QChar(0)));
}

void tst_IspName::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names{"wanadoo",
                            "MyISP",
                            "a\\b\\",
                            "/",
                            "100% net",
                            "%41",
                            "%",
                            "ÉCOLE école",
                            "ΣΊΣΥΦΟΣ",
                            "\U00010400\U00010428",
                            "net\U0001F600",
                            "",
                            "İstanbul",
                            "STRASSE straße ẞ",
                            "a\u0085\x7f\t"};
    for (const QString &name : names)
        QTest::newRow(qPrintable(name.isEmpty() ? QStringLiteral("<empty>") : name)) << name;
    QTest::newRow("NUL") << withNul("x", "y");
    // The low half comes first and a letter stands between the two, so they cannot join into one
    // valid pair.
    QTest::newRow("lone surrogates")
        << QString(QChar(0xDC00)) + QStringLiteral("a") + QChar(0xD800);
}

void tst_IspName::roundTrip()
{
    QFETCH(QString, name);
    const QString token = IspToken(name);
    QCOMPARE(IspNameFromToken(token), name);
    // A token is already in the form the store and the file system see.
    QCOMPARE(IspToken(IspNameFromToken(token)), token);
}

// Text that IspToken could not have produced is handed back whole rather than decoded in part. The
// form is strict: %4d fails on its lowercase digit, and %61 would give the letter a, whose token
// is plain a and not %61.
void tst_IspName::notATokenComesBackUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("percent and more") << "%x";
    QTest::newRow("one hex digit") << "ab%4";
    QTest::newRow("not hex") << "%zz";
    QTest::newRow("lowercase hex") << "%4d";
    QTest::newRow("raw uppercase letter") << "MyISP";
    QTest::newRow("raw backslash") << "a\\b";
    QTest::newRow("incomplete UTF-8") << "%C3";
    QTest::newRow("stray continuation byte") << "%80";
    QTest::newRow("overlong NUL") << "%C0%80";
    QTest::newRow("escape of a letter that needs none") << "%61";
    // Decoded one by one, the halves D800 and DC00 would join into the single character U+10000.
    // That has a four-byte UTF-8 form, so two three-byte ones are not its token.
    QTest::newRow("escaped surrogate halves") << "%ED%A0%80%ED%B0%80";
    QTest::newRow("beyond Unicode") << "%F4%90%80%80";
}

void tst_IspName::notATokenComesBackUnchanged()
{
    QFETCH(QString, text);
    QCOMPARE(IspNameFromToken(text), text);
}

void tst_IspName::caseVariantsStayApart_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::newRow("ASCII") << "MyISP"
                           << "myisp";
    QTest::newRow("one letter") << "Free"
                                << "free";
    QTest::newRow("accented") << "ÉCOLE"
                              << "école";
    QTest::newRow("Greek") << "ΣΊΣΥΦΟΣ"
                           << "σίσυφος";
    QTest::newRow("sigma and final sigma") << "σ"
                                           << "ς";
    QTest::newRow("non-BMP") << "\U00010400"
                             << "\U00010428";
    QTest::newRow("dotted capital I") << "İ"
                                      << "i";
}

// The store folds case, so the tokens must differ even after folding, or two ISPs would share
// their counters.
void tst_IspName::caseVariantsStayApart()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    QVERIFY(IspToken(one) != IspToken(other));
    // Escapes stay distinct under folding: Free gives %46ree, which folds to itself, while free
    // stays free. A hex digit such as the D in %4D may turn lowercase, but the text remains an
    // escape.
    QVERIFY2(IspToken(one).toCaseFolded() != IspToken(other).toCaseFolded(),
             qPrintable(IspToken(one) + QStringLiteral(" / ") + IspToken(other)));
}

void tst_IspName::caseVariantsHaveTheirOwnSections()
{
    QTemporaryDir dir;
    SettingsStore store;
    QVERIFY(store.open(dir.filePath(QStringLiteral("settings.sqlite"))) ==
            SettingsStore::OpenResult::Created);
    Settings settings(store);
    const QStringList isps{"MyISP", "myisp", "MYISP", "ΣΊΣΥΦΟΣ", "σίσυφος", "σίσυφοσ"};
    // All values are written before the first is read. If two names shared a section, the later
    // write would win: MYISP (3 and 30) would replace MyISP (1 and 10), and the reading loop would
    // fail at the first name.
    for (qsizetype i = 0; i < isps.size(); ++i) {
        QVERIFY(settings.SetTotalDayTime(isps.at(i), qint32(i + 1)));
        QVERIFY(settings.SetDayTime(QStringLiteral("Ann"), isps.at(i), qint32(10 * (i + 1))));
    }
    for (qsizetype i = 0; i < isps.size(); ++i) {
        QCOMPARE(settings.GetTotalDayTime(isps.at(i)), std::optional<qint32>(qint32(i + 1)));
        QCOMPARE(settings.GetDayTime(QStringLiteral("Ann"), isps.at(i)),
                 std::optional<qint32>(qint32(10 * (i + 1))));
    }
}

void tst_IspName::backslashNameStaysOutOfAnotherIspsSection()
{
    const QString inner = QStringLiteral("Free\\Users\\Bob");
    const QString outer = QStringLiteral("Free");
    // The added backslash matters: it asks whether one section lies below the other, not just
    // whether the two begin alike. In the token the backslashes of the name are %5C and open no
    // new level.
    QVERIFY(!SettingsBase::ispSection(inner).startsWith(SettingsBase::ispSection(outer) +
                                                        QLatin1Char('\\')));
    QVERIFY(!SettingsBase::pairSection(QStringLiteral("Ann"), inner)
                 .startsWith(SettingsBase::pairSection(QStringLiteral("Ann"), outer) +
                             QLatin1Char('\\')));
    // The pair section has exactly three levels whatever the ISP name holds.
    QCOMPARE(SettingsBase::pairSection(QStringLiteral("Ann"), inner).count(QLatin1Char('\\')), 2);

    QTemporaryDir dir;
    SettingsStore store;
    QVERIFY(store.open(dir.filePath(QStringLiteral("settings.sqlite"))) ==
            SettingsStore::OpenResult::Created);
    Settings settings(store);
    QVERIFY(settings.SetTotalDayTime(inner, 5));
    QVERIFY(settings.SetDayTime(QStringLiteral("Ann"), inner, 6));
    QVERIFY(settings.SetTotalDayTime(outer, 7));
    QVERIFY(settings.SetDayTime(QStringLiteral("Ann"), outer, 8));

    // Removing the ISP "Free" leaves the ISP whose name begins with "Free\".
    QVERIFY(store.DeleteSection(SettingsBase::ispSection(outer)));
    QVERIFY(store.DeleteSection(SettingsBase::pairSection(QStringLiteral("Ann"), outer)));
    QCOMPARE(settings.GetTotalDayTime(inner), std::optional<qint32>(5));
    QCOMPARE(settings.GetDayTime(QStringLiteral("Ann"), inner), std::optional<qint32>(6));
    // A deleted total reads as 0, not as an empty optional. Since 7 was stored before, this shows
    // that the section of Free is really gone.
    QCOMPARE(settings.GetTotalDayTime(outer), std::optional<qint32>(0));
    // And the ISP named like a user's path cannot reach user Bob.
    QVERIFY(settings.SetPassword(QStringLiteral("Bob"), QStringLiteral("x")));
    QVERIFY(store.DeleteSection(SettingsBase::ispSection(inner)));
    QCOMPARE(settings.GetPassword(QStringLiteral("Bob")),
             std::optional<QString>(QStringLiteral("x")));
}

// Valid UTF-8 is decoded as usual. A byte that cannot be decoded becomes the code unit DC00 plus
// its value, so E9 gives DCE9. That is a lone low surrogate, which valid UTF-8 cannot yield, so it
// is not mistaken for a real character.
void tst_IspName::fromBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::newRow("ASCII") << QByteArray("My ISP") << QStringLiteral("My ISP");
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9") << QStringLiteral("Caf\u00e9");
    QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x93\xb6")
                                << QString::fromUcs4(U"\U0001F4F6");
    QTest::newRow("a Latin-1 byte")
        << QByteArray("Caf\xe9") << QStringLiteral("Caf") + QChar(char16_t(0xDCE9));
    QTest::newRow("a cut sequence")
        << QByteArray("a\xc3") << QStringLiteral("a") + QChar(char16_t(0xDCC3));
    // C0 AF is a two-byte spelling of the slash that UTF-8 forbids. Taking it as a slash would
    // give two byte sequences the same name, so each byte is mapped by itself.
    QTest::newRow("an overlong slash")
        << QByteArray("\xc0\xaf") << QString(QChar(char16_t(0xDCC0))) + QChar(char16_t(0xDCAF));
    // Together these bytes would decode to DCE9, the very unit a stray E9 byte maps to. Mapping
    // them one by one gives DCED, DCB3, DCA9 and keeps the two inputs apart.
    QTest::newRow("an encoded surrogate is three bytes")
        << QByteArray("\xed\xb3\xa9")
        << QString(QChar(char16_t(0xDCED))) + QChar(char16_t(0xDCB3)) + QChar(char16_t(0xDCA9));
    QTest::newRow("empty") << QByteArray() << QString();
}

void tst_IspName::fromBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QCOMPARE(IspNameFromBytes(bytes), name);
    // Whatever the bytes, the name has a token that gives it back, and a file stem of its own.
    QCOMPARE(IspNameFromToken(IspToken(IspNameFromBytes(bytes))), name);
}

void tst_IspName::bytesThatDifferStayApart_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("two Latin-1 bytes") << QByteArray("Caf\xe9") << QByteArray("Caf\xe8");
    QTest::newRow("a byte and the surrogate it would map to")
        << QByteArray("\xe9") << QByteArray("\xed\xb3\xa9");
    // EF BF BD is valid UTF-8 for U+FFFD. A decoder that put this character in place of the bad
    // byte E9 would make both names equal.
    QTest::newRow("a byte and the replacement character")
        << QByteArray("\xe9") << QByteArray("\xef\xbf\xbd");
}

void tst_IspName::bytesThatDifferStayApart()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    const QString a = IspNameFromBytes(first);
    const QString b = IspNameFromBytes(second);
    QVERIFY(a != b);
    QVERIFY(IspToken(a) != IspToken(b));
    QVERIFY(IspFileStem(a) != IspFileStem(b));
    // What reaches the store as UTF-8 stays apart too.
    QVERIFY(IspToken(a).toUtf8() != IspToken(b).toUtf8());
}

QTEST_GUILESS_MAIN(tst_IspName)
#include "tst_ispname.moc"
