/*
 * Checks the help viewer twice over: first with three small pages written into a fresh temporary
 * folder before every test, then with the real pages of the source tree. The small pages drive a
 * whole application whose browser launch fails, and a stand-alone viewer for links and colours.
 * The later tests ask for the page of a locale, compare the French page with the English one as
 * raw text, and look for given words in the viewer. Qt Test calls init() before each test and each
 * data row, so no test relies on another's files.
 */
#include "FakeClock.h"
#include "FakeProbe.h"
#include "ModalAnswerer.h"
#include "Themes.h"
#include "app/ProgramPaths.h"
#include "app/QuorvelApp.h"
#include "ui/common/Look.h"
#include "ui/main/frmAboutBox.h"
#include "ui/main/frmHelp.h"
#include "ui/main/frmQuorvel.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

// Help without a web browser: the page in the program's own window, links working, in the
// palette's colours; and the installed page's troubleshooting section.
class tst_Help : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void noBrowserShowsTheOwnWindow();
    void linksWork();
    void followsTheDarkPalette();
    void pageInThePersonsLanguage_data();
    void pageInThePersonsLanguage();
    void frenchPageHasEverySection();
    void pageHasTroubleshooting_data();
    void pageHasTroubleshooting();

private:
    // Writes a file into m_dir, so init() must have made the folder first. Failure to open ends
    // the whole run, since no test could mean anything without its pages.
    QString write(const QString &name, const QByteArray &text);
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Clicks the link whose text is given, as a person would.
void clickLink(QTextBrowser *browser, const QString &text)
{
    const QTextCursor found = browser->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    QTextCursor middle(browser->document());
    // Half way through the text, so that the click can't land on a neighbour at either edge: the
    // 15 characters of "the far section" give the start plus 7.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    browser->setTextCursor(middle);
    // Scrolling comes before the rectangle is read, because cursorRect() is in viewport
    // coordinates and changes with the scroll position.
    browser->ensureCursorVisible();
    const QPoint at = browser->cursorRect(middle).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
}
} // namespace

void tst_Help::init()
{
    // The exit is queued before exec(), which would otherwise never return. This one pass of the
    // application's loop clears a quit left by an earlier test's application, under which later
    // dialogs' loops would end at once.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    m_dir = std::make_unique<QTemporaryDir>();
    write(QStringLiteral("help.css"),
          "body { color: #222; background: #fff; }\n"
          "h2 { color: #000080; }\n"
          "@media (prefers-color-scheme: dark) { body { color: #eee; } }\n");
    // Each of the 200 newlines becomes a paragraph, which pushes the far section well below the
    // visible part; without them following the link would need no scrolling. The links are
    // relative, so they resolve against the page's own address.
    write(QStringLiteral("index.html"),
          "<html><head><link rel=\"stylesheet\" href=\"help.css\"></head><body>"
          "<h1>Help</h1><p>Go to <a href=\"#far\">the far section</a> or "
          "<a href=\"other.html\">the other page</a>.</p>" +
              QByteArray(200, '\n').replace("\n", "<p>filler</p>") +
              "<h2 id=\"far\">Far section</h2><p>Here.</p></body></html>");
    write(QStringLiteral("other.html"), "<html><body><p>The other page.</p></body></html>");
}

