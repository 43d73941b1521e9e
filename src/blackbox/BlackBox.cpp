#include "BlackBox.h"

#include "DataFolder.h"
#include "DurationFormat.h"
#include "IspName.h"
#include "NameLists.h"
#include "Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The long time form without its time zone: the Black box shows a time of day with seconds.
QString timeFormatWithoutZone(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out.append(c);
    }
    return out.trimmed();
}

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

constexpr QFileDevice::Permissions PrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

BlackBox::BlackBox(Settings &settings, NameLists &names, QString folder, QLocale locale)
    : m_settings(settings), m_names(names), m_folder(std::move(folder)),
      m_locale(std::move(locale)), m_timeFormat(timeFormatWithoutZone(m_locale))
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
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + IspFileStem(isp) + QStringLiteral(".log");
}

QString BlackBox::previousLogPath(const QString &user, const QString &isp) const
{
    const QString folder = userFolder(user);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + IspFileStem(isp) + QStringLiteral(".old");
}

bool BlackBox::CreateUserFolder(const QString &user) const
{
    const QString folder = userFolder(user);
    return !folder.isEmpty() && MakePrivateFolder(m_folder) && MakePrivateFolder(folder);
}

QString BlackBox::DateText(QDate date) const
{
    return m_locale.toString(date, QLocale::ShortFormat);
}

QString BlackBox::TimeText(QTime time) const
{
    return m_locale.toString(time, m_timeFormat);
}

QString BlackBox::Line(QDate date, QTime start, QTime end, qint32 seconds,
                       const QString &mark) const
{
    return QStringLiteral("- ") + DateText(date) + QStringLiteral("   ") + TimeText(start) +
           QStringLiteral("   ") + TimeText(end) + QStringLiteral("  ") + DurationPhrase(seconds) +
           QLatin1Char(' ') + mark;
}

void BlackBox::WriteBlackBoxLine(const QString &user, const QString &isp, QDate date, QTime start,
                                 QTime end, qint32 seconds, const QString &mark)
{
    const std::optional<qint32> enabled = m_settings.GetBlackbox();
    if (enabled && *enabled == 0)
        return;
    const QString path = currentLogPath(user, isp);
    // The folder belongs to the account; without it the line is lost rather than a folder made.
    if (path.isEmpty() || !QFileInfo(userFolder(user)).isDir())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, PrivateFile))
        return;
    file.write((Line(date, start, end, seconds, mark) + QStringLiteral("\r\n")).toUtf8());
    file.close();
}

void BlackBox::RotateBlackBoxes(const QString &isp)
{
    if (const std::optional<QString> users = m_settings.GetUserList())
        m_names.Walk(NameLists::Cursor::Inner, *users,
                     [&](const QString &user) { rotate(user, isp); });
}

void BlackBox::rotate(const QString &user, const QString &isp)
{
    const QString folder = userFolder(user);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QString current = currentLogPath(user, isp);
    const QString previous = previousLogPath(user, isp);
    QFile currentFile(current);
    if (!currentFile.exists()) {
        QFile::remove(previous);
    } else {
        if (!currentFile.open(QIODevice::ReadOnly))
            return;
        const QByteArray lines = currentFile.readAll();
        currentFile.close();
        // The previous log is replaced only by a complete copy, and the current one is emptied
        // only once that copy is on disk: a failure keeps both as they were.
        QSaveFile copy(previous);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(lines) != lines.size() || !copy.commit())
            return;
    }
    QFile emptied(current);
    if (emptied.open(QIODevice::WriteOnly | QIODevice::Truncate, PrivateFile))
        emptied.close();
}
