// Every window with the keyboard and a screen reader: each control is reached by Tab, has a
// name a screen reader can say (without the "&" of its shortcut key), and no two controls of a
// window share a shortcut letter. In English and in French.
//
// Run by ctest twice: headless (offscreen), asking Qt's accessibility interfaces, and by
// desktop_session.py under Xvfb with a private accessibility bus, where every window is also
// walked over AT-SPI by atspi_walk.py, as a screen reader sees it.
#include "UiFixture.h"
#include "app/Translations.h"
#include "ui/accounts/frmAddUser.h"
#include "ui/accounts/frmSupervisor.h"
#include "ui/accounts/frmSwitchUser.h"
#include "ui/blackbox/frmBlackbox.h"
#include "ui/blackbox/frmMoreStats.h"
#include "ui/limits/frmAjustement.h"
#include "ui/limits/frmReset.h"
#include "ui/limits/frmResetDate.h"
#include "ui/limits/frmTimeLimit.h"
#include "ui/main/frmAboutBox.h"
#include "ui/main/frmHelp.h"
#include "ui/main/frmWarning.h"
#include "ui/setup/frmSetup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString Isp = QStringLiteral("Demo ISP");
const QString Ann = QStringLiteral("ann");

using Factory = std::function<std::unique_ptr<QWidget>(UiFixture &)>;

// The shortcut letter of a text with "&": the character after the first single "&".
QChar mnemonic(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

// Controls a person works with. Parts of a compound control (a combo box's line edit, a scroll
// area's own bars, a tab bar's scroll arrows) are reached through the control itself.
bool isControl(QWidget *w)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    // A tab control is reached through its tab bar.
    if (w->focusProxy())
        return false;
    if (QWidget *parent = w->parentWidget()) {
        if (qobject_cast<QTabBar *>(parent) || qobject_cast<QComboBox *>(parent) ||
            qobject_cast<QAbstractSpinBox *>(parent))
            return false;
        // A scroll area's bars live in its scroll-bar containers.
        if (qobject_cast<QScrollBar *>(w) &&
            parent->objectName() == QLatin1String("qt_scrollarea_hcontainer"))
            return false;
        if (qobject_cast<QScrollBar *>(w) &&
            parent->objectName() == QLatin1String("qt_scrollarea_vcontainer"))
            return false;
    }
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractItemView *>(w) ||
           qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w) ||
           qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractSlider *>(w) ||
           qobject_cast<QTabBar *>(w) || qobject_cast<QTextBrowser *>(w) ||
           w->focusPolicy() & Qt::TabFocus;
}

QString describe(QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(w->objectName(),
                                         QLatin1String(w->metaObject()->className()));
}

QList<QPair<const char *, Factory>> allWindows()
{
    return {
        {"main window",
         [](UiFixture &f) {
             // The fixture's own window, not owned by the test.
             return std::unique_ptr<QWidget>(&f.window);
         }},
        {"Setup", [](UiFixture &f) { return std::make_unique<frmSetup>(f.engine, &f.window); }},
        {"Black box",
         [](UiFixture &f) { return std::make_unique<frmBlackbox>(f.engine, SupervisorName); }},
        {"More statistics",
         [](UiFixture &f) {
             // ann (the first user) on Demo ISP (the first ISP): 7 seconds today.
             f.settings.SetDayTime(Ann, Isp, 7);
             return std::make_unique<frmMoreStats>(f.engine, SupervisorName);
         }},
        {"About", [](UiFixture &f) { return std::make_unique<frmAboutBox>(f.engine); }},
        {"Time limit",
         [](UiFixture &f) { return std::make_unique<frmTimeLimit>(f.engine, Ann, Isp); }},
        {"Adjust",
         [](UiFixture &f) { return std::make_unique<frmAjustement>(f.engine, Ann, Isp); }},
        {"Reset", [](UiFixture &f) { return std::make_unique<frmReset>(f.engine, Ann, Isp); }},
        {"Billing date",
         [](UiFixture &f) {
             return std::make_unique<frmResetDate>(
                 f.engine, Isp,
                 frmSetup::tr("Select the date when ISP %1 starts billing you.").arg(Isp), true);
         }},
        {"Day warning",
         [](UiFixture &f) {
             return std::make_unique<frmWarning>(f.engine, EngineWindows::Warning::Day);
         }},
        {"Login",
         [](UiFixture &f) {
             return std::make_unique<frmSwitchUser>(f.engine,
                                                    frmSwitchUser::Use::LoginAtConnection);
         }},
        {"Supervisor password",
         [](UiFixture &f) {
             return std::make_unique<frmSupervisor>(f.engine, frmSetup::tr("Setup"));
         }},
        {"Add user", [](UiFixture &f) { return std::make_unique<frmAddUser>(f.engine); }},
        {"Help",
         [](UiFixture &) {
             return std::make_unique<frmHelp>(QUrl(QStringLiteral("qrc:/nothing.html")));
         }},
    };
}

} // namespace