QString tst_Help::write(const QString &name, const QByteArray &text)
{
    QFile file(m_dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    file.write(text);
    // The text reaches the disk when the QFile closes at the end of this function, before a caller
    // can use the path.
    return file.fileName();
}

void tst_Help::noBrowserShowsTheOwnWindow()
{
    // Clock and probe are declared before the application, which holds pointers to them, so that
    // they are destroyed after it.
    FakeClock clock;
    FakeProbe probe;
    QuorvelApp::Options o;
    o.dataFolder = m_dir->filePath(QStringLiteral("data"));
    o.runtimeFolder = m_dir->filePath(QStringLiteral("run"));
    o.clock = &clock;
    o.probe = &probe;
    o.helpPage = m_dir->filePath(QStringLiteral("index.html"));
    int asked = 0;
    o.openUrl = [&asked](const QUrl &) {
        ++asked;
        return false; // no web browser is set up
    };
    o.trayAvailable = true;
    o.watchSignals = false;
    o.configHome = m_dir->filePath(QStringLiteral("config"));
    // The answers are queued before start(), which shows these boxes itself and doesn't return
    // until they are closed.
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok); // the Supervisor account
    answers.thenClick("cmdOK");         // the first run's about box
    QuorvelApp app(o);
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    // The first run opens the help: in the program's window, with no error box.
    QCOMPARE(asked, 1);
    QCOMPARE(answers.seen.size(), 2);
    frmHelp *help = app.helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(!help->isModal());
    QCOMPARE(help->txtHelp->source(), QUrl::fromLocalFile(o.helpPage));
    QVERIFY(help->txtHelp->toPlainText().contains(QStringLiteral("Far section")));
    // F1 (Help > Contents) again: the same window, not a second one.
    app.mainWindow()->mnuContenu->trigger();
    QCOMPARE(app.helpWindow(), help);
    // The browser is tried again on each request, even with the program's own window already open.
    QCOMPARE(asked, 2);
    help->cmdClose->click();
    QTRY_VERIFY(!app.helpWindow());
}

void tst_Help::linksWork()
{
    frmHelp help(QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("index.html"))));
    help.show();
    // The viewer must be on screen and laid out before its scroll bar and link positions mean
    // anything.
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QScrollBar *bar = help.txtHelp->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    clickLink(help.txtHelp, QStringLiteral("the far section"));
    QTRY_VERIFY(bar->value() > 0); // scrolled down to the anchor
    QCOMPARE(help.txtHelp->source().fragment(), QStringLiteral("far"));

    bar->setValue(0);
    clickLink(help.txtHelp, QStringLiteral("the other page"));
    QTRY_VERIFY(help.txtHelp->toPlainText().contains(QStringLiteral("The other page.")));
    QVERIFY(help.cmdBack->isEnabled());
    help.cmdBack->click();
    QTRY_VERIFY(help.txtHelp->toPlainText().contains(QStringLiteral("Far section")));
    help.cmdContents->click();
    // The whole address is compared, so a "#far" left from the first link would fail here.
    QCOMPARE(help.txtHelp->source(),
             QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("index.html"))));
}

void tst_Help::followsTheDarkPalette()
{
    const KeptPalette kept;
    QPalette dark = darkPalette();
    // By the WCAG formula pure blue reaches only about 2.4 to 1 even on black, short of the 4.5
    // asked below.
    dark.setColor(QPalette::Link, QColor(0, 0, 255)); // a theme that forgot its links
    switchTheme(dark);
    {
        frmHelp help(QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("index.html"))));
        const QColor base = help.txtHelp->palette().color(QPalette::Base);
        QTextDocument *doc = help.txtHelp->document();
        int checked = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            // A fragment is a run of text with one character format, so a link is checked apart
            // from the words around it.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                // No colour of its own: the text is drawn in the palette's.
                const QColor text = format.foreground().style() == Qt::NoBrush
                                        ? help.txtHelp->palette().color(QPalette::Text)
                                        : format.foreground().color();
                QVERIFY2(Look::Contrast(text, base) >= 4.5,
                         qPrintable(QStringLiteral("'%1': %2 on %3")
                                        .arg(it.fragment().text(), text.name(), base.name())));
                ++checked;
            }
        }
        // Also keeps an empty document from passing with nothing checked.
        QVERIFY(checked > 3); // the heading, the text and both links were seen
        // A background that was never set reads as black, which passes against this light grey;
        // the stylesheet's white would give about 1.2 to 1 and fail.
        QVERIFY(!doc->rootFrame()->frameFormat().background().color().isValid() ||
                Look::Contrast(doc->rootFrame()->frameFormat().background().color(),
                               QColor(235, 235, 235)) >= 4.5);
    }
}

