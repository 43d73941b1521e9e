#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Settings;

// The two backslash-terminated name lists (users, ISPs) and the two shared walk cursors.
//
// A walk: call the cursor once with "" to restart it, then with the list text again and again
// until it returns "". The cursors are shared by every caller for the whole run.
class NameLists
{
public:
    explicit NameLists(Settings &settings) : m_settings(settings) {}

    QString NextName(const QString &list) { return next(m_inner, list); }
    QString NextOuterName(const QString &list) { return next(m_outer, list); }

    enum class Cursor { Inner, Outer };
    // One whole walk on a cursor (Inner: NextName, Outer: NextOuterName): restarts it, then
    // visits every name until the walk ends.
    void Walk(Cursor cursor, const QString &list,
              const std::function<void(const QString &)> &visit);

    // Names in the user list / ISP list; -1 when the list cannot be read.
    qint16 CountUsers() const;
    qint16 CountIsps() const;
    // True when the exact name is not one of the ISP list's names. A list that cannot be read
    // answers nullopt-like false via ok.
    bool IsNewIsp(const QString &isp, bool *ok = nullptr) const;

    // Whole-name test on a list text; caseSensitive false compares with Unicode case folding.
    static bool ListContains(const QString &list, const QString &name, bool caseSensitive);
    // Appends name and its backslash.
    static QString Appended(const QString &list, const QString &name);
    // Every name of a list text in list order, without touching the shared cursors: for readers
    // (the Black box viewer, the statistics) that may run while a walk of the tick is open.
    static QStringList Names(const QString &list);

private:
    struct ListCursor
    {
        QString rememberedList;
        QString rest;
    };
    static QString next(ListCursor &cursor, const QString &list);

    Settings &m_settings;
    ListCursor m_inner;
    ListCursor m_outer;
};
