#include "settings/NameLists.h"

#include "base/IspName.h"
#include "settings/Settings.h"

#include <limits>
#include <optional>

namespace {

constexpr QChar kSeparator = QLatin1Char('\\');

// The names of a list: every backslash ends one, and a trailing fragment without its
// backslash counts as one more. The program never writes such a fragment, but a list edited
// by hand may end that way, and counting, walking and membership treat it alike.
template <typename Visit> void forEachName(QStringView list, Visit visit)
{
    qsizetype start = 0;
    while (start < list.size()) {
        const qsizetype end = list.indexOf(kSeparator, start);
        if (end < 0) {
            visit(list.mid(start));
            return;
        }
        if (!visit(list.mid(start, end - start)))
            return;
        start = end + 1;
    }
}

qint16 countNames(const std::optional<QString> &list)
{
    if (!list)
        return -1;
    qsizetype count = 0;
    forEachName(*list, [&count](QStringView) {
        ++count;
        return true;
    });
    // Counts are 16-bit; a list that long cannot come from the program's own writes.
    constexpr qsizetype largest = std::numeric_limits<qint16>::max();
    return static_cast<qint16>(count < largest ? count : largest);
}

} // namespace

QString NameLists::next(ListCursor &cursor, const QString &list)
{
    if (list != cursor.rememberedList) {
        cursor.rememberedList = list;
        cursor.rest = list;
    }
    if (list.isEmpty()) {
        cursor.rest.clear();
        return QString();
    }
    if (cursor.rest.isEmpty())
        return QString();
    const qsizetype end = cursor.rest.indexOf(kSeparator);
    if (end >= 0) {
        const QString name = cursor.rest.left(end);
        cursor.rest = cursor.rest.mid(end + 1);
        return name;
    }
    // A last name without its backslash is returned once, like a terminated one; handing it
    // back at every call would never let a walk that waits for "" end.
    const QString name = cursor.rest;
    cursor.rest.clear();
    return name;
}

void NameLists::Walk(Cursor cursor, const QString &list,
                     const std::function<void(const QString &)> &visit)
{
    ListCursor &c = cursor == Cursor::Inner ? m_inner : m_outer;
    next(c, QString());
    for (QString name = next(c, list); !name.isEmpty(); name = next(c, list))
        visit(name);
}

qint16 NameLists::CountUsers() const
{
    return countNames(m_settings.GetUserList());
}

qint16 NameLists::CountIsps() const
{
    return countNames(m_settings.GetIspList());
}

bool NameLists::IsNewIsp(const QString &isp, bool *ok) const
{
    const std::optional<QString> list = m_settings.GetIspList();
    if (ok)
        *ok = list.has_value();
    if (!list)
        return false;
    // The ISP list holds tokens, so the name is compared in the form it was stored in.
    return !ListContains(*list, IspToken(isp), true);
}

bool NameLists::ListContains(const QString &list, const QString &name, bool caseSensitive)
{
    const QString wanted = caseSensitive ? name : name.toCaseFolded();
    bool found = false;
    forEachName(list, [&](QStringView candidate) {
        found = caseSensitive ? candidate == wanted : candidate.toString().toCaseFolded() == wanted;
        return !found;
    });
    return found;
}

QString NameLists::Appended(const QString &list, const QString &name)
{
    // A trailing fragment is a name of its own (see forEachName); it gets its backslash first
    // so that the new name does not run into it.
    if (!list.isEmpty() && !list.endsWith(kSeparator))
        return list + kSeparator + name + kSeparator;
    return list + name + kSeparator;
}

QStringList NameLists::Names(const QString &list)
{
    QStringList names;
    forEachName(list, [&names](QStringView name) {
        // An empty name (two backslashes in a row) ends a cursor's walk: it is not a name.
        if (name.isEmpty())
            return false;
        names.append(name.toString());
        return true;
    });
    return names;
}
