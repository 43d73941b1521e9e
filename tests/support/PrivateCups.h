#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

// A CUPS scheduler of the test's own: its configuration, spool and socket in a temporary
// folder, no network, and this process pointed at it through CUPS_SERVER before anything in it
// talks to CUPS, so the system's CUPS (if any) is never reached. Job documents are kept in the
// spool (PreserveJobFiles), so a test can read what the scheduler received.
class PrivateCups
{
public:
    static constexpr const char *Queue = "quorvel-test";

    ~PrivateCups() { stop(); }

    // Empty on success, else why the scheduler cannot run here.
    QString start()
    {
        const QStringList sbin{QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
        m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), sbin);
        if (m_cupsd.isEmpty())
            m_cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"));
        m_lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), sbin);
        if (m_lpadmin.isEmpty())
            m_lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"));
        if (m_cupsd.isEmpty() || m_lpadmin.isEmpty())
            return QStringLiteral("cupsd or lpadmin is not installed (packages cups-daemon, "
                                  "cups-client)");
        // A short path: the socket's name must fit a sockaddr_un.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/qvcups-XXXXXX"));
        if (!m_dir->isValid())
            return QStringLiteral("no temporary folder");
        const QString root = m_dir->path();
        for (const char *sub : {"spool", "cache", "state", "tmp", "log", "client", "home"})
            QDir(root).mkpath(QLatin1String(sub));
        m_socket = root + QStringLiteral("/s");

        QString files =
            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                           "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                           "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                           "Printcap %1/printcap\nServerBin /usr/lib/cups\n"
                           "DataDir /usr/share/cups\n")
                .arg(root);
        if (geteuid() != 0) {
            // An unprivileged scheduler runs its children as the user it runs as.
            const passwd *user = getpwuid(geteuid());
            const group *primary = getgrgid(getegid());
            if (!user || !primary)
                return QStringLiteral("this user or its group has no name");
            files += QStringLiteral("User %1\nGroup %2\nSystemGroup %2\n")
                         .arg(QString::fromLocal8Bit(user->pw_name),
                              QString::fromLocal8Bit(primary->gr_name));
        }
        const QString conf =
            QStringLiteral("Listen %1\nLogLevel info\nPreserveJobFiles Yes\n"
                           "PreserveJobHistory Yes\nWebInterface No\nBrowsing No\n"
                           "DefaultAuthType None\n"
                           "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                           "<Policy default>\n<Limit All>\nOrder deny,allow\n"
                           "Allow all\n</Limit>\n</Policy>\n")
                .arg(m_socket);
        if (!write(root + QStringLiteral("/cups-files.conf"), files) ||
            !write(root + QStringLiteral("/cupsd.conf"), conf))
            return QStringLiteral("cannot write the scheduler's configuration");

        // This process and every tool it starts use this scheduler and nothing else: no
        // destination named in the environment, no user or system lpoptions file.
        qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
        qputenv("CUPS_SERVERROOT", (root + QStringLiteral("/client")).toLocal8Bit());
        qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");

        m_process.setProgram(m_cupsd);
        m_process.setArguments({QStringLiteral("-f"), QStringLiteral("-c"),
                                root + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                                root + QStringLiteral("/cups-files.conf")});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return QStringLiteral("cupsd did not start: ") + m_process.errorString();
        const bool up = QTest::qWaitFor(
            [&] {
                // lpstat -r succeeds either way; its text tells.
                return m_process.state() != QProcess::Running ||
                       (run(QStringLiteral("lpstat"), {QStringLiteral("-r")}) &&
                        m_lastOutput.contains(QLatin1String("scheduler is running")));
            },
            15000);
        if (!up || m_process.state() != QProcess::Running)
            return QStringLiteral("cupsd could not run here: ") +
                   QString::fromLocal8Bit(m_process.readAll()).trimmed() + QLatin1Char(' ') +
                   errorLog();
        return QString();
    }

    // Stops the scheduler where it is (SIGSTOP), as a hung print server; false resumes it.
    bool freeze(bool frozen)
    {
        const qint64 pid = m_process.processId();
        return pid > 0 && ::kill(pid_t(pid), frozen ? SIGSTOP : SIGCONT) == 0;
    }

    void stop()
    {
        freeze(false);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }

    // The queue: a raw queue on a null device, made the default destination.
    bool addDefaultQueue()
    {
        return lpadmin({QStringLiteral("-p"), QLatin1String(Queue), QStringLiteral("-E"),
                        QStringLiteral("-v"), QStringLiteral("file:///dev/null")}) &&
               lpadmin({QStringLiteral("-d"), QLatin1String(Queue)});
    }
    bool removeQueue() { return lpadmin({QStringLiteral("-x"), QLatin1String(Queue)}); }
    bool setAccepting(bool accepting)
    {
        return run(QLatin1String(accepting ? "cupsaccept" : "cupsreject"), {QLatin1String(Queue)});
    }

    // The documents the scheduler has received, oldest first.
    QStringList jobDocuments() const
    {
        const QDir spool(m_dir->path() + QStringLiteral("/spool"));
        QStringList paths;
        for (const QString &name : spool.entryList({QStringLiteral("d*")}, QDir::Files, QDir::Name))
            paths << spool.filePath(name);
        return paths;
    }

    QString errorLog() const
    {
        QFile log(m_dir->path() + QStringLiteral("/log/error_log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(2000))
                                             : QString();
    }

    bool run(const QString &tool, const QStringList &arguments) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The administration tools live in sbin, which a user's PATH may leave out.
        QString path = QStandardPaths::findExecutable(
            tool,
            {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
        if (path.isEmpty())
            path = QStandardPaths::findExecutable(tool);
        if (path.isEmpty())
            return false;
        p.start(path, arguments);
        if (!p.waitForFinished(15000)) {
            p.kill();
            p.waitForFinished(2000);
            return false;
        }
        m_lastOutput = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QString lastOutput() const { return m_lastOutput; }

private:
    bool lpadmin(const QStringList &arguments) const
    {
        return run(QStringLiteral("lpadmin"), arguments);
    }
    static bool write(const QString &path, const QString &text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(text.toUtf8()) == text.toUtf8().size();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_cupsd;
    QString m_lpadmin;
    QString m_socket;
    QProcess m_process;
    mutable QString m_lastOutput;
};
