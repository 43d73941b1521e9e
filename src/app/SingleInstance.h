#pragma once

#include "base/Outcome.h"
#include "platform/InstanceLock.h"
#include "platform/LocalRequests.h"

#include <QObject>
#include <QString>

#include <memory>

// One Quorvel per data folder, whatever session it is started from: the lock beside the store
// (InstanceLock) and the socket file (LocalRequestServer) through which a second start asks the
// running one to come forward.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        Ours,         // this process runs on the data folder now and hears second starts
        ShownRunning, // another instance runs on it and has come forward
        Refused       // another instance runs on it and did not answer
    };

    // runtimeFolder: where the socket goes when the data folder's path is too long for one;
    // "" for the OS user's runtime folder.
    explicit SingleInstance(QString dataFolder, QString runtimeFolder = QString(),
                            QObject *parent = nullptr);

    // Takes the lock without waiting; fails when the lock file cannot be made or locked,
    // saying why and what to do.
    Result<Claim> claim();

    QString lockFileName() const;
    // Beside the lock in the data folder, or in the runtime folder when the data folder's path
    // is too long for a socket.
    QString socketName() const;

Q_SIGNALS:
    // A second start asked the running program to show itself.
    void showRequested();

private:
    void listen();
    // A second start: asks the running instance to show its window; false when none answered.
    bool askRunningToShow();

    QString m_dataFolder;
    QString m_runtimeFolder;
    InstanceLock m_lock;
    mutable QString m_socketName;
    std::unique_ptr<LocalRequestServer> m_server;
};
