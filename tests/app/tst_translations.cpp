/*
 * Checks the French translation from two sides: the .ts source files, parsed as XML, and the
 * running program, whose windows, plural phrases and stored log line are compared with expected
 * texts. The file checks go through read(), which flattens a .ts file into a list of messages that
 * the tests then search or compare. The window checks install a translator first and build the
 * fixture afterwards, so that the windows are created with the translated texts. Installed
 * translators are shared state on the application object, and cleanup() removes them between
 * tests.
 */
#include "UiFixture.h"
#include "app/Translations.h"
#include "base/DurationFormat.h"
#include "engine/LimitNotices.h"
#include "ui/limits/frmResetDate.h"
#include "ui/main/frmAboutBox.h"

#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTranslator>

// The French translation: complete, loaded from the locale, shown by the windows; and the Black
// box lines, a stored format, untouched by it.
class tst_Translations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the slot of this name after each test function and after each data row, so a
    // language installed by one does not reach the next.
    void cleanup();
    void frenchIsBuiltIn();
    void frenchIsComplete();
    void templateHoldsEveryText();
    void windowsSpeakFrench();
    void mainWindowInFrenchFits();
    void englishNeedsNoTranslation();
    void englishHasEveryPluralForm();
    void pluralsInEachLanguage_data();
    void pluralsInEachLanguage();
    void blackBoxLinesStayAsStored();

private:
    struct Message
    {
        // For a text with a count, translation holds the last plural form, or nothing if one of
        // the forms is empty.
        QString context, source, translation;
        bool unfinished;
        bool numerus;
    };
    static QList<Message> read(const QString &file);
};

namespace {
// The French sentence expected in windowsSpeakFrench() spells this name out, so both must change
// together.
const QString Isp = QStringLiteral("Demo ISP");
const QString Sup = QStringLiteral("Supervisor");

// Joins the text directly inside an element. Text in nested elements is not collected, which is
// why read() asks for each numerusform separately.
QString text(const QDomElement &e)
{
    // Linguist writes control characters as <byte value="xd"/>.
    QString t;
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        // For value="xd", mid(1) drops the "x" and "d" is read as hexadecimal: character 13, a
        // carriage return.
        if (n.isText())
            t += n.toText().data();
        else if (n.isElement() && n.toElement().tagName() == QLatin1String("byte"))
            t += QChar(n.toElement().attribute(QStringLiteral("value")).mid(1).toInt(nullptr, 16));
    }
    return t;
}
} // namespace

// A file that cannot be opened gives an empty list, not an error, so a test that only loops over
// the result would pass without checking anything.
QList<tst_Translations::Message> tst_Translations::read(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QDomDocument doc;
    doc.setContent(&f);
    QList<Message> messages;
    const QDomNodeList contexts = doc.elementsByTagName(QStringLiteral("context"));
    for (int i = 0; i < contexts.size(); ++i) {
        const QDomElement context = contexts.at(i).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        for (QDomElement m = context.firstChildElement(QStringLiteral("message")); !m.isNull();
             m = m.nextSiblingElement(QStringLiteral("message"))) {
            // A message without this element yields a null element, whose text is empty, so it
            // counts as untranslated.
            const QDomElement tr = m.firstChildElement(QStringLiteral("translation"));
            QString translation = text(tr);
            // A text with a count has one form per plural of the language; each must be there.
            bool formsComplete = true;
            for (QDomElement form = tr.firstChildElement(QStringLiteral("numerusform"));
                 !form.isNull(); form = form.nextSiblingElement(QStringLiteral("numerusform"))) {
                formsComplete = formsComplete && !text(form).isEmpty();
                translation = text(form); // the last form is checked below like any text
            }
            // One empty plural form blanks the whole translation, so the callers' isEmpty() checks
            // catch it even when the last form is filled in.
            messages << Message{name, text(m.firstChildElement(QStringLiteral("source"))),
                                formsComplete ? translation : QString(),
                                tr.attribute(QStringLiteral("type")) == QLatin1String("unfinished"),
                                m.attribute(QStringLiteral("numerus")) == QLatin1String("yes")};
        }
    }
    return messages;
}

