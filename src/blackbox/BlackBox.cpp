#include "blackbox/BlackBox.h"

#include "base/IspName.h"
#include "blackbox/LineFormat.h"
#include "blackbox/LogReader.h"
#include "platform/DataFolder.h"
#include "platform/ErrnoText.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"

#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A user name becomes a folder name: it must stay one level inside the Black box folder.
bool isFolderSafe(const QString &user)
{
    if (user.isEmpty() || user == QLatin1String(".") || user == QLatin1String(".."))
        return false;
    for (const QChar c : user) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// Lines kept for a later try at most; older ones go first when more fail.
constexpr qsizetype MaxUnwritten = 256;

// The rotation's copy is written here before it replaces the previous log. Stems never begin
// with '.', so no ISP's log can have this name.
const QString RotationCopy = QStringLiteral(".rotating.tmp");

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool readAll(int fd, QByteArray *bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, n);
    }
}

} // namespace

BlackBox::BlackBox(Settings &settings, NameLists &names, QString folder, QLocale locale)
    : m_settings(settings), m_names(names), m_folder(std::move(folder)),
      m_locale(std::move(locale)), m_timeFormat(LineFormat::TimeFormat(m_locale))
{
}

QString BlackBox::userFolder(const QString &user) const
{
    if (!isFolderSafe(user))
        return QString();
    return m_folder + QLatin1Char('/') + user;
}

QString BlackBox::currentLogPath(const QString &user, const QString &isp) const
{
    const QString folder = userFolder(user);
    return folder.isEmpty() ? QString()
                            : folder + QLatin1Char('/') + IspFileStem(isp) + QStringLiteral(".log");
}

QString BlackBox::previousLogPath(const QString &user, const QString &isp) const
{
    const QString folder = userFolder(user);
    return folder.isEmpty() ? QString()
                            : folder + QLatin1Char('/') + IspFileStem(isp) + QStringLiteral(".old");
}

Outcome BlackBox::CreateUserFolder(const QString &user) const
{
    if (!isFolderSafe(user))
        return Outcome::Failed(
            QStringLiteral("\"%1\" cannot be the name of a Black box folder.").arg(user));
    // The data folder may be a link; the Black box folder inside it and the user's folder not.
    const PrivateFolder data = PrivateFolder::OpenPath(dataFolder(), true);
    const PrivateFolder blackBox = data.Sub(blackBoxFolderName(), true);
    const PrivateFolder mine = blackBox.Sub(user, true);
    if (!mine.isValid())
        return Outcome::Failed(mine.error());
    return Outcome::Ok();
}

