#include "accounts/Removal.h"

#include "accounts/Accounts.h"
#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "engine/Engine.h"
#include "platform/ErrnoText.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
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
    Fd &operator=(Fd &&other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

QString failure(const QString &what, const QString &path, int error)
{
    return QCoreApplication::translate(
               "Removal", "%1 %2: %3. Check that the folder belongs to you and can be written, "
                          "then try again.")
        .arg(what, path, ErrnoText(error));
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

// The mount a name inside dir lies on (name empty: dir itself). A bind mount of a folder of the
// same file system has the same device number as its parent, so only the mount ID tells it.
std::optional<quint64> mountIdOf(int dir, const QByteArray &name, int *error)
{
    struct statx stx
    {
    };
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (name.isEmpty() ? AT_EMPTY_PATH : 0);
    if (::statx(dir, name.constData(), flags, STATX_TYPE | STATX_MNT_ID, &stx) != 0) {
        *error = errno;
        return std::nullopt;
    }
    if (!(stx.stx_mask & STATX_MNT_ID)) {
        *error = ENOTSUP;
        return std::nullopt;
    }
    return stx.stx_mnt_id;
}

QString mountedInside(const QString &path)
{
    return QCoreApplication::translate("Removal",
                                       "%1 is a mount point inside the user's folder (another "
                                       "file system or a bind mount of another folder); Quorvel "
                                       "does not remove what lies on it. Unmount it, then try "
                                       "again.")
        .arg(path);
}

// One walk of a folder's tree through descriptors, never following a link, refusing a mount
// inside and a tree deeper than MaxDepth. The first walk only looks, so that a refusal comes
// before anything is deleted; the second removes every entry but the top folder's keep (the
// deletion marker), counting what it removed.
struct FolderWalk
{
    bool remove = false;
    QByteArray keep;
    quint64 mountId = 0;
    qsizetype removed = 0;
    QString problem;

    bool walk(int dir, const QString &path, int depth)
    {
        if (depth > MaxDepth) {
            problem = QCoreApplication::translate(
                          "Removal", "The folder %1 is nested too deeply to be removed. Remove it "
                                     "by hand, then try again.")
                          .arg(path);
            return false;
        }
        std::vector<QByteArray> names;
        if (!list(dir, path, &names))
            return false;
        for (const QByteArray &name : names) {
            if (depth == 0 && !keep.isEmpty() && name == keep)
                continue;
            const QString entryPath = path + QLatin1Char('/') + QFile::decodeName(name);
            struct stat st
            {
            };
            if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT)
                    continue;
                problem = failure(QCoreApplication::translate("Removal", "Could not examine"),
                                  entryPath, errno);
                return false;
            }
            int error = 0;
            const std::optional<quint64> mount = mountIdOf(dir, name, &error);
            if (!mount) {
                if (error == ENOENT)
                    continue;
                problem = failure(QCoreApplication::translate("Removal", "Could not examine"),
                                  entryPath, error);
                return false;
            }
            if (*mount != mountId) {
                problem = mountedInside(entryPath);
                return false;
            }
            if (S_ISDIR(st.st_mode)) {
                Fd sub(::openat(dir, name.constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (!sub.valid()) {
                    problem =
                        failure(QCoreApplication::translate("Removal", "Could not open the folder"),
                                entryPath, errno);
                    return false;
                }
                if (!walk(sub.get(), entryPath, depth + 1))
                    return false;
                if (remove) {
                    if (::unlinkat(dir, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
                        problem = failure(
                            QCoreApplication::translate("Removal", "Could not remove the folder"),
                            entryPath, errno);
                        return false;
                    }
                    ++removed;
                }
            } else if (remove) {
                if (::unlinkat(dir, name.constData(), 0) != 0 && errno != ENOENT) {
                    problem = failure(QCoreApplication::translate("Removal", "Could not delete"),
                                      entryPath, errno);
                    return false;
                }
                ++removed;
            }
        }
        return true;
    }

    bool list(int dir, const QString &path, std::vector<QByteArray> *names)
    {
        const int listing = ::dup(dir);
        DIR *stream = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!stream) {
            const int error = errno;
            if (listing >= 0)
                ::close(listing);
            problem = failure(QCoreApplication::translate("Removal", "Could not read the folder"),
                              path, error);
            return false;
        }
        ::rewinddir(stream);
        errno = 0;
        while (const dirent *entry = ::readdir(stream)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names->push_back(name);
            errno = 0;
        }
        const int error = errno;
        ::closedir(stream);
        if (error != 0) {
            problem = failure(QCoreApplication::translate("Removal", "Could not read the folder"),
                              path, error);
            return false;
        }
        return true;
    }
};

// The marker that says a deletion is under way, for whoever finds the folder half emptied.
Outcome createMarker(int dir, const QString &path)
{
    const QByteArray name = QFile::encodeName(Marker);
    // A link of that name is removed rather than written through.
    if (::unlinkat(dir, name.constData(), 0) != 0 && errno != ENOENT && errno != EISDIR)
        return Outcome::Failed(failure(QCoreApplication::translate("Removal", "Could not replace"),
                                       path + QLatin1Char('/') + Marker, errno));
    Fd marker(::openat(dir, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0600));
    if (!marker.valid())
        return Outcome::Failed(failure(QCoreApplication::translate("Removal", "Could not create"),
                                       path + QLatin1Char('/') + Marker, errno));
    return Outcome::Ok();
}

bool hasMarker(int dir)
{
    struct stat st
    {
    };
    return ::fstatat(dir, QFile::encodeName(Marker).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

// A user's folder, opened for its deletion in two steps: emptied (all but the marker, which
// says the deletion is under way until the folder is gone), then, once the settings no longer
// hold the user, removed with its marker.
class UserFolderDeletion
{
public:
    UserFolderDeletion(const BlackBox &blackBox, const QString &user)
        : m_path(blackBox.userFolder(user)), m_name(QFile::encodeName(user))
    {
        // A name that cannot be a folder name never had a folder.
        if (m_path.isEmpty())
            return;
        m_root = openRoot(blackBox.folder(), &m_problem);
    }

    QString path() const { return m_path; }
    QString problem() const { return m_problem; }
    qsizetype removed() const { return m_removed; }

    // Everything inside the folder but the marker: refused, with nothing deleted, when a mount
    // lies inside or the folder is itself one. A missing folder is no failure; a link or a file
    // in its place is removed itself, never what it points to.
    bool empty()
    {
        if (!m_root.valid())
            return m_problem.isEmpty();
        struct stat st
        {
        };
        if (::fstatat(m_root.get(), m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return true;
            return fail(QCoreApplication::translate("Removal", "Could not examine"), errno);
        }
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(m_root.get(), m_name.constData(), 0) != 0 && errno != ENOENT)
                return fail(QCoreApplication::translate("Removal", "Could not delete"), errno);
            ++m_removed;
            return true;
        }
        m_dir = Fd(::openat(m_root.get(), m_name.constData(),
                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!m_dir.valid())
            return fail(QCoreApplication::translate("Removal", "Could not open the folder"), errno);
        int error = 0;
        const std::optional<quint64> outer = mountIdOf(m_root.get(), QByteArray(), &error);
        const std::optional<quint64> mine =
            outer ? mountIdOf(m_dir.get(), QByteArray(), &error) : std::nullopt;
        if (!mine)
            return fail(QCoreApplication::translate("Removal", "Could not examine"), error);
        if (*mine != *outer) {
            m_problem = mountedInside(m_path);
            return false;
        }
        FolderWalk look;
        look.mountId = *mine;
        look.keep = QFile::encodeName(Marker);
        if (!look.walk(m_dir.get(), m_path, 0)) {
            m_problem = look.problem;
            return false;
        }
        if (const Outcome marked = createMarker(m_dir.get(), m_path); !marked) {
            m_problem = marked.problem();
            return false;
        }
        FolderWalk removal = look;
        removal.remove = true;
        const bool emptied = removal.walk(m_dir.get(), m_path, 0);
        m_removed += removal.removed;
        if (!emptied) {
            m_problem = removal.problem;
            // The deletion stops here and the user stays: no marker may finish it later.
            ::unlinkat(m_dir.get(), QFile::encodeName(Marker).constData(), 0);
        }
        return emptied;
    }

    // After a failure of the settings: the user stays, so no marker may finish the deletion.
    void abandon()
    {
        if (m_dir.valid())
            ::unlinkat(m_dir.get(), QFile::encodeName(Marker).constData(), 0);
    }

    // The emptied folder goes, its marker last but for the folder itself.
    bool removeFolder()
    {
        if (!m_dir.valid())
            return true;
        if (::unlinkat(m_dir.get(), QFile::encodeName(Marker).constData(), 0) != 0 &&
            errno != ENOENT)
            return fail(QCoreApplication::translate("Removal", "Could not delete"), errno);
        if (::unlinkat(m_root.get(), m_name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            return fail(QCoreApplication::translate("Removal", "Could not remove the folder"),
                        errno);
        return true;
    }

private:
    bool fail(const QString &what, int error)
    {
        m_problem = failure(what, m_path, error);
        return false;
    }

    QString m_path;
    QByteArray m_name;
    Fd m_root;
    Fd m_dir;
    QString m_problem;
    qsizetype m_removed = 0;
};

// Deletes the user's two logs for the ISP. A missing folder or log is passed over; a link in
// the folder's place is not followed.
Outcome removeLogs(const BlackBox &blackBox, const QString &user, const QString &isp,
                   qsizetype *removed)
{
    const QString path = blackBox.userFolder(user);
    if (path.isEmpty())
        return Outcome::Ok();
    QString problem;
    const Fd root = openRoot(blackBox.folder(), &problem);
    if (!root.valid())
        return problem.isEmpty() ? Outcome::Ok() : Outcome::Failed(problem);
    Fd dir(::openat(root.get(), QFile::encodeName(user).constData(),
                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) {
        // Not there, or not a folder of its own (a link, a file): no logs of ours inside.
        if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR)
            return Outcome::Ok();
        return Outcome::Failed(failure(
            QCoreApplication::translate("Removal", "Could not open the folder"), path, errno));
    }
    // The names the Black box writer gives the two logs, whatever its escaping of the ISP's name.
    for (const QString &log :
         {blackBox.currentLogPath(user, isp), blackBox.previousLogPath(user, isp)}) {
        const QString file = QFileInfo(log).fileName();
        // A log outside the user's own folder would not be one of this folder's entries.
        if (file.isEmpty() || QFileInfo(log).path() != path)
            continue;
        if (::unlinkat(dir.get(), QFile::encodeName(file).constData(), 0) != 0) {
            if (errno == ENOENT)
                continue;
            return Outcome::Failed(
                failure(QCoreApplication::translate("Removal", "Could not delete"), log, errno));
        }
        ++*removed;
    }
    return Outcome::Ok();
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

// What a deletion that stopped had already removed, for the end of its message.
QString userStillListed(qsizetype removed)
{
    if (removed == 0)
        return QCoreApplication::translate("Removal",
                                           " Nothing was removed; the user is still listed.");
    return QCoreApplication::translate("Removal",
                                       " Before that, %1 files and folders of the user's Black "
                                       "box were removed; the user is still listed, with the "
                                       "password and counters.")
        .arg(removed);
}

QString ispStillListed(qsizetype removed)
{
    if (removed == 0)
        return QCoreApplication::translate("Removal",
                                           " Nothing was removed; the ISP is still listed.");
    return QCoreApplication::translate("Removal",
                                       " Before that, %1 Black box logs of the ISP were removed; "
                                       "the ISP is still listed, with its counters.")
        .arg(removed);
}

QString storeProblemAfter(Settings &settings, qsizetype removed, bool user)
{
    if (removed == 0)
        return storeProblem(settings);
    return (user ? QCoreApplication::translate(
                       "Removal", "The user's Black box (%1 files and folders) was removed, but "
                                  "the settings database did not accept the change (%2): the "
                                  "user is still listed, with the password and counters. Try "
                                  "again.")
                 : QCoreApplication::translate(
                       "Removal", "%1 Black box logs of the ISP were removed, but the settings "
                                  "database did not accept the change (%2): the ISP is still "
                                  "listed, with its counters. Try again."))
        .arg(removed)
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

Result<Removal> DeleteUser(Engine &engine, const QString &user)
{
    using What = Removal::What;
    if (user == SupervisorName)
        return Removal{What::Refused, QString()};
    Settings &settings = engine.settings();
    const std::optional<QString> list = settings.GetUserList();
    if (!list)
        return Result<Removal>::Failed(
            QCoreApplication::translate("Removal", "The user list cannot be read from the settings "
                                                   "database. Nothing was removed."));
    QStringList names = namesOf(*list);
    if (!names.contains(user))
        return Removal{What::NotListed, QString()};
    const EngineState &state = engine.state();
    // The tick writes the counters of the user it times every second: they would come back.
    if (state.TimingActive && state.CurrentUser == user)
        return Result<Removal>::Failed(
            QCoreApplication::translate("Removal", "%1 is connected and being timed right now. "
                                                   "Delete the user once the connection has ended.")
                .arg(user));

    UserFolderDeletion folder(engine.blackBox(), user);
    if (!folder.empty())
        return Result<Removal>::Failed(folder.problem() + userStillListed(folder.removed()));

    names.removeAll(user);
    SettingsStore::Transaction transaction(settings.store());
    const bool stored =
        settings.SetUserList(listText(SortedNames(names))) &&
        deleteSectionWith(settings, SettingsBase::userSection(user), QStringLiteral("Password"));
    if (!stored || !transaction.commit()) {
        // Still listed: the account keeps its (now empty) folder, so its lines are kept, and no
        // marker is left to finish the deletion later.
        folder.abandon();
        static_cast<void>(engine.blackBox().CreateUserFolder(user));
        return Result<Removal>::Failed(storeProblemAfter(settings, folder.removed(), true));
    }
    // A user created later under the same name starts from nothing.
    engine.blackBox().DropUnwrittenOfUser(user);
    if (!folder.removeFolder())
        return Removal{What::Removed,
                       folder.problem() + QCoreApplication::translate(
                                              "Removal", " The user was deleted; Quorvel "
                                                         "removes the empty folder at its next "
                                                         "start.")};
    return Removal{What::Removed, QString()};
}

Outcome DiscardDeletionLeftover(const BlackBox &blackBox, const QString &user)
{
    if (blackBox.userFolder(user).isEmpty())
        return Outcome::Ok();
    QString ignored;
    const Fd root = openRoot(blackBox.folder(), &ignored);
    if (!root.valid())
        return Outcome::Ok();
    const Fd dir(::openat(root.get(), QFile::encodeName(user).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid() || !hasMarker(dir.get()))
        return Outcome::Ok();
    UserFolderDeletion folder(blackBox, user);
    if (folder.empty() && folder.removeFolder())
        return Outcome::Ok();
    return Outcome::Failed(folder.problem());
}

QStringList FinishInterruptedDeletions(Engine &engine)
{
    QStringList problems;
    const std::optional<QString> list = engine.settings().GetUserList();
    // Without the list nothing can tell a deletion's leftover from an account.
    if (!list)
        return problems;
    const BlackBox &blackBox = engine.blackBox();
    QString problem;
    const Fd root = openRoot(blackBox.folder(), &problem);
    if (root.valid()) {
        FolderWalk reader;
        std::vector<QByteArray> entries;
        if (!reader.list(root.get(), blackBox.folder(), &entries))
            problems << reader.problem;
        for (const QByteArray &entry : entries) {
            const Fd dir(::openat(root.get(), entry.constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!dir.valid() || !hasMarker(dir.get()))
                continue;
            const QString user = QFile::decodeName(entry);
            if (user == SupervisorName) {
                // The Supervisor is never deleted: the marker is no deletion of ours.
                ::unlinkat(dir.get(), QFile::encodeName(Marker).constData(), 0);
            } else if (NameLists::ListContains(*list, user, true)) {
                if (const Result<Removal> deleted = DeleteUser(engine, user); !deleted)
                    problems << deleted.problem();
            } else if (const Outcome discarded = DiscardDeletionLeftover(blackBox, user);
                       !discarded) {
                problems << discarded.problem();
            }
        }
    } else if (!problem.isEmpty()) {
        problems << problem;
    }
    // A listed user whose folder went (a deletion stopped after it, by an older version, or by
    // hand) gets an empty one back: every later line of theirs has a log to go to.
    if (const std::optional<QString> users = engine.settings().GetUserList()) {
        for (const QString &user : NameLists::Names(*users)) {
            const QString folder = blackBox.userFolder(user);
            if (folder.isEmpty() || QFileInfo::exists(folder) || QFileInfo(folder).isSymLink())
                continue;
            if (const Outcome made = blackBox.CreateUserFolder(user); !made)
                problems << made.problem();
        }
    }
    return problems;
}

Result<Removal> RemoveIsp(Engine &engine, const QString &isp)
{
    using What = Removal::What;
    Settings &settings = engine.settings();
    const std::optional<QString> list = settings.GetIspList();
    const std::optional<QString> users = settings.GetUserList();
    if (!list || !users)
        return Result<Removal>::Failed(
            QCoreApplication::translate("Removal", "The user or ISP list cannot be read from the "
                                                   "settings database. Nothing was removed."));
    const QString token = IspToken(isp);
    QStringList isps = namesOf(*list);
    if (!isps.contains(token))
        return Removal{What::NotListed, QString()};
    const EngineState &state = engine.state();
    if (state.TimingActive && state.CurrentIsp == isp)
        return Result<Removal>::Failed(
            QCoreApplication::translate("Removal",
                                        "A connection through %1 is being timed right now. "
                                        "Remove the ISP once the connection has ended.")
                .arg(isp));

    const QStringList userNames = namesOf(*users);
    QString problem;
    qsizetype removed = 0;
    for (const QString &user : userNames) {
        if (const Outcome logs = removeLogs(engine.blackBox(), user, isp, &removed);
            !logs && problem.isEmpty())
            problem = logs.problem();
    }
    if (!problem.isEmpty())
        return Result<Removal>::Failed(problem + ispStillListed(removed));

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
        return Result<Removal>::Failed(storeProblemAfter(settings, removed, false));
    engine.blackBox().DropUnwrittenOfIsp(isp);
    return Removal{What::Removed, QString()};
}