class tst_Windows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyControl_data();
    void everyControl();
    void frenchWholly_data();
    void frenchWholly();

private:
    static QStringList texts(const Factory &open);
    static QSet<QWidget *> tabWalk(QWidget *window, QStringList &order);
    static void checkOverAtSpi(QWidget *window, const QStringList &spoken);
};

void tst_Windows::everyControl_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Factory>("open");

    const QList<QPair<const char *, Factory>> windows = allWindows();
    for (const char *language : {"en", "fr"}) {
        for (const auto &[name, open] : windows)
            QTest::addRow("%s, %s", name, language) << QString::fromLatin1(language) << open;
    }
}

// Presses Tab from the window's first control until the focus comes back to where it began,
// on every page of every tab control; returns every widget the focus reached, in order.
QSet<QWidget *> tst_Windows::tabWalk(QWidget *window, QStringList &order)
{
    QSet<QWidget *> reached;
    const auto walk = [&] {
        QWidget *start = QApplication::focusWidget();
        if (!start || start->window() != window)
            return;
        QWidget *current = start;
        for (int step = 0; step < 200; ++step) {
            reached.insert(current);
            order << current->objectName();
            QTest::keyClick(current, Qt::Key_Tab);
            current = QApplication::focusWidget();
            if (!current || current == start)
                break;
        }
    };
    walk();
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            tabs->tabBar()->setFocus(Qt::TabFocusReason);
            walk();
        }
        tabs->setCurrentIndex(0);
    }
    return reached;
}