void tst_Translations::cleanup()
{
    // findChildren() returns its own list, so deleting the translators inside the loop does not
    // disturb the iteration.
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

void tst_Translations::frenchIsBuiltIn()
{
    QVERIFY(Translations::Available().contains(QStringLiteral("fr")));
    QVERIFY(Translations::Install(QLocale(QLocale::French, QLocale::France)));
    // Called by hand so that the next Install() is judged without the translator of the previous
    // one.
    cleanup();
    QVERIFY(Translations::Install(QLocale(QLocale::French, QLocale::Canada))); // any French
    cleanup();
    QVERIFY(!Translations::Install(QLocale(QLocale::Japanese, QLocale::Japan)));
}

void tst_Translations::frenchIsComplete()
{
    const QList<Message> messages = read(QStringLiteral(QUORVEL_TS_DIR "/quorvel_fr.ts"));
    // Guards against an empty or nearly empty list, for which the loop below would have little or
    // nothing to check.
    QVERIFY(messages.size() > 50);
    static const QRegularExpression placeholder(QStringLiteral("%(\\d|n)"));
    for (const Message &m : messages) {
        const QString where = m.context + QStringLiteral(": ") + m.source;
        QVERIFY2(!m.unfinished && !m.translation.isEmpty(), qPrintable(where));
        // The same placeholders, each as often: a lost %1 would drop a name from the text.
        QStringList inSource, inTranslation;
        for (auto it = placeholder.globalMatch(m.source); it.hasNext();)
            inSource << it.next().captured();
        for (auto it = placeholder.globalMatch(m.translation); it.hasNext();)
            inTranslation << it.next().captured();
        // Sorted because a translation may reorder its placeholders: "%1 of %2" and "%2, %1" both
        // become %1, %2. Repeats stay in the list, so a placeholder used twice must appear twice.
        inSource.sort();
        inTranslation.sort();
        QVERIFY2(inSource == inTranslation, qPrintable(where));
        // An accelerator stays an accelerator.
        QCOMPARE(m.source.count(u'&') > 0, m.translation.count(u'&') > 0);
    }
}

void tst_Translations::templateHoldsEveryText()
{
    // The template and the French file come from the same lupdate run.
    const QList<Message> templ = read(QStringLiteral(QUORVEL_TS_DIR "/quorvel.ts"));
    const QList<Message> french = read(QStringLiteral(QUORVEL_TS_DIR "/quorvel_fr.ts"));
    // Each key joins context and source with a control character, so "ab" + "c" and "a" + "bc"
    // stay different. Being lists and not sets, they also reveal a message present a different
    // number of times.
    QStringList a, b;
    for (const Message &m : templ)
        a << m.context + u'\x1f' + m.source;
    for (const Message &m : french)
        b << m.context + u'\x1f' + m.source;
    a.sort();
    b.sort();
    QCOMPARE(a, b);
}

void tst_Translations::windowsSpeakFrench()
{
    QVERIFY(Translations::Install(QLocale(QLocale::French, QLocale::France)));
    UiFixture f;
    f.addIsp(Isp);
    frmAboutBox about(f.engine);
    QCOMPARE(about.windowTitle(), QStringLiteral("À propos de Quorvel 3.0"));
    QVERIFY(about.lblWinSession->text().startsWith(
        QStringLiteral("Cet ordinateur fonctionne depuis ")));
    frmResetDate date(f.engine, Isp, f.engine.NewIspLabel(Isp), false);
    QCOMPARE(date.windowTitle(), QStringLiteral("Date de facturation"));
    QCOMPARE(date.lblDate->text(), QStringLiteral("Jour : 1"));
    QCOMPARE(date.cmdCancel->text(), QStringLiteral("&Annuler"));
    QVERIFY(date.lblBill->text().startsWith(
        QStringLiteral("Vous n'avez encore jamais utilisé Demo ISP")));
    // The texts still fit their fixed boxes.
    QVERIFY(date.lblBill->heightForWidth(date.lblBill->width()) <= date.lblBill->height());
}

void tst_Translations::mainWindowInFrenchFits()
{
    QVERIFY(Translations::Install(QLocale(QLocale::French, QLocale::France)));
    UiFixture f;
    QCOMPARE(f.window.lblJour->text(), QStringLiteral("Jour :"));
    QCOMPARE(f.window.cmdPasswd->text(), QStringLiteral("Mot de passe"));
    QCOMPARE(f.window.mnuFichier->title(), QStringLiteral("&Fichier"));
    QCOMPARE(f.window.mnuQuit->text(), QStringLiteral("&Quitter"));
    // Every text in its fixed box: the labels and the buttons step their faces down as needed.
    for (QLabel *label : {f.window.lblSession, f.window.lblJour, f.window.lblMois})
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(label->text()));
    for (QPushButton *button :
         {f.window.cmdSetup, f.window.cmdBlackBox, f.window.cmdPasswd, f.window.cmdAbout}) {
        // The room for text is what the style leaves inside the button's frame, not the full width
        // of the button.
        QStyleOptionButton option;
        option.initFrom(button);
        const int room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= room,
                 qPrintable(button->text()));
        // The fit must come from the smaller face, not from a button that has grown.
        QCOMPARE(button->size(), QSize(52, 19));
    }
    // The translated menu's Alt+letter opens it.
    f.window.show();
    // Shortcuts work only in the active window, so the key press has to wait for the activation.
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // "&Fichier" makes Alt+F the menu's key, even with the focus on a button.
    QTest::keyClick(f.window.cmdAbout, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(f.window.mnuFichier->isVisible());
    f.window.mnuFichier->hide();
}

