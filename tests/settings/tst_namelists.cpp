/*
 * Checks NameLists, which reads names out of lists where a backslash ends each name, mostly on a
 * new settings store. A walk is a series of calls that pass the same list again and again: an
 * empty argument rewinds the cursor, each further call returns the next name, and an empty result
 * marks the end. The remembered list and position live in the NameLists object, so the tests look
 * closely at what rewinds them and at the second, outer cursor. The rest covers counting,
 * membership and appending.
 */
#include "base/IspName.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Far more calls than any list below has names: a walk that needs more never ends.
constexpr int kWalkLimit = 50;

// Collects the names of one whole walk. The cursor may still hold a position from earlier calls,
// so the empty string rewinds it first. A walk that does not end within kWalkLimit calls gets a
// marker as its last entry, so that a comparison fails instead of the test hanging.
QStringList walk(NameLists &names, const QString &list, bool outer = false)
{
    auto next = [&](const QString &l) {
        return outer ? names.NextOuterName(l) : names.NextName(l);
    };
    next(QString());
    QStringList seen;
    for (int i = 0; i < kWalkLimit; ++i) {
        const QString name = next(list);
        if (name.isEmpty())
            return seen;
        seen << name;
    }
    seen << QStringLiteral("<walk did not end>");
    return seen;
}

// Names are stored as tokens, so a backslash inside an ISP name cannot split the entry: A\B
// becomes %41%5C%42, followed by the one backslash that ends it.
QString ispList(const QStringList &isps)
{
    QString list;
    for (const QString &isp : isps)
        list = NameLists::Appended(list, IspToken(isp));
    return list;
}

} // namespace

class tst_NameLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void walk_data();
    void walk();
    void restartGivesTheFirstNameAgain();
    void differentListStartsOver();
    void sameContentReadAgainContinues();
    void letterCaseMakesAnotherList();
    void cursorsAreIndependent();
    void sharedCursorRestartsTheOuterWalk();
    void counts_data();
    void counts();
    void unreadableStore();
    void isNewIsp_data();
    void isNewIsp();
    void listContains_data();
    void listContains();
    void appended_data();
    void appended();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<NameLists> m_names;
};

// Runs before each test row, so no row inherits a cursor position or a stored list from the one
// before. Each object is built on the previous one, which fixes the order.
void tst_NameLists::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<SettingsStore>();
    QCOMPARE(m_store->open(m_dir->filePath(QStringLiteral("settings.sqlite"))),
             SettingsStore::OpenResult::Created);
    m_settings = std::make_unique<Settings>(*m_store);
    m_names = std::make_unique<NameLists>(*m_settings);
}

void tst_NameLists::cleanup()
{
    // Taken down in the reverse of the order in init, so that the store is gone before the
    // directory that holds its file is deleted.
    m_names.reset();
    m_settings.reset();
    m_store.reset();
    m_dir.reset();
}

void tst_NameLists::walk_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("names");
    // False where an empty name stops the walk before the whole text is used up. The empty result
    // looks like the end there, but the check that further calls stay at the end is skipped.
    QTest::addColumn<bool>("reachesTheEnd");
    QTest::newRow("empty list") << "" << QStringList{} << true;
    QTest::newRow("one name") << "Supervisor\\" << QStringList{"Supervisor"} << true;
    QTest::newRow("two names") << "A\\B\\" << QStringList{"A", "B"} << true;
    QTest::newRow("names with blanks and accents")
        << "Jean Luc\\Zoë\\" << QStringList{"Jean Luc", "Zoë"} << true;
    QTest::newRow("empty name in the middle ends early") << "A\\\\B\\" << QStringList{"A"} << false;
    QTest::newRow("backslash first ends at once") << "\\A\\" << QStringList{} << false;
    QTest::newRow("unterminated last name, returned once")
        << "A\\B" << QStringList{"A", "B"} << true;
    QTest::newRow("only an unterminated name") << "Ann" << QStringList{"Ann"} << true;
}

