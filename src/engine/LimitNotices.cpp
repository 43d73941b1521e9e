/*
 * Works out, from successive counter readings, the one moment at which a near limit deserves a
 * notice, and builds the wording for it. Observe is the only part with memory: m_seen holds the
 * last reading for a user, ISP and limit, and the next call is judged against it, so readings have
 * to arrive in the order they were taken. The text functions are static and touch no state; the
 * caller picks Text for a time limit and VolumeText for a volume limit, and passes the amount left
 * itself.
 */
#include "engine/LimitNotices.h"

#include "base/ByteFormat.h"
#include "base/IspName.h"

#include <QCoreApplication>

bool LimitNotices::Observe(const QString &user, const QString &isp, EngineWindows::Warning which,
                           qint64 counter, qint64 limit, qint64 ahead)
{
    // Leaves before m_seen is touched: a notice already given stays remembered while notices are
    // off.
    if (ahead <= 0)
        return false;
    // User names hold no control characters and tokens none at all: the key is unambiguous.
    const QString key = QString::number(static_cast<int>(which)) + QLatin1Char('\n') + user +
                        QLatin1Char('\n') + IspToken(isp);
    // Forgetting the entry means a limit set later starts with its notice still to come.
    if (limit < 0) {
        m_seen.remove(key);
        return false;
    }
    const auto found = m_seen.constFind(key);
    Seen seen;
    // The old entry counts only while the counter has not dropped and the limit is the same. After
    // a reading of 3500, a reading of 0 fails this test and starts from a fresh Seen.
    if (found != m_seen.cend() && counter >= found->counter && limit == found->limit)
        seen = *found;
    seen.counter = counter;
    seen.limit = limit;

    const qint64 left = limit - counter;
    bool due = false;
    // With a limit of 3600 and ahead 300, a counter of 3299 leaves 301 and keeps the notice armed;
    // 3300 leaves 300 and makes it due; 3301 finds it already noticed. At 0 or less left nothing
    // is due, so a counter that jumps from above the lead time past the limit gets no notice.
    if (left > ahead) {
        seen.noticed = false;
    } else if (left > 0 && !seen.noticed) {
        seen.noticed = true;
        due = true;
    }
    // Stored even when nothing is due, since the next call needs this counter to see a drop.
    m_seen.insert(key, seen);
    return due;
}

// Names at most two neighbouring units and drops the rest: 3725 seconds give 1 hour and 2 minutes
// without the 5 seconds, 7205 give 2 hours alone, and 0 gives 0 seconds.
QString LimitNotices::LeftPhrase(qint32 seconds)
{
    const qint32 hours = seconds / 3600;
    const qint32 minutes = seconds % 3600 / 60;
    const qint32 rest = seconds % 60;
    // The count picks the language's plural form, English's too (from its catalogue of plural
    // forms; the source texts are the plural, right for every count but one without it).
    const QString h = QCoreApplication::translate("LimitNotices", "%n hours", nullptr, hours);
    const QString m = QCoreApplication::translate("LimitNotices", "%n minutes", nullptr, minutes);
    const QString s = QCoreApplication::translate("LimitNotices", "%n seconds", nullptr, rest);
    // The joining is translated as a whole, so a language can choose its own word and order.
    const QString both = QCoreApplication::translate("LimitNotices", "%1 and %2");
    if (hours > 0)
        return minutes > 0 ? both.arg(h, m) : h;
    if (minutes > 0)
        return rest > 0 ? both.arg(m, s) : m;
    return s;
}

QString LimitNotices::Text(EngineWindows::Warning which, qint32 left)
{
    const char *text = nullptr;
    switch (which) {
    case EngineWindows::Warning::Session:
        // QT_TRANSLATE_NOOP only marks the literal for extraction; the lookup happens in the
        // translate call at the end, which must use the same context name.
        text = QT_TRANSLATE_NOOP("LimitNotices",
                                 "%1 left before the session limit. The connection will be hung "
                                 "up when it is reached.");
        break;
    case EngineWindows::Warning::Day:
        text = QT_TRANSLATE_NOOP("LimitNotices",
                                 "%1 left before today's limit. The connection will be hung up "
                                 "when it is reached.");
        break;
    case EngineWindows::Warning::Month:
        text = QT_TRANSLATE_NOOP("LimitNotices",
                                 "%1 left before this billing period's limit. The connection "
                                 "will be hung up when it is reached.");
        break;
    case EngineWindows::Warning::DayVolume:
    case EngineWindows::Warning::MonthVolume:
        // Their notices say how much is used (VolumeText).
        return QString();
    }
    return QCoreApplication::translate("LimitNotices", text).arg(LeftPhrase(left));
}

// Any value other than DayVolume gets the billing period's wording, so only the two volume
// warnings belong here.
QString LimitNotices::VolumeText(EngineWindows::Warning which, qint32 percent, qint64 left)
{
    const char *text =
        which == EngineWindows::Warning::DayVolume
            ? QT_TRANSLATE_NOOP("LimitNotices",
                                "%1 % of today's data volume limit is used, %2 left. The "
                                "connection will be hung up when it is reached.")
            : QT_TRANSLATE_NOOP("LimitNotices",
                                "%1 % of this billing period's data volume limit is used, %2 "
                                "left. The connection will be hung up when it is reached.");
    return QCoreApplication::translate("LimitNotices", text)
        .arg(QString::number(percent), FormatBytes(left));
}

QString LimitNotices::ReachedText(EngineWindows::Warning which)
{
    const char *text = nullptr;
    // Without a default label, a compiler that checks enum switches can point out a Warning added
    // later.
    switch (which) {
    case EngineWindows::Warning::Session:
        text = QT_TRANSLATE_NOOP("LimitNotices",
                                 "The session limit is reached: Quorvel hangs up the connection.");
        break;
    case EngineWindows::Warning::Day:
        text = QT_TRANSLATE_NOOP("LimitNotices",
                                 "Today's limit is reached: Quorvel hangs up the connection. "
                                 "You can connect again tomorrow.");
        break;
    case EngineWindows::Warning::Month:
        text = QT_TRANSLATE_NOOP("LimitNotices",
                                 "This billing period's limit is reached: Quorvel hangs up the "
                                 "connection. You can connect again in the next billing period.");
        break;
    case EngineWindows::Warning::DayVolume:
        text = QT_TRANSLATE_NOOP("LimitNotices",
                                 "Today's data volume limit is reached: Quorvel hangs up the "
                                 "connection. You can connect again tomorrow.");
        break;
    case EngineWindows::Warning::MonthVolume:
        text = QT_TRANSLATE_NOOP("LimitNotices",
                                 "This billing period's data volume limit is reached: Quorvel "
                                 "hangs up the connection. You can connect again in the next "
                                 "billing period.");
        break;
    }
    return QCoreApplication::translate("LimitNotices", text);
}
