#include "Removal.h"

#include "Accounts.h"
#include "BlackBox.h"
#include "Engine.h"
#include "IspName.h"
#include "NameLists.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folders inside a user's folder are not expected (the program writes none); one deeper than
// this is not removed.
constexpr int MaxDepth = 32;

const QString Marker = QStringLiteral("patch.dat");

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString failure(const QString &what, const QString &path, int error)
{
    return QCoreApplication::translate(
               "Removal", "%1 %2: %3. Check that the folder belongs to you and can be written, "
                          "then try again.")
        .arg(what, path, errorText(error));
}

// The list's names: every backslash ends one, a trailing fragment is one more, and empty items
// (which no write of the program makes) are dropped rather than ending the list early.
QStringList namesOf(const QString &list)
{
    return list.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString listText(const QStringList &names)
{
    QString text;
    for (const QString &name : names)
        text = NameLists::Appended(text, name);
    return text;
}

// Opens the Black box folder itself without following a link in its place. ENOENT leaves an
// invalid descriptor and no problem: there is nothing inside to remove.
Fd openRoot(const QString &root, QString *problem)
{
    Fd fd(::open(QFile::encodeName(root).constData(),
                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid() && errno != ENOENT)
        *problem =
            failure(QCoreApplication::translate("Removal", "Could not open the Black box folder"),
                    root, errno);
    return fd;
}

// Removes everything inside the folder open as dir, never following a link: links and files
// are unlinked where they are, folders are emptied through descriptors opened with O_NOFOLLOW,
// and a folder on another file system (a mount) is left alone and reported.
bool emptyFolder(int dir, dev_t device, const QString &path, int depth, QString *problem)
{
    if (depth > MaxDepth) {
        *problem = QCoreApplication::translate(
                       "Removal", "The folder %1 is nested too deeply to be removed. Remove it "
                                  "by hand, then try again.")
                       .arg(path);
        return false;
    }
    std::vector<QByteArray> names;
    {
        const int listing = ::dup(dir);
        DIR *stream = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!stream) {
            const int error = errno;
            if (listing >= 0)
                ::close(listing);
            *problem = failure(QCoreApplication::translate("Removal", "Could not read the folder"),
                               path, error);
            return false;
        }
        ::rewinddir(stream);
        errno = 0;
        while (const dirent *entry = ::readdir(stream)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
            errno = 0;
        }
        const int error = errno;
        ::closedir(stream);
        if (error != 0) {
            *problem = failure(QCoreApplication::translate("Removal", "Could not read the folder"),
                               path, error);
            return false;
        }
    }
    for (const QByteArray &name : names) {
        const QString entryPath = path + QLatin1Char('/') + QFile::decodeName(name);
        struct stat st
        {
        };
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            *problem = failure(QCoreApplication::translate("Removal", "Could not examine"),
                               entryPath, errno);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            if (st.st_dev != device) {
                *problem = QCoreApplication::translate(
                               "Removal", "%1 is another file system mounted inside the user's "
                                          "folder; Quorvel does not remove it. Unmount it, then "
                                          "try again.")
                               .arg(entryPath);
                return false;
            }
            Fd sub(
                ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.valid()) {
                *problem =
                    failure(QCoreApplication::translate("Removal", "Could not open the folder"),
                            entryPath, errno);
                return false;
            }
            if (!emptyFolder(sub.get(), device, entryPath, depth + 1, problem))
                return false;
            if (::unlinkat(dir, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
                *problem =
                    failure(QCoreApplication::translate("Removal", "Could not remove the folder"),
                            entryPath, errno);
                return false;
            }
        } else if (::unlinkat(dir, name.constData(), 0) != 0 && errno != ENOENT) {
            *problem = failure(QCoreApplication::translate("Removal", "Could not delete"),
                               entryPath, errno);
            return false;
        }
    }
    return true;
}

// The marker that says a deletion is under way, for whoever finds the folder half emptied.
bool createMarker(int dir, const QString &path, QString *problem)
{
    const QByteArray name = QFile::encodeName(Marker);
    // A link of that name is removed rather than written through.
    if (::unlinkat(dir, name.constData(), 0) != 0 && errno != ENOENT && errno != EISDIR) {
        *problem = failure(QCoreApplication::translate("Removal", "Could not replace"),
                           path + QLatin1Char('/') + Marker, errno);
        return false;
    }
    Fd marker(::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0600));
    if (!marker.valid()) {
        *problem = failure(QCoreApplication::translate("Removal", "Could not create"),
                           path + QLatin1Char('/') + Marker, errno);
        return false;
    }
    return true;
}

