#pragma once

#include "base/Outcome.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

class QFile;

class Settings;
class NameLists;
class PrivateFolder;

// The per-user, per-ISP connection logs: <folder>/<user>/<isp token>.log for the current billing
// period and .old for the previous one. UTF-8 text, one CR LF line per connection.
class BlackBox
{
public:
    // folder: the Black box folder holding one folder per user.
    BlackBox(Settings &settings, NameLists &names, QString folder,
             QLocale locale = QLocale::system());

    QString folder() const { return m_folder; }
    // The store whose settings and connection history go with these logs.
    const Settings &settings() const { return m_settings; }
    QString userFolder(const QString &user) const;
    QString currentLogPath(const QString &user, const QString &isp) const;
    QString previousLogPath(const QString &user, const QString &isp) const;

    // Creates a user's folder, private to the OS user: ok when it exists afterwards.
    Outcome CreateUserFolder(const QString &user) const;

    // Appends one line to the user's current log for the ISP, when the Blackbox setting is not 0.
    // The user's folder is created only for a listed user whose folder is missing. Neither the
    // Black box folder, the user's folder nor the log is followed through a symbolic link. A line
    // that cannot be written is kept, handed to the failure handler with the reason, and tried
    // again by RetryUnwritten(); failed then, with that reason.
    Outcome WriteBlackBoxLine(const QString &user, const QString &isp, QDate date, QTime start,
                              QTime end, qint32 seconds, const QString &mark);
    // Opens the user's current log (previous: the previous one) for the ISP for reading, without
    // following a link on the way; a file descriptor the caller closes, or -1.
    int OpenLogForReading(const QString &user, const QString &isp, bool previous) const;
    // The same log opened into file, which then owns its descriptor; false when it cannot be
    // opened.
    bool OpenLog(QFile &file, const QString &user, const QString &isp, bool previous) const;
    // The length of the line that the user's current (else previous) log for the ISP holds for
    // a connection that started at `start` on `date` and was at least `atLeast` seconds long; its
    // line carries a later date when it ran past midnight. Only the last part of a long log is
    // read, where the line of a connection that just ended stands. nullopt when none is there.
    std::optional<qint32> LoggedConnection(const QString &user, const QString &isp, QDate date,
                                           QTime start, qint32 atLeast) const;
    // Tries the kept lines again, oldest first: ok when none is left, else why the oldest still
    // cannot be written (the reason the failure handler was given for it, as it stands now).
    Outcome RetryUnwritten();
    qsizetype unwrittenCount() const { return m_unwritten.size(); }
    // Forgets the kept lines of a user who is deleted, or of an ISP that is removed: they have
    // no log to go to any more, and would hold up the lines kept after them.
    void DropUnwrittenOfUser(const QString &user);
    void DropUnwrittenOfIsp(const QString &isp);
    // Called with the reason whenever a line cannot be written.
    void setFailureHandler(std::function<void(const QString &why)> handler)
    {
        m_onFailure = std::move(handler);
    }
    // For every user of the user list: the current log becomes the previous one and an empty
    // current log starts. The copy goes to a temporary file that replaces the previous log only
    // once it is complete, and the current log is emptied only after that succeeded.
    void RotateBlackBoxes(const QString &isp);

    // A line of this Black box's locale without its line end (the form is LineFormat's).
    QString Line(QDate date, QTime start, QTime end, qint32 seconds, const QString &mark) const;
    QString DateText(QDate date) const;
    QString TimeText(QTime time) const;

private:
    struct Unwritten
    {
        QString user;
        QString fileName;
        QByteArray bytes;
    };
    void rotate(const QString &user, const QString &isp);
    QString dataFolder() const;
    QString blackBoxFolderName() const;
    PrivateFolder openUserFolder(const QString &user) const;
    bool isListedWithoutFolder(const QString &user) const;
    Outcome append(const Unwritten &line) const;

    Settings &m_settings;
    NameLists &m_names;
    QString m_folder;
    QLocale m_locale;
    QString m_timeFormat;
    QList<Unwritten> m_unwritten;
    std::function<void(const QString &)> m_onFailure;
};