void tst_NameLists::walk()
{
    QFETCH(QString, list);
    QFETCH(QStringList, names);
    QFETCH(bool, reachesTheEnd);

    // The cursor-free reading gives the names a walk gives, and leaves an open walk where it is.
    QCOMPARE(NameLists::Names(list), names);
    // Opens a walk on another list, calls Names in the middle of it, and goes on. XY shows that
    // the second step still gave Y; had Names rewound the cursor, the result would be XX.
    m_names->NextName(QString());
    const QString first = m_names->NextName(QStringLiteral("X\\Y\\"));
    NameLists::Names(list);
    QCOMPARE(first + m_names->NextName(QStringLiteral("X\\Y\\")), QStringLiteral("XY"));

    for (const bool outer : {false, true}) {
        // The leading colons pick the helper at the top; without them the name would mean this
        // test slot.
        QCOMPARE(::walk(*m_names, list, outer), names);
        if (reachesTheEnd) {
            // Past the last name the walk stays at its end for the same list.
            for (int i = 0; i < 3; ++i)
                QCOMPARE(outer ? m_names->NextOuterName(list) : m_names->NextName(list), QString());
        }
    }
}

void tst_NameLists::restartGivesTheFirstNameAgain()
{
    const QString list = QStringLiteral("A\\B\\");
    QCOMPARE(m_names->NextName(QString()), QString());
    QCOMPARE(m_names->NextName(list), QStringLiteral("A"));
    QCOMPARE(m_names->NextName(QString()), QString());
    QCOMPARE(m_names->NextName(list), QStringLiteral("A"));
    QCOMPARE(m_names->NextName(list), QStringLiteral("B"));
    QCOMPARE(m_names->NextName(list), QString());
    // Even after the end, a restart walks the same list once more.
    QCOMPARE(m_names->NextName(QString()), QString());
    QCOMPARE(m_names->NextName(list), QStringLiteral("A"));
}

void tst_NameLists::differentListStartsOver()
{
    QCOMPARE(m_names->NextName(QString()), QString());
    QCOMPARE(m_names->NextName(QStringLiteral("A\\B\\C\\")), QStringLiteral("A"));
    QCOMPARE(m_names->NextName(QStringLiteral("A\\B\\C\\")), QStringLiteral("B"));
    QCOMPARE(m_names->NextName(QStringLiteral("X\\Y\\")), QStringLiteral("X"));
    // Coming back to the first list starts it over as well.
    QCOMPARE(m_names->NextName(QStringLiteral("A\\B\\C\\")), QStringLiteral("A"));
    // A name added during a walk is a new content: the walk starts over.
    QCOMPARE(m_names->NextName(QStringLiteral("A\\B\\C\\D\\")), QStringLiteral("A"));
}

// The list is fetched anew before each step, so the cursor has to recognise it by content and not
// by the string object. Otherwise each call would return Supervisor, and only the size limit in
// the loop condition would end the test.
void tst_NameLists::sameContentReadAgainContinues()
{
    QVERIFY(m_settings->SetUserList(QStringLiteral("Supervisor\\Ann\\Bob\\")));
    QCOMPARE(m_names->NextName(QString()), QString());
    QStringList seen;
    // The list is read from the store before every call, as the callers do.
    for (QString name = m_names->NextName(m_settings->GetUserList().value());
         !name.isEmpty() && seen.size() < kWalkLimit;
         name = m_names->NextName(m_settings->GetUserList().value()))
        seen << name;
    QCOMPARE(seen, (QStringList{"Supervisor", "Ann", "Bob"}));
}

// If the comparison of lists ignored case, the second call would count as a continuation and
// return bob.
void tst_NameLists::letterCaseMakesAnotherList()
{
    QCOMPARE(m_names->NextName(QString()), QString());
    QCOMPARE(m_names->NextName(QStringLiteral("Ann\\Bob\\")), QStringLiteral("Ann"));
    QCOMPARE(m_names->NextName(QStringLiteral("ann\\bob\\")), QStringLiteral("ann"));
}