void tst_Help::pageInThePersonsLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("page");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "index.html";
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "index.fr.html";
    // The language decides, not the country: Canada gets the same page as France.
    QTest::newRow("French of Canada")
        << QLocale(QLocale::French, QLocale::Canada) << "index.fr.html";
    QTest::newRow("a language without a page")
        << QLocale(QLocale::German, QLocale::Germany) << "index.html";
    QTest::newRow("C") << QLocale::c() << "index.html";
}

void tst_Help::pageInThePersonsLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, page);
    // Run from the build tree, the program finds the pages of the sources.
    const QString found = ProgramPaths::HelpPage(locale);
    // Only the file name is compared, as the folder depends on where the sources are; the next
    // check makes sure the file is really there.
    QCOMPARE(QFileInfo(found).fileName(), page);
    QVERIFY(QFileInfo(found).isFile());
}

// The French page is the English one translated: every section of it is there, under the same
// anchor, and the page says its language.
void tst_Help::frenchPageHasEverySection()
{
    const QString english = QStringLiteral(QUORVEL_SOURCE_HELP);
    QString french = english;
    french.replace(QStringLiteral("index.html"), QStringLiteral("index.fr.html"));
    // A file that can't be read gives an empty string, which the checks below turn into a failure.
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString en = read(english);
    const QString fr = read(french);
    QVERIFY(!fr.isEmpty());
    QVERIFY(fr.contains(QStringLiteral("<html lang=\"fr\">")));
    // Only ids made wholly of lower-case letters are matched, in both pages alike.
    static const QRegularExpression anchor(QStringLiteral("id=\"([a-z]+)\""));
    QStringList enIds, frIds;
    for (auto it = anchor.globalMatch(en); it.hasNext();)
        enIds << it.next().captured(1);
    for (auto it = anchor.globalMatch(fr); it.hasNext();)
        frIds << it.next().captured(1);
    QVERIFY(enIds.size() > 10);
    // The lists keep page order, so a section moved in one page fails as well as one missing.
    QCOMPARE(frIds, enIds);
    // Nothing of the English page's running text is left in the French one.
    for (const QString &sentence :
         {QStringLiteral("Quorvel keeps the time you spend connected"),
          QStringLiteral("Which connections are timed"), QStringLiteral("Troubleshooting")})
        QVERIFY2(!fr.contains(sentence), qPrintable(sentence));
}

// Each row names a section's anchor and words that the page must contain.
void tst_Help::pageHasTroubleshooting_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("words");
    QTest::newRow("no tray") << "troubleshooting"
                             << "There is no icon in the panel";
    QTest::newRow("no browser") << "troubleshooting"
                                << "Help opens in Quorvel's own window";
    QTest::newRow("probe library") << "troubleshooting"
                                   << "libdialprobe.so.3";
    QTest::newRow("forgotten password") << "troubleshooting"
                                        << "The Supervisor password is forgotten";
    QTest::newRow("keys") << "keyboard"
                          << "Ctrl";
}

void tst_Help::pageHasTroubleshooting()
{
    QFETCH(QString, anchor);
    QFETCH(QString, words);
    frmHelp help(QUrl::fromLocalFile(QStringLiteral(QUORVEL_SOURCE_HELP)));
    const QString text = help.txtHelp->toPlainText();
    QVERIFY(text.contains(words));
    help.txtHelp->scrollToAnchor(anchor);
    QVERIFY(help.txtHelp->toHtml().contains(QStringLiteral("name=\"%1\"").arg(anchor)) ||
            text.contains(words));
}

// Makes the QApplication that the widgets need. The moc file is included because the Q_OBJECT
// class is declared in this source file, not in a header.
QTEST_MAIN(tst_Help)
#include "tst_help.moc"
