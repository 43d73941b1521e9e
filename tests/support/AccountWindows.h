#pragma once

#include "EngineFixture.h"
#include "ModalAnswerer.h"
#include "accounts/Passwords.h"
#include "ui/accounts/frmSwitchUser.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

// What the account windows' suites share: the users they start from, the choice in the login
// window, and the message boxes seen, as "title|text|icon".
namespace AccountWindows {

inline const QString Isp = QStringLiteral("Demo ISP");
inline const QString Alice = QStringLiteral("alice");
inline const QString Bob = QStringLiteral("bob");

// Supervisor "boss", alice "alice-pw", bob without a password; the ISP known.
inline void SeedUsers(EngineFixture &f)
{
    f.addIsp(Isp);
    f.addUser(Bob);
    f.addUser(Alice);
    // Hashed once for the whole run: each hash costs Argon2id's time and memory.
    static const QString boss = HashPassword(QStringLiteral("boss")).value_or(QString());
    static const QString alicePw = HashPassword(QStringLiteral("alice-pw")).value_or(QString());
    QVERIFY(IsPasswordHash(boss) && IsPasswordHash(alicePw));
    QVERIFY(f.settings.SetPassword(SupervisorName, boss));
    QVERIFY(f.settings.SetPassword(Alice, alicePw));
}

inline void Choose(frmSwitchUser *dialog, const QString &user, const QString &password)
{
    const QList<QListWidgetItem *> items = dialog->lstUsers->findItems(user, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    dialog->lstUsers->setCurrentItem(items.first());
    dialog->txtPasswd->setText(password);
}

// The message boxes seen from the first-th window on, each as "title|text|icon".
inline QStringList BoxesAfter(const ModalAnswerer &answers, int first = 1)
{
    QStringList out;
    for (int i = first; i < int(answers.seen.size()); ++i) {
        const ModalAnswerer::Seen &s = answers.seen[i];
        out << s.title + QLatin1Char('|') + s.text.section(QLatin1Char('\n'), 0, 0) +
                   QLatin1Char('|') + QString::number(int(s.icon));
    }
    return out;
}

inline QString Box(const QString &title, const QString &text, QMessageBox::Icon icon)
{
    return title + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(int(icon));
}

} // namespace AccountWindows