void tst_Windows::everyControl()
{
    QFETCH(QString, language);
    QFETCH(Factory, open);

    if (language != QLatin1String("en"))
        QVERIFY(Translations::Install(QLocale(language)));
    const auto removeTranslations = qScopeGuard([] {
        for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    });

    UiFixture f;
    f.addUser(Ann);
    f.addIsp(Isp);
    f.addIsp(QStringLiteral("Other & Co"));
    std::unique_ptr<QWidget> owned = open(f);
    QWidget *window = owned.get();
    if (window == &f.window)
        owned.release();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != window) {
        // A window that gives no control the focus: Tab into it from the window itself.
        QTest::keyClick(window, Qt::Key_Tab);
    }

    QStringList order;
    const QSet<QWidget *> reached = tabWalk(window, order);

    QStringList unreachable;
    QStringList nameless;
    QHash<QChar, QStringList> letters;
    const auto visit = [&](QWidget *w) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        const QString name = iface ? iface->text(QAccessible::Name) : QString();
        if (name.trimmed().isEmpty() || name.contains(QRegularExpression(QStringLiteral("&\\w"))))
            nameless << describe(w) + QStringLiteral(" \"") + name + QLatin1Char('"');
        // Of a group of option buttons Tab reaches the chosen one, the arrows the others.
        bool groupReached = false;
        if (auto *option = qobject_cast<QRadioButton *>(w); option && option->autoExclusive()) {
            for (QRadioButton *other :
                 w->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
                groupReached = groupReached || reached.contains(other);
        }
        if (!reached.contains(w) && !groupReached)
            unreachable << describe(w);
    };
    // Each page of a tab control shows its own controls.
    const auto pages = [&](const std::function<void()> &check) {
        check();
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            for (int i = 1; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                check();
            }
            tabs->setCurrentIndex(0);
        }
    };
    QSet<QWidget *> seen;
    pages([&] {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (isControl(w) && !seen.contains(w)) {
                seen.insert(w);
                visit(w);
            }
        }
    });
    // Shortcut letters: of buttons, of labels that lead to a control, of frames and of tabs.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        QString text;
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy())
            text = label->text();
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            text = box->title();
        if (const QChar letter = mnemonic(text); !letter.isNull())
            letters[letter] << describe(w);
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                if (const QChar letter = mnemonic(bar->tabText(i)); !letter.isNull())
                    letters[letter] << bar->tabText(i);
            }
        }
    }
    // Every text has the room it needs: nothing cut off at an edge.
    QStringList clipped;
    pages([&] {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            QString text;
            int room = 0;
            int needed = 0;
            if (auto *label = qobject_cast<QLabel *>(w);
                label && !label->wordWrap() && label->pixmap().isNull()) {
                text = label->text();
                if (label->buddy())
                    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
                room = label->contentsRect().width();
                needed = label->fontMetrics().horizontalAdvance(text);
            } else if (auto *button = qobject_cast<QPushButton *>(w)) {
                text = button->text();
                room = button->contentsRect().width() - 2;
                needed = button->fontMetrics().horizontalAdvance(
                    QString(text).remove(QRegularExpression(QStringLiteral("&(?!&)"))));
            } else if (auto *check = qobject_cast<QAbstractButton *>(w)) {
                text = check->text();
                const bool option = qobject_cast<QRadioButton *>(w);
                QStyle *style = check->style();
                room = check->contentsRect().width() -
                       style->pixelMetric(option ? QStyle::PM_ExclusiveIndicatorWidth
                                                 : QStyle::PM_IndicatorWidth,
                                          nullptr, check) -
                       style->pixelMetric(option ? QStyle::PM_RadioButtonLabelSpacing
                                                 : QStyle::PM_CheckBoxLabelSpacing,
                                          nullptr, check);
                needed = check->fontMetrics().horizontalAdvance(
                    QString(text).remove(QRegularExpression(QStringLiteral("&(?!&)"))));
            }
            if (!text.isEmpty() && needed > room && !clipped.contains(describe(w)))
                clipped << QStringLiteral("%1 \"%2\" %3 > %4")
                               .arg(describe(w), text)
                               .arg(needed)
                               .arg(room);
        }
    });
    QVERIFY2(clipped.isEmpty(),
             qPrintable(QStringLiteral("cut off: ") + clipped.join(QLatin1String("; "))));

    QStringList doubled;
    for (auto it = letters.cbegin(); it != letters.cend(); ++it) {
        if (it.value().size() > 1)
            doubled << QStringLiteral("%1: %2").arg(it.key()).arg(
                it.value().join(QLatin1String(", ")));
    }

    QVERIFY2(unreachable.isEmpty(),
             qPrintable(QStringLiteral("not reached by Tab: ") +
                        unreachable.join(QLatin1String(", ")) + QStringLiteral("; Tab went ") +
                        order.join(QLatin1String(" > "))));
    QVERIFY2(nameless.isEmpty(), qPrintable(QStringLiteral("no name for a screen reader: ") +
                                            nameless.join(QLatin1String(", "))));
    QVERIFY2(doubled.isEmpty(), qPrintable(QStringLiteral("one letter, two shortcuts: ") +
                                           doubled.join(QLatin1String("; "))));

    // A figure is read with its caption, not as the caption alone.
    QStringList spoken;
    if (qobject_cast<frmMoreStats *>(window)) {
        spoken << (language == QLatin1String("fr")
                       ? QStringLiteral("Temps de connexion : 000:00:07")
                       : QStringLiteral("Connection time: 000:00:07"));
        QStringList names;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w))
                names << iface->text(QAccessible::Name);
        }
        for (const QString &name : spoken)
            QVERIFY2(names.contains(name), qPrintable(name));
    }

    if (!qEnvironmentVariableIsEmpty("QUORVEL_ATSPI_WALK"))
        checkOverAtSpi(window, spoken);

    if (window == &f.window)
        window->hide();
}

