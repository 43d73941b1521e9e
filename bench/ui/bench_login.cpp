// Resident memory around logins at connection: the real login window, answered with the right
// password by a timer as a person would, on a real store. Prints the resident set before the
// first login, after it, after many more, and the peak, in MB (from /proc/self/status).
//
//   bench_login [logins]
#include "Bench.h"
#include "FakeClock.h"
#include "FakeProbe.h"
#include "accounts/Accounts.h"
#include "accounts/Passwords.h"
#include "blackbox/BlackBox.h"
#include "engine/Engine.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/accounts/frmSwitchUser.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

double statusMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() /
                   1024.0;
    }
    return -1;
}

// Answers the next login window with alice's password.
void answerNextLogin()
{
    QTimer::singleShot(0, [] {
        auto *login = qobject_cast<frmSwitchUser *>(QApplication::activeModalWidget());
        if (!login) {
            answerNextLogin();
            return;
        }
        login->lstUsers->setCurrentItem(
            login->lstUsers->findItems(QStringLiteral("alice"), Qt::MatchExactly).value(0));
        login->txtPasswd->setText(QStringLiteral("alice's password"));
        login->cmdOK->click();
    });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int logins = argc > 1 ? std::max(2, atoi(argv[1])) : 20;

    Bench::Store bench;
    if (!bench.open())
        return 1;
    Settings settings(bench.store);
    NameLists names(settings);
    BlackBox blackBox(settings, names, bench.dir.path() + QStringLiteral("/blackbox"));
    FakeClock clock;
    FakeProbe probe;
    Engine engine(settings, names, blackBox, clock, probe);
    EnsureSupervisorAccount(settings, blackBox);
    if (CreateUserAccount(settings, blackBox, QStringLiteral("alice"),
                          QStringLiteral("alice's password"),
                          QStringLiteral("alice's password")) != AddUserResult::Created)
        return 1;

    // Qt's first window loads fonts and the platform's caches once for the life of the process:
    // that is the program's start, not a login. One identification pays for it.
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            qobject_cast<frmSwitchUser *>(w)->cmdAnnuler->click();
    });
    IdentifyUser(engine);
    app.processEvents();

    const double before = statusMegabytes("VmRSS:");
    int wrong = 0;
    answerNextLogin();
    wrong += LoginUserAtConnection(engine) != QLatin1String("alice");
    app.processEvents();
    const double afterOne = statusMegabytes("VmRSS:");
    for (int i = 1; i < logins; ++i) {
        answerNextLogin();
        wrong += LoginUserAtConnection(engine) != QLatin1String("alice");
        app.processEvents();
    }
    const double afterMany = statusMegabytes("VmRSS:");
    const double peak = statusMegabytes("VmHWM:");

    std::printf("resident before the first login      %8.2f MB%s\n", before,
                wrong ? "   (SOME LOGINS FAILED)" : "");
    std::printf("resident after one login             %8.2f MB   %+.2f MB\n", afterOne,
                afterOne - before);
    std::printf("resident after %3d logins            %8.2f MB   %+.2f MB\n", logins, afterMany,
                afterMany - before);
    std::printf("peak resident (Argon2id's 64 MiB)    %8.2f MB\n", peak);
    return wrong ? 1 : 0;
}
