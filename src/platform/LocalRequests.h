#pragma once

#include "base/Outcome.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

// Requests between two processes of one person over a socket file (AF_UNIX, stream): the asker
// sends one short line, the server answers with one line and closes. Watched by the event loop,
// without Qt Network, which the program would otherwise map for this alone.
class LocalRequestServer : public QObject
{
    Q_OBJECT
public:
    // The longest request line, its end included; a longer one is dropped unanswered.
    static constexpr int MaxRequest = 64;

    // answer: the line given back to a request (the request and the answer without their end).
    using Answer = std::function<QByteArray(const QByteArray &request)>;
    explicit LocalRequestServer(Answer answer, QObject *parent = nullptr);
    // Stops listening and removes the socket file, while it is still this server's.
    ~LocalRequestServer() override;
    LocalRequestServer(const LocalRequestServer &) = delete;
    LocalRequestServer &operator=(const LocalRequestServer &) = delete;

    // Listens on the socket file path, which only its owner may use. A socket file already
    // there is replaced: call it only while holding what makes such a file a dead run's.
    Outcome listen(const QString &path);
    bool listening() const { return m_fd >= 0; }

private:
    struct Peer;
    void accept();
    void read(int fd);
    void drop(int fd);

    Answer m_answer;
    int m_fd = -1;
    QByteArray m_path;
    unsigned long m_inode = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<int, std::unique_ptr<Peer>> m_peers;
};

// Sends request to the server at path and waits for its answer line, events running meanwhile
// (a server in this same process answers too). Fails when none listens there, it does not
// answer within the wait, or it closes without a line.
Result<QByteArray> AskLocalServer(const QString &path, const QByteArray &request,
                                  std::chrono::milliseconds wait);