// Removes <root>/<user> with everything in it. A folder that is not there is no failure; a
// link or a file in its place is removed itself, never what it points to.
bool removeUserFolder(const BlackBox &blackBox, const QString &user, QString *problem)
{
    const QString path = blackBox.userFolder(user);
    // A name that cannot be a folder name never had a folder.
    if (path.isEmpty())
        return true;
    const Fd root = openRoot(blackBox.folder(), problem);
    if (!root.valid())
        return problem->isEmpty();
    const QByteArray name = QFile::encodeName(user);
    struct stat st
    {
    };
    if (::fstatat(root.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        *problem =
            failure(QCoreApplication::translate("Removal", "Could not examine"), path, errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (::unlinkat(root.get(), name.constData(), 0) != 0 && errno != ENOENT) {
            *problem =
                failure(QCoreApplication::translate("Removal", "Could not delete"), path, errno);
            return false;
        }
        return true;
    }
    {
        Fd dir(::openat(root.get(), name.constData(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!dir.valid()) {
            *problem = failure(QCoreApplication::translate("Removal", "Could not open the folder"),
                               path, errno);
            return false;
        }
        struct stat opened
        {
        };
        if (::fstat(dir.get(), &opened) != 0) {
            *problem =
                failure(QCoreApplication::translate("Removal", "Could not examine"), path, errno);
            return false;
        }
        if (!createMarker(dir.get(), path, problem) ||
            !emptyFolder(dir.get(), opened.st_dev, path, 0, problem))
            return false;
    }
    if (::unlinkat(root.get(), name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
        *problem = failure(QCoreApplication::translate("Removal", "Could not remove the folder"),
                           path, errno);
        return false;
    }
    return true;
}

// Deletes the user's two logs for the ISP. A missing folder or log is passed over; a link in
// the folder's place is not followed.
bool removeLogs(const BlackBox &blackBox, const QString &user, const QString &isp, QString *problem)
{
    const QString path = blackBox.userFolder(user);
    if (path.isEmpty())
        return true;
    const Fd root = openRoot(blackBox.folder(), problem);
    if (!root.valid())
        return problem->isEmpty();
    Fd dir(::openat(root.get(), QFile::encodeName(user).constData(),
                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) {
        // Not there, or not a folder of its own (a link, a file): no logs of ours inside.
        if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR)
            return true;
        *problem = failure(QCoreApplication::translate("Removal", "Could not open the folder"),
                           path, errno);
        return false;
    }
    // The names the Black box writer gives the two logs, whatever its escaping of the ISP's name.
    for (const QString &log :
         {blackBox.currentLogPath(user, isp), blackBox.previousLogPath(user, isp)}) {
        const QString file = QFileInfo(log).fileName();
        // A log outside the user's own folder would not be one of this folder's entries.
        if (file.isEmpty() || QFileInfo(log).path() != path)
            continue;
        if (::unlinkat(dir.get(), QFile::encodeName(file).constData(), 0) != 0 && errno != ENOENT) {
            *problem =
                failure(QCoreApplication::translate("Removal", "Could not delete"), log, errno);
            return false;
        }
    }
    return true;
}

// A section that is deleted exists first: DeleteSection of an absent section fails, and a user
// who never had a password stored must not make the deletion fail.
bool deleteSectionWith(Settings &settings, const QString &section, const QString &key)
{
    return settings.store().PutValue(section, key, QString()) &&
           settings.store().DeleteSection(section);
}

QString storeProblem(Settings &settings)
{
    return QCoreApplication::translate(
               "Removal", "The settings database did not accept the change (%1). Nothing was "
                          "removed from it; try again.")
        .arg(settings.store().lastError());
}

} // namespace

QStringList SortedNames(QStringList names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int caseless = QString::compare(a, b, Qt::CaseInsensitive);
        return caseless != 0 ? caseless < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
}

std::optional<QStringList> ListedUsers(const Settings &settings)
{
    const std::optional<QString> list = settings.GetUserList();
    if (!list)
        return std::nullopt;
    return SortedNames(namesOf(*list));
}

std::optional<QStringList> ListedIsps(const Settings &settings)
{
    const std::optional<QString> list = settings.GetIspList();
    if (!list)
        return std::nullopt;
    QStringList names;
    for (const QString &token : namesOf(*list))
        names << IspNameFromToken(token);
    return SortedNames(names);
}

RemovalOutcome DeleteUser(Engine &engine, const QString &user)
{
    using Result = RemovalOutcome::Result;
    if (user == SupervisorName)
        return {Result::Refused, QString()};
    Settings &settings = engine.settings();
    const std::optional<QString> list = settings.GetUserList();
    if (!list)
        return {Result::Failed, QCoreApplication::translate(
                                    "Removal", "The user list cannot be read from the settings "
                                               "database. Nothing was removed.")};
    QStringList names = namesOf(*list);
    if (!names.contains(user))
        return {Result::NotListed, QString()};
    const EngineState &state = engine.state();
    // The tick writes the counters of the user it times every second: they would come back.
    if (state.TimingActive && state.CurrentUser == user)
        return {Result::Failed, QCoreApplication::translate(
                                    "Removal", "%1 is connected and being timed right now. "
                                               "Delete the user once the connection has ended.")
                                    .arg(user)};

    QString problem;
    if (!removeUserFolder(engine.blackBox(), user, &problem))
        return {Result::Failed,
                problem + QCoreApplication::translate("Removal", " The user is still listed.")};

    names.removeAll(user);
    SettingsStore::Transaction transaction(settings.store());
    const bool stored =
        settings.SetUserList(listText(SortedNames(names))) &&
        deleteSectionWith(settings, SettingsBase::userSection(user), QStringLiteral("Password"));
    if (!stored || !transaction.commit()) {
        // Still listed: give the account its (now empty) folder back, so its lines are kept.
        engine.blackBox().CreateUserFolder(user);
        return {Result::Failed, storeProblem(settings)};
    }
    // A user created later under the same name starts from nothing.
    engine.blackBox().DropUnwrittenOfUser(user);
    return {Result::Removed, QString()};
}

RemovalOutcome RemoveIsp(Engine &engine, const QString &isp)
{
    using Result = RemovalOutcome::Result;
    Settings &settings = engine.settings();
    const std::optional<QString> list = settings.GetIspList();
    const std::optional<QString> users = settings.GetUserList();
    if (!list || !users)
        return {Result::Failed, QCoreApplication::translate(
                                    "Removal", "The user or ISP list cannot be read from the "
                                               "settings database. Nothing was removed.")};
    const QString token = IspToken(isp);
    QStringList isps = namesOf(*list);
    if (!isps.contains(token))
        return {Result::NotListed, QString()};
    const EngineState &state = engine.state();
    if (state.TimingActive && state.CurrentIsp == isp)
        return {Result::Failed, QCoreApplication::translate(
                                    "Removal", "A connection through %1 is being timed right now. "
                                               "Remove the ISP once the connection has ended.")
                                    .arg(isp)};

    const QStringList userNames = namesOf(*users);
    QString problem;
    for (const QString &user : userNames) {
        QString problemHere;
        if (!removeLogs(engine.blackBox(), user, isp, &problemHere) && problem.isEmpty())
            problem = problemHere;
    }
    if (!problem.isEmpty())
        return {Result::Failed,
                problem + QCoreApplication::translate("Removal", " The ISP is still listed.")};

    isps.removeAll(token);
    SettingsStore::Transaction transaction(settings.store());
    bool stored = settings.SetIspList(listText(isps));
    // The sections that exist go; one that was never written is passed over.
    for (const QString &user : userNames)
        stored = deleteSectionWith(settings, SettingsBase::pairSection(user, isp),
                                   QStringLiteral("DayTime")) &&
                 stored;
    stored =
        deleteSectionWith(settings, SettingsBase::ispSection(isp), QStringLiteral("ResetDate")) &&
        stored;
    if (!stored || !transaction.commit())
        return {Result::Failed, storeProblem(settings)};
    engine.blackBox().DropUnwrittenOfIsp(isp);
    return {Result::Removed, QString()};
}