void tst_Translations::englishNeedsNoTranslation()
{
    QVERIFY(!Translations::Install(QLocale(QLocale::English, QLocale::UnitedStates)));
    UiFixture f;
    frmAboutBox about(f.engine);
    QCOMPARE(about.windowTitle(), QStringLiteral("About Quorvel 3.0"));
}

// Every text with a count has its English forms, so that no English text shows "1 minutes".
void tst_Translations::englishHasEveryPluralForm()
{
    QStringList counted;
    for (const Message &m : read(QStringLiteral(QUORVEL_TS_DIR "/quorvel.ts"))) {
        if (m.numerus)
            counted << m.context + u'\x1f' + m.source;
    }
    // Without this, a template that could not be read would give an empty list, and an equally
    // empty English file would match it.
    QVERIFY(!counted.isEmpty());
    QStringList english;
    for (const Message &m : read(QStringLiteral(QUORVEL_TS_DIR "/quorvel_en.ts"))) {
        QVERIFY2(m.numerus, qPrintable(m.source)); // plural forms only
        QVERIFY2(!m.unfinished && !m.translation.isEmpty(), qPrintable(m.source));
        english << m.context + u'\x1f' + m.source;
    }
    counted.sort();
    english.sort();
    QCOMPARE(english, counted);
}

void tst_Translations::pluralsInEachLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("phrase");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale french(QLocale::French, QLocale::France);
    // A language without a translation reads as English does.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    // English uses the plural for zero and French the singular, hence "0 seconds" but "0 seconde".
    // The 3660 rows split into 3600 + 60, which puts two singular counts in one phrase.
    QTest::newRow("English, one") << english << 1 << "1 second";
    QTest::newRow("English, two") << english << 2 << "2 seconds";
    QTest::newRow("English, none") << english << 0 << "0 seconds";
    QTest::newRow("English, an hour and a minute") << english << 3660 << "1 hour and 1 minute";
    QTest::newRow("no translation, one") << japanese << 60 << "1 minute";
    QTest::newRow("no translation, two") << japanese << 7200 << "2 hours";
    QTest::newRow("French, one") << french << 1 << "1 seconde";
    QTest::newRow("French, two") << french << 2 << "2 secondes";
    QTest::newRow("French, none") << french << 0 << "0 seconde";
    QTest::newRow("French, an hour and a minute") << french << 3660 << "1 heure et 1 minute";
}

void tst_Translations::pluralsInEachLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(int, seconds);
    QFETCH(QString, phrase);
    // The result is not checked: Install() returns false for English and Japanese, as other tests
    // here require, and the phrase must still have the right plural.
    Translations::Install(locale);
    QCOMPARE(LimitNotices::LeftPhrase(seconds), phrase);
}

void tst_Translations::blackBoxLinesStayAsStored()
{
    QVERIFY(Translations::Install(QLocale(QLocale::French, QLocale::France)));
    UiFixture f;
    f.addIsp(Isp);
    f.probe.up(Isp);
    f.ticks(62);
    f.probe.down();
    // One more tick after the line drops, before the log is read.
    f.ticks(1);
    const QStringList lines = f.logLines(Sup, Isp);
    QCOMPARE(lines.size(), 1);
    // The stored line ends with a space after the duration, and that space is part of the format
    // being checked.
    QVERIFY2(lines[0].endsWith(DurationPhrase(62) + u' '), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(QStringLiteral("minute")), qPrintable(lines[0]));
    QVERIFY2(lines[0].startsWith(QStringLiteral("- 3/10/26")), qPrintable(lines[0]));
}

// The class is declared in a .cpp file, so its moc output has to be included below for the
// Q_OBJECT code to be built.
QTEST_MAIN(tst_Translations)
#include "tst_translations.moc"