// The window as a screen reader finds it over the accessibility bus: atspi_walk.py lists every
// control of the application's window of that title that a person can focus but that has no
// name. The event loop runs meanwhile, since it is this program that answers the walker.
void tst_Windows::checkOverAtSpi(QWidget *window, const QStringList &spoken)
{
    QProcess walker;
    walker.setProcessChannelMode(QProcess::MergedChannels);
    walker.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{qEnvironmentVariable("QUORVEL_ATSPI_WALK"),
                             QString::number(QCoreApplication::applicationPid()),
                             window->windowTitle()} +
                     spoken);
    QVERIFY(walker.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return walker.state() == QProcess::NotRunning; }, 60000));
    const QString out = QString::fromUtf8(walker.readAll());
    if (walker.exitCode() == 77)
        QSKIP(qPrintable(out));
    QVERIFY2(walker.exitStatus() == QProcess::NormalExit && walker.exitCode() == 0,
             qPrintable(out));
    qInfo("%s", qPrintable(out.trimmed()));
}

void tst_Windows::frenchWholly_data()
{
    QTest::addColumn<Factory>("open");
    for (const auto &[name, open] : allWindows())
        QTest::addRow("%s", name) << open;
}

// Every text a window shows (title, labels, buttons, frames, tabs), in the order of its widgets.
QStringList tst_Windows::texts(const Factory &open)
{
    UiFixture f;
    f.addUser(Ann);
    f.addIsp(Isp);
    std::unique_ptr<QWidget> owned = open(f);
    QWidget *window = owned.get();
    if (window == &f.window)
        owned.release();
    QStringList out{window->windowTitle()};
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(w))
            out << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            out << button->text();
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            out << box->title();
        else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                out << bar->tabText(i);
        }
        out << w->accessibleName() << w->accessibleDescription() << w->toolTip();
    }
    return out;
}

// A text the French window shows as the English one does is English left behind, unless it is
// a name, a figure, or a word both languages write alike.
void tst_Windows::frenchWholly()
{
    QFETCH(Factory, open);
    const QStringList english = texts(open);
    QVERIFY(Translations::Install(QLocale(QLocale::French, QLocale::France)));
    const QStringList french = texts(open);
    for (QTranslator *t : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    QCOMPARE(french.size(), english.size());
    static const QStringList alike = {QStringLiteral("OK"),       QStringLiteral("Options"),
                                      QStringLiteral("Admin"),    QStringLiteral("Session"),
                                      QStringLiteral("Date"),     QStringLiteral("Quorvel"),
                                      QStringLiteral("Session:"), QStringLiteral("Message")};
    QStringList left;
    for (qsizetype i = 0; i < english.size(); ++i) {
        if (english.at(i) != french.at(i))
            continue;
        QString rest = english.at(i);
        rest.remove(QLatin1Char('&'));
        for (const QString &name : {SupervisorName, Isp, Ann, QStringLiteral("Quorvel 3.0")})
            rest.remove(name);
        rest = rest.trimmed();
        if (alike.contains(rest) ||
            !rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}"))))
            continue;
        left << english.at(i);
    }
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("English in the French window: \"") +
                                        left.join(QLatin1String("\", \"")) + QLatin1Char('"')));
}

QTEST_MAIN(tst_Windows)
#include "tst_windows.moc"
