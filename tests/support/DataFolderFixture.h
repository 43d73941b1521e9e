#pragma once

#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A temporary data folder with the settings database and the Black box folder in it, US regional
// forms so that log lines are predictable, and the reads and set-ups the fixtures built on it
// share. The store is opened by the fixture that derives from it, once its own members are made.
struct DataFolderFixture
{
    QTemporaryDir dir;
    SettingsStore store;
    Settings settings{store};
    NameLists names{settings};
    BlackBox blackBox{settings, names, dir.path() + QStringLiteral("/blackbox"),
                      QLocale(QLocale::English, QLocale::UnitedStates)};

    // The store's file, for a test that reopens it or reaches it behind the store's back.
    QString storeFile() const { return dir.path() + QStringLiteral("/settings.sqlite"); }
    void openStore()
    {
        const auto opened = store.open(storeFile());
        if (opened == SettingsStore::OpenResult::Failed)
            qFatal("cannot open the test store: %s", qPrintable(store.lastError()));
    }

    // An ISP already known, with its billing day.
    void addIsp(const QString &isp, int resetDate = 1)
    {
        settings.SetIspList(
            NameLists::Appended(settings.GetIspList().value_or(QString()), IspToken(isp)));
        settings.SetResetDate(isp, resetDate);
    }
    QStringList logLines(const QString &user, const QString &isp, bool previous = false) const
    {
        QFile file(previous ? blackBox.previousLogPath(user, isp)
                            : blackBox.currentLogPath(user, isp));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    qint32 pair(std::optional<qint32> (Settings::*get)(const QString &, const QString &) const,
                const QString &user, const QString &isp) const
    {
        return (settings.*get)(user, isp).value_or(-999);
    }
    qint32 isp(std::optional<qint32> (Settings::*get)(const QString &) const,
               const QString &name) const
    {
        return (settings.*get)(name).value_or(-999);
    }
};