// The folder that holds the Black box folder, and the Black box folder's own name in it.
QString BlackBox::dataFolder() const
{
    const QString folder = QDir::cleanPath(m_folder);
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

QString BlackBox::blackBoxFolderName() const
{
    const QString folder = QDir::cleanPath(m_folder);
    return folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

bool BlackBox::isListedWithoutFolder(const QString &user) const
{
    const std::optional<QString> users = m_settings.GetUserList();
    if (!users || !NameLists::ListContains(*users, user, true))
        return false;
    const QFileInfo folder(userFolder(user));
    return !folder.exists() && !folder.isSymLink();
}

PrivateFolder BlackBox::openUserFolder(const QString &user) const
{
    const PrivateFolder data = PrivateFolder::OpenPath(dataFolder(), false);
    return data.Sub(blackBoxFolderName(), false).Sub(user, false);
}

QString BlackBox::DateText(QDate date) const
{
    return LineFormat::DateText(m_locale, date);
}

QString BlackBox::TimeText(QTime time) const
{
    return m_locale.toString(time, m_timeFormat);
}

QString BlackBox::Line(QDate date, QTime start, QTime end, qint32 seconds,
                       const QString &mark) const
{
    return LineFormat::Compose(DateText(date), TimeText(start), TimeText(end), seconds, mark);
}

Outcome BlackBox::WriteBlackBoxLine(const QString &user, const QString &isp, QDate date,
                                    QTime start, QTime end, qint32 seconds, const QString &mark)
{
    const std::optional<qint32> enabled = m_settings.GetBlackbox();
    if (enabled && *enabled == 0)
        return {};
    // A name that would leave the Black box folder has no log at all.
    if (!isFolderSafe(user))
        return {};
    const Unwritten line{user, IspFileStem(isp) + QStringLiteral(".log"),
                         (Line(date, start, end, seconds, mark) + LineFormat::LineEnd).toUtf8()};
    const Outcome appended = append(line);
    if (appended)
        return appended;
    if (m_unwritten.size() >= MaxUnwritten)
        m_unwritten.removeFirst();
    m_unwritten.append(line);
    if (m_onFailure)
        m_onFailure(appended.problem());
    return appended;
}

Outcome BlackBox::append(const Unwritten &line) const
{
    // The folder belongs to the account and is made with it; a listed user's folder that has
    // gone (a deletion stopped half-way by an older version, or removed by hand) is made again,
    // so that the account's lines are kept.
    PrivateFolder folder = openUserFolder(line.user);
    QString problem = folder.error();
    if (!folder.isValid() && isListedWithoutFolder(line.user)) {
        const Outcome made = CreateUserFolder(line.user);
        if (made) {
            folder = openUserFolder(line.user);
            problem = folder.error();
        } else {
            problem = made.problem();
        }
    }
    if (!folder.isValid())
        return Outcome::Failed(
            QStringLiteral("Couldn't write a line of %1's Black box: %2").arg(line.user, problem));
    const int fd = folder.OpenFile(line.fileName, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return Outcome::Failed(QStringLiteral("Couldn't write a line of %1's Black box: %2")
                                   .arg(line.user, folder.error()));
    const bool written = writeAll(fd, line.bytes);
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        return Outcome::Failed(
            QStringLiteral("Couldn't write a line of %1's Black box %2: %3. Free some "
                           "space on the disk or check the file.")
                .arg(line.user,
                     QDir::toNativeSeparators(folder.path() + QLatin1Char('/') + line.fileName),
                     ErrnoText(written ? errno : error)));
    return Outcome::Ok();
}

int BlackBox::OpenLogForReading(const QString &user, const QString &isp, bool previous) const
{
    if (!isFolderSafe(user))
        return -1;
    const PrivateFolder folder = openUserFolder(user);
    if (!folder.isValid())
        return -1;
    return folder.OpenFile(IspFileStem(isp) + QLatin1String(previous ? ".old" : ".log"), O_RDONLY);
}

bool BlackBox::OpenLog(QFile &file, const QString &user, const QString &isp, bool previous) const
{
    const int fd = OpenLogForReading(user, isp, previous);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<qint32> BlackBox::LoggedConnection(const QString &user, const QString &isp,
                                                 QDate date, QTime start, qint32 atLeast) const
{
    // Enough for the last thousands of lines.
    constexpr qint64 TailBytes = 256 * 1024;
    const LogReader reader(m_locale, date);
    const qint64 startSeconds = start.msecsSinceStartOfDay() / 1000;
    for (const bool previous : {false, true}) {
        QFile file;
        if (!OpenLog(file, user, isp, previous))
            continue;
        const qint64 from = qMax<qint64>(0, file.size() - TailBytes);
        QByteArray tail;
        if (file.seek(from))
            tail = file.readAll();
        // A cut line at the beginning is not one of the lines looked for.
        if (from > 0)
            tail.remove(0, tail.indexOf('\n') + 1);
        std::optional<qint32> found;
        for (const LogLine &line : reader.Parse(tail)) {
            if (!line.isConnection() || line.start != start || line.seconds < atLeast)
                continue;
            // The date of a connection's line moves on at each midnight it runs past.
            const qint64 midnights = (startSeconds + line.seconds) / 86400;
            const qint64 daysAfter = date.daysTo(line.date);
            if (daysAfter >= 0 && daysAfter <= midnights)
                found = line.seconds;
        }
        if (found)
            return found;
    }
    return std::nullopt;
}

Outcome BlackBox::RetryUnwritten()
{
    while (!m_unwritten.isEmpty()) {
        if (Outcome appended = append(m_unwritten.first()); !appended)
            return appended;
        m_unwritten.removeFirst();
    }
    return Outcome::Ok();
}

void BlackBox::DropUnwrittenOfUser(const QString &user)
{
    m_unwritten.removeIf([&](const Unwritten &line) { return line.user == user; });
}

void BlackBox::DropUnwrittenOfIsp(const QString &isp)
{
    const QString fileName = IspFileStem(isp) + QStringLiteral(".log");
    m_unwritten.removeIf([&](const Unwritten &line) { return line.fileName == fileName; });
}

void BlackBox::RotateBlackBoxes(const QString &isp)
{
    if (const std::optional<QString> users = m_settings.GetUserList())
        m_names.Walk(NameLists::Cursor::Inner, *users,
                     [&](const QString &user) { rotate(user, isp); });
}

void BlackBox::rotate(const QString &user, const QString &isp)
{
    if (!isFolderSafe(user))
        return;
    const PrivateFolder folder = openUserFolder(user);
    if (!folder.isValid())
        return;
    const QString stem = IspFileStem(isp);
    const QString current = stem + QStringLiteral(".log");
    const QString previous = stem + QStringLiteral(".old");
    if (!folder.Exists(current)) {
        folder.Remove(previous);
    } else {
        const int in = folder.OpenFile(current, O_RDONLY);
        if (in < 0)
            return;
        QByteArray lines;
        const bool read = readAll(in, &lines);
        ::close(in);
        if (!read)
            return;
        // The previous log is replaced only by a complete copy, and the current one is emptied
        // only once that copy is on disk: a failure keeps both as they were.
        const int out = folder.OpenFile(RotationCopy, O_WRONLY | O_CREAT | O_TRUNC);
        if (out < 0)
            return;
        const bool copied = writeAll(out, lines) && ::fsync(out) == 0;
        const bool closed = ::close(out) == 0;
        if (!copied || !closed || !folder.Rename(RotationCopy, previous)) {
            folder.Remove(RotationCopy);
            return;
        }
    }
    const int emptied = folder.OpenFile(current, O_WRONLY | O_CREAT | O_TRUNC);
    if (emptied >= 0)
        ::close(emptied);
}
