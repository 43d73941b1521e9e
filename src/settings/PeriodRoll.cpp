#include "settings/PeriodRoll.h"

#include "settings/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The folded sections a roll covers, from the bound lists (?1 the users', ?2 the ISPs' tokens,
// both case-folded, as JSON arrays): every user on every ISP, or every ISP.
constexpr const char *PairSections = "WITH s(f) AS (SELECT 'users\\' || u.value || '\\' || "
                                     "i.value FROM json_each(?1) AS u, json_each(?2) AS i) ";
constexpr const char *IspSections = "WITH s(f) AS (SELECT 'isp\\' || i.value FROM json_each(?2) "
                                    "AS i) ";

// ?3 the current key, ?4 the last key (both folded), ?5 the last key as spelled.
constexpr const char *CurrentToLast =
    "INSERT INTO setting(section, key, value, section_fold, key_fold) "
    "SELECT c.section, ?5, c.value, c.section_fold, ?4 FROM s JOIN setting AS c "
    "ON c.section_fold = s.f AND c.key_fold = ?3 WHERE true "
    "ON CONFLICT(section_fold, key_fold) DO UPDATE SET "
    "section = excluded.section, key = excluded.key, value = excluded.value";
constexpr const char *LastOfAbsent =
    "DELETE FROM setting WHERE key_fold = ?4 AND section_fold IN (SELECT f FROM s) AND NOT "
    "EXISTS (SELECT 1 FROM setting AS c WHERE c.section_fold = setting.section_fold AND "
    "c.key_fold = ?3)";
constexpr const char *BackToDefault =
    "DELETE FROM setting WHERE key_fold = ?3 AND section_fold IN (SELECT f FROM s)";

struct Statements
{
    QByteArray currentToLast;
    QByteArray lastOfAbsent;
    QByteArray backToDefault;
};

const Statements &statements(bool pairs)
{
    static const auto make = [](const char *sections) {
        return Statements{QByteArray(sections) + CurrentToLast, QByteArray(sections) + LastOfAbsent,
                          QByteArray(sections) + BackToDefault};
    };
    static const Statements pair = make(PairSections);
    static const Statements isp = make(IspSections);
    return pairs ? pair : isp;
}

QString foldedJson(const QStringList &names)
{
    QJsonArray array;
    for (const QString &name : names)
        array.append(name.toCaseFolded());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString folded(const char *key)
{
    return QString::fromLatin1(key).toCaseFolded();
}

} // namespace

bool RollPeriod(SettingsStore &store, const PeriodKeys &period, const QStringList &users,
                const QStringList &ispTokens)
{
    const QString userList = foldedJson(users);
    const QString ispList = foldedJson(ispTokens);
    bool rolled = true;
    const auto roll = [&](bool pairs, const char *current, const char *last) {
        const Statements &sql = statements(pairs);
        const QStringList texts{userList, ispList, folded(current), folded(last),
                                QLatin1String(last)};
        rolled = store.RunWithTexts(sql.currentToLast.constData(), texts) &&
                 store.RunWithTexts(sql.lastOfAbsent.constData(), texts) &&
                 store.RunWithTexts(sql.backToDefault.constData(), texts) && rolled;
    };
    for (const PeriodKeys::PairCounter *counter : {&period.time, &period.count})
        roll(true, counter->current.key, counter->last.key);
    roll(false, period.total.current.key, period.total.last.key);
    // The flag of the period's limit goes back to its default, 0, with the period.
    rolled = store.RunWithTexts(statements(true).backToDefault.constData(),
                                {userList, ispList, folded(period.elapsed.key)}) &&
             rolled;
    return rolled;
}
