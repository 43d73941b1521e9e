#include "settings/PeriodRoll.h"

#include "settings/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>

namespace {

// The bound texts, all case-folded and as JSON arrays: ?1 the users, ?2 the ISPs' tokens, ?3 the
// keys a statement works on, ?4 the period's counters as [current, last, last as spelled].
//
// The rows of the listed pairs holding one of the keys ?3. A user's pairs are the sections
// inside "users\<user>", one range of the primary key: each listed user's range is read once,
// and a row is the pair's when the rest of its section is one of the listed tokens (a token
// holds no backslash, so a section further inside matches none). So the roll reads the rows the
// pairs hold, not every pair that could exist.
#define QUORVEL_PAIR_ROWS                                                                          \
    "SELECT s.section_fold, s.key_fold FROM json_each(?1) AS u JOIN setting AS s "                 \
    "ON s.section_fold >= 'users\\' || u.value || '\\' "                                           \
    "AND s.section_fold < 'users\\' || u.value || ']' "                                            \
    "WHERE s.key_fold IN (SELECT value FROM json_each(?3)) "                                       \
    "AND substr(s.section_fold, length(u.value) + 8) IN (SELECT value FROM json_each(?2))"
#define QUORVEL_ISP_SECTIONS "SELECT 'isp\\' || value FROM json_each(?2)"

// The last values and the flags go first; then each current value that is there becomes its
// last one (the row renamed, its section's spelling kept), which also takes it away. A current
// value that is absent leaves its last one absent.
constexpr const char *DropPairLasts =
    "DELETE FROM setting WHERE (section_fold, key_fold) IN (" QUORVEL_PAIR_ROWS ")";
constexpr const char *PairCurrentsToLasts =
    "UPDATE setting SET key = m.value ->> 2, key_fold = m.value ->> 1 FROM json_each(?4) AS m "
    "WHERE setting.key_fold = m.value ->> 0 AND (setting.section_fold, setting.key_fold) IN "
    "(" QUORVEL_PAIR_ROWS ")";
constexpr const char *DropIspLasts =
    "DELETE FROM setting WHERE section_fold IN (" QUORVEL_ISP_SECTIONS ") "
    "AND key_fold IN (SELECT value FROM json_each(?3))";
constexpr const char *IspCurrentsToLasts =
    "UPDATE setting SET key = m.value ->> 2, key_fold = m.value ->> 1 FROM json_each(?4) AS m "
    "WHERE setting.key_fold = m.value ->> 0 AND setting.section_fold IN "
    "(" QUORVEL_ISP_SECTIONS ") AND setting.key_fold IN (SELECT value FROM json_each(?3))";

#undef QUORVEL_PAIR_ROWS
#undef QUORVEL_ISP_SECTIONS

// A roll of an upgraded store rewrites most of its pages: a page cache that holds them keeps
// SQLite from spilling the transaction's pages to the log while the statements run. Pages are
// taken only as they are touched; the store's usual cache (SQLite's default) comes back after.
constexpr const char *WideCache = "PRAGMA cache_size = -131072";
constexpr const char *UsualCache = "PRAGMA cache_size = -2000";

QString json(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString foldedJson(const QStringList &names)
{
    QJsonArray array;
    for (const QString &name : names)
        array.append(name.toCaseFolded());
    return json(array);
}

QString folded(const char *key)
{
    return QString::fromLatin1(key).toCaseFolded();
}

// The bound key texts of one kind of section: the last keys and flags to drop, the current
// keys, and the map from each current key to its last one.
template <typename Counters, typename Flags>
QStringList keyTexts(const Counters &counters, const Flags &flags)
{
    QJsonArray drop;
    QJsonArray currents;
    QJsonArray map;
    for (const PeriodKeys::RolledCounter &counter : counters) {
        drop.append(folded(counter.last));
        currents.append(folded(counter.current));
        map.append(
            QJsonArray{folded(counter.current), folded(counter.last), QLatin1String(counter.last)});
    }
    for (const char *flag : flags)
        drop.append(folded(flag));
    return {json(drop), json(currents), json(map)};
}

} // namespace

QString PeriodKeysJson()
{
    QJsonArray keys;
    const auto addCounters = [&](const auto &counters) {
        for (const PeriodKeys::RolledCounter &counter : counters) {
            keys.append(folded(counter.current));
            keys.append(folded(counter.last));
        }
    };
    for (const PeriodKeys &period : Periods) {
        addCounters(period.pairCounters());
        addCounters(period.ispCounters());
        for (const char *flag : period.pairFlags())
            keys.append(folded(flag));
    }
    return json(keys);
}

bool RollPeriod(SettingsStore &store, const PeriodKeys &period, const QStringList &users,
                const QStringList &ispTokens)
{
    const QString userList = foldedJson(users);
    const QString ispList = foldedJson(ispTokens);
    const QStringList pairKeys = keyTexts(period.pairCounters(), period.pairFlags());
    const QStringList ispKeys = keyTexts(period.ispCounters(), std::array<const char *, 0>{});

    // Each step runs only after the one before it worked: a last value dropped whose current
    // one then failed to move would be lost. The caller's transaction then rolls back.
    const auto run = [&](const char *sql, const QStringList &keys, int which) {
        return store.RunWithTexts(sql, {userList, ispList, keys.at(which), keys.at(2)});
    };
    store.RunWithTexts(WideCache, {});
    const bool rolled = run(DropPairLasts, pairKeys, 0) && run(PairCurrentsToLasts, pairKeys, 1) &&
                        run(DropIspLasts, ispKeys, 0) && run(IspCurrentsToLasts, ispKeys, 1);
    store.RunWithTexts(UsualCache, {});
    return rolled;
}
