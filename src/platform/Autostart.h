#pragma once

#include "base/Outcome.h"

#include <QString>
#include <QStringList>

// The person's own XDG autostart entry for Quorvel ($XDG_CONFIG_HOME/autostart/quorvel.desktop):
// whether the desktop starts the program at login, and turning that on or off. Only that one
// file is written; an entry installed for every user (in $XDG_CONFIG_DIRS) is overridden, for
// this person alone, by a user entry marked Hidden, as the autostart rules provide.
class Autostart
{
public:
    static QString DefaultConfigHome();     // $XDG_CONFIG_HOME, else ~/.config
    static QStringList DefaultConfigDirs(); // $XDG_CONFIG_DIRS, else /etc/xdg

    explicit Autostart(QString configHome = DefaultConfigHome(),
                       QStringList configDirs = DefaultConfigDirs());

    QString userEntryPath() const;
    // Whether the desktop will start Quorvel at the next login.
    bool isEnabled() const;
    // Writes (on) or removes (off) the person's entry; fails, naming the file, when it could not
    // be written or removed.
    Outcome setEnabled(bool on, const QString &program) const;

    // The entry that starts the program at its absolute path.
    static QString EntryText(const QString &program);
    // The program's path as the Exec key of a desktop entry takes it (quoted and escaped where
    // the path holds reserved characters).
    static QString ExecValue(const QString &program);

private:
    bool change(bool on, const QString &program) const;
    QString systemEntry() const;

    QString m_configHome;
    QStringList m_configDirs;
};