void tst_NameLists::cursorsAreIndependent()
{
    const QString isps = QStringLiteral("free\\orange\\");
    const QString users = QStringLiteral("Supervisor\\Ann\\");
    QStringList pairs;
    m_names->NextOuterName(QString());
    for (QString isp = m_names->NextOuterName(isps); !isp.isEmpty() && pairs.size() < kWalkLimit;
         isp = m_names->NextOuterName(isps)) {
        // The inner cursor must be rewound for each ISP. It stays at the end of the unchanged user
        // list, so without this line free would get its two users and orange none.
        m_names->NextName(QString());
        for (QString user = m_names->NextName(users); !user.isEmpty() && pairs.size() < kWalkLimit;
             user = m_names->NextName(users))
            pairs << isp + QLatin1Char('/') + user;
    }
    QCOMPARE(pairs,
             (QStringList{"free/Supervisor", "free/Ann", "orange/Supervisor", "orange/Ann"}));
}

// Why the two cursors exist: a walk that uses the same cursor inside starts over.
void tst_NameLists::sharedCursorRestartsTheOuterWalk()
{
    const QString isps = QStringLiteral("free\\orange\\");
    QCOMPARE(m_names->NextName(QString()), QString());
    QCOMPARE(m_names->NextName(isps), QStringLiteral("free"));
    // This list takes over the cursor, so the position in the ISP list is lost and the next call
    // gives free again instead of orange. A nested loop built this way would not get to the second
    // ISP.
    QCOMPARE(m_names->NextName(QStringLiteral("Ann\\")), QStringLiteral("Ann"));
    QCOMPARE(m_names->NextName(isps), QStringLiteral("free"));
    // The outer cursor is not moved by any of that.
    QCOMPARE(m_names->NextOuterName(QString()), QString());
    QCOMPARE(m_names->NextOuterName(isps), QStringLiteral("free"));
    QCOMPARE(m_names->NextName(QStringLiteral("Ann\\")), QStringLiteral("Ann"));
    QCOMPARE(m_names->NextOuterName(isps), QStringLiteral("orange"));
}

void tst_NameLists::counts_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("Supervisor only") << "Supervisor\\" << 1;
    QTest::newRow("two") << "Supervisor\\Ann\\" << 2;
    QTest::newRow("empty name counts") << "A\\\\B\\" << 3;
    QTest::newRow("a lone backslash") << "\\" << 1;
    QTest::newRow("unterminated last name counts") << "A\\B" << 2;
    QTest::newRow("only an unterminated name") << "Ann" << 1;
}

void tst_NameLists::counts()
{
    QFETCH(QString, list);
    QFETCH(int, count);
    QVERIFY(m_settings->SetUserList(list));
    QCOMPARE(int(m_names->CountUsers()), count);
    QCOMPARE(int(m_names->CountIsps()), 0);
    QVERIFY(m_settings->SetIspList(list));
    QCOMPARE(int(m_names->CountIsps()), count);
}

void tst_NameLists::unreadableStore()
{
    // This store is never opened, so reading from it fails. The count is then -1 and not 0, which
    // is the valid count of an empty list.
    SettingsStore closed;
    Settings settings(closed);
    NameLists names(settings);
    QCOMPARE(int(names.CountUsers()), -1);
    QCOMPARE(int(names.CountIsps()), -1);
    // Starts as true so that the call has to clear it. The false from IsNewIsp would by itself
    // read as already listed; only ok tells that the list could not be read.
    bool ok = true;
    QCOMPARE(names.IsNewIsp(QStringLiteral("free"), &ok), false);
    QCOMPARE(ok, false);
}

