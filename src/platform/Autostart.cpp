/*
 * Reads and writes the desktop entry that makes the desktop start the program at login. No state
 * is cached: each query looks at the files again, the user's own entry first and then the first
 * one found in the system folders. Switching on writes the user's entry, while switching off
 * either removes it or, where an active system entry would take over, writes one that hides it.
 */
#include "platform/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// Relative to a configuration folder. The user's entry overrides a system one because both have
// this same name.
const QString EntryName = QStringLiteral("autostart/quorvel.desktop");

// Whether an entry file says it is switched off (Hidden, or GNOME's own switch).
bool entrySwitchedOff(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Keys count only in the main group; a further group, such as one for an action, can
            // hold keys that say nothing about the entry as a whole.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Both sides of the equals sign are trimmed, so "Hidden = true" matches too. One switch
        // that says off is enough, whatever the other one says.
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true")) ||
            (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false")))
            return true;
    }
    return false;
}

bool writeFile(const QString &path, const QString &text)
{
    // The autostart folder may not exist yet in a new home.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The text goes to a temporary file that takes the entry's place only in commit(), so a
    // failure leaves the old entry whole. A failed write() is remembered and makes commit() return
    // false, which is why its own result is not looked at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace

QString Autostart::DefaultConfigHome()
{
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is to be ignored, as XDG base directories must be absolute.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return QDir::homePath() + QStringLiteral("/.config");
    return home;
}

QStringList Autostart::DefaultConfigDirs()
{
    QStringList dirs;
    // An unset variable splits into a single empty string, which is not an absolute path, so the
    // list stays empty and the default below applies. The order is kept because systemEntry()
    // takes the first match.
    for (const QString &dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'))) {
        if (QDir::isAbsolutePath(dir))
            dirs << dir;
    }
    if (dirs.isEmpty())
        dirs << QStringLiteral("/etc/xdg");
    return dirs;
}

Autostart::Autostart(QString configHome, QStringList configDirs)
    : m_configHome(std::move(configHome)), m_configDirs(std::move(configDirs))
{
}

QString Autostart::userEntryPath() const
{
    return m_configHome + QLatin1Char('/') + EntryName;
}

QString Autostart::systemEntry() const
{
    for (const QString &dir : m_configDirs) {
        const QString path = dir + QLatin1Char('/') + EntryName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

bool Autostart::isEnabled() const
{
    // The person's own entry, when there is one, stands for every entry of that name.
    const QString own = userEntryPath();
    if (QFileInfo(own).isFile())
        return !entrySwitchedOff(own);
    const QString system = systemEntry();
    return !system.isEmpty() && !entrySwitchedOff(system);
}

Outcome Autostart::setEnabled(bool on, const QString &program) const
{
    if (change(on, program))
        return Outcome::Ok();
    return Outcome::Failed(
        (on ? QCoreApplication::translate("Autostart", "Couldn't write the file %1, which starts "
                                                       "Quorvel when you log in.")
            : QCoreApplication::translate("Autostart", "Couldn't remove the file %1, which "
                                                       "starts Quorvel when you log in."))
            .arg(QDir::toNativeSeparators(userEntryPath())) +
        QCoreApplication::translate("Autostart", "\n\nCheck that the folder is yours and "
                                                 "writable, then try again."));
}

bool Autostart::change(bool on, const QString &program) const
{
    const QString own = userEntryPath();
    if (on)
        return writeFile(own, EntryText(program));
    const QString system = systemEntry();
    // Removing the user's entry would not be enough here, as the system one would then start the
    // program. The Hidden line lands in the main group because EntryText() has no other, and it
    // outweighs the X-GNOME-Autostart-enabled=true above it.
    if (!system.isEmpty() && !entrySwitchedOff(system))
        return writeFile(own, EntryText(program) + QStringLiteral("Hidden=true\n"));
    // exists() follows links, so a link whose target is gone looks absent to it; the second test
    // catches that link so that it is removed as well. With nothing there, the entry is already
    // off.
    if (!QFileInfo::exists(own) && !QFileInfo(own).isSymLink())
        return true;
    return QFile::remove(own);
}

QString Autostart::ExecValue(const QString &program)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Quoting has to come first, so that the doubling of backslashes further down also covers
    // those it adds. For example, /opt/a$b c becomes "/opt/a\$b c" with its quotes and then
    // "/opt/a\\$b c", while /opt/50% needs no quotes and becomes /opt/50%%.
    QString value = program;
    const bool quote =
        std::any_of(program.cbegin(), program.cend(), [](QChar c) { return reserved.contains(c); });
    if (quote) {
        QString inner;
        for (const QChar c : program) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                inner += QLatin1Char('\\');
            inner += c;
        }
        value = QLatin1Char('"') + inner + QLatin1Char('"');
    }
    // The escapes of a string value come on top: a backslash is written twice.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    // A percent sign would start a field code.
    value.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return value;
}

QString Autostart::EntryText(const QString &program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quorvel\n"
                          "GenericName=Connection time keeper\n"
                          "Comment=Times dial-up, mobile and other metered connections, per user "
                          "and provider\n"
                          "Exec=%1\n"
                          "Icon=quorvel\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(ExecValue(program));
}