// The rows tell a match of whole entries from a search for text. The token of ISP, %49%53%50, is
// the tail of the token of MyISP, and nado lies inside wanadoo, yet both are new.
void tst_NameLists::isNewIsp_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("isp");
    QTest::addColumn<bool>("isNew");
    QTest::newRow("empty list") << QStringList{} << "MyISP" << true;
    QTest::newRow("listed") << QStringList{"Free", "MyISP"} << "MyISP" << false;
    QTest::newRow("part of a listed name is new") << QStringList{"MyISP"} << "ISP" << true;
    QTest::newRow("lowercase part of a listed name is new")
        << QStringList{"wanadoo"} << "nado" << true;
    QTest::newRow("longer than a listed name") << QStringList{"MyISP"} << "MyISP2" << true;
    QTest::newRow("letter case counts") << QStringList{"MyISP"} << "myisp" << true;
    QTest::newRow("listed in lowercase") << QStringList{"myisp"} << "myisp" << false;
    QTest::newRow("backslash name is one name") << QStringList{"A\\B"} << "A\\B" << false;
    QTest::newRow("half of a backslash name") << QStringList{"A\\B"} << "A" << true;
    QTest::newRow("other half of a backslash name") << QStringList{"A\\B"} << "B" << true;
    QTest::newRow("first of several") << QStringList{"Free", "Orange", "SFR"} << "Free" << false;
    QTest::newRow("last of several") << QStringList{"Free", "Orange", "SFR"} << "SFR" << false;
}

void tst_NameLists::isNewIsp()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, isp);
    QFETCH(bool, isNew);
    QVERIFY(m_settings->SetIspList(ispList(listed)));
    bool ok = false;
    QCOMPARE(m_names->IsNewIsp(isp, &ok), isNew);
    QVERIFY(ok);
    QCOMPARE(m_names->IsNewIsp(isp), isNew);
}

void tst_NameLists::listContains_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("contains");
    const QString users = QStringLiteral("Supervisor\\Ann\\");
    QTest::newRow("listed") << users << "Ann" << true << true;
    QTest::newRow("first name") << users << "Supervisor" << true << true;
    QTest::newRow("other case, case counts") << users << "ann" << true << false;
    QTest::newRow("other case, case ignored") << users << "ANN" << false << true;
    QTest::newRow("part of a name") << users << "Super" << false << false;
    QTest::newRow("longer than a name") << users << "Anna" << false << false;
    QTest::newRow("across two names") << users << "Supervisor\\Ann" << false << false;
    // The backslash after Ann ends that name and does not begin an empty one. The next row has an
    // empty item because two backslashes stand side by side.
    QTest::newRow("empty name, no empty item") << users << "" << true << false;
    QTest::newRow("empty name, empty item") << "A\\\\B\\"
                                            << "" << true << true;
    QTest::newRow("empty list") << ""
                                << "Ann" << false << false;
    QTest::newRow("unterminated last name") << "Supervisor\\Ann"
                                            << "Ann" << true << true;
    QTest::newRow("non-ASCII case ignored") << "ÉCOLE\\"
                                            << "école" << false << true;
    // Lowercasing letter by letter would not be enough: the capital sigma at the end gives σ,
    // while the name ends in ς. Case folding turns both into σ.
    QTest::newRow("Greek case ignored") << "ΣΊΣΥΦΟΣ\\"
                                        << "σίσυφος" << false << true;
    QTest::newRow("non-ASCII case counts") << "ÉCOLE\\"
                                           << "école" << true << false;
}

void tst_NameLists::listContains()
{
    QFETCH(QString, list);
    QFETCH(QString, name);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, contains);
    QCOMPARE(NameLists::ListContains(list, name, caseSensitive), contains);
}

void tst_NameLists::appended_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result");
    QTest::newRow("to the empty list") << ""
                                       << "Supervisor"
                                       << "Supervisor\\";
    QTest::newRow("at the end") << "Supervisor\\"
                                << "Ann"
                                << "Supervisor\\Ann\\";
    // The missing backslash has to be added first, or Ann and Bob would run together into the
    // single name AnnBob.
    QTest::newRow("after an unterminated name") << "Supervisor\\Ann"
                                                << "Bob"
                                                << "Supervisor\\Ann\\Bob\\";
}

void tst_NameLists::appended()
{
    QFETCH(QString, list);
    QFETCH(QString, name);
    QFETCH(QString, result);
    const QString made = NameLists::Appended(list, name);
    QCOMPARE(made, result);
    QVERIFY(NameLists::ListContains(made, name, true));
    // A full walk must also finish on the new name. If it ran past the limit, the marker from the
    // helper would be last and the comparison would fail.
    QCOMPARE(::walk(*m_names, made).last(), name);
}

QTEST_GUILESS_MAIN(tst_NameLists)
#include "tst_namelists.moc"
