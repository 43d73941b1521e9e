#include "blackbox/BlackBoxReader.h"

#include "base/DurationFormat.h"
#include "blackbox/BlackBox.h"
#include "blackbox/LineFormat.h"
#include "settings/PeriodKeys.h"
#include "settings/Settings.h"

#include <QFile>

#include <optional>

namespace {

const QString Indent = QString(16, QLatin1Char(' '));

LogLines readOpened(QFile &file)
{
    LogLines result;
    const bool tooLong = file.size() > LogText::MaxBytes;
    QByteArray bytes = tooLong ? file.read(LogText::MaxBytes) : file.readAll();
    result.complete = file.error() == QFileDevice::NoError && !tooLong;
    if (!result.complete) {
        // A read that broke off: a last line without its line end may be cut short, so only
        // whole lines count as read.
        const qsizetype lastEnd = bytes.lastIndexOf('\n');
        bytes.truncate(lastEnd + 1);
    }
    result.lines = LogText(std::move(bytes));
    return result;
}

} // namespace

LogLines BlackBoxReader::ReadLines(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readOpened(file);
}

BlackBoxContents BlackBoxReader::LoadBlackBox(const QString &user, const QString &isp) const
{
    const PeriodKeys::PairCounter &time = PeriodOf(CountedPeriod::BillingPeriod).time;
    struct TabSource
    {
        LogText BlackBoxContents::*items;
        bool previous;
        PeriodKeys::PairGetter total;
    };
    const TabSource Tabs[] = {
        {&BlackBoxContents::current, false, time.current.get},
        {&BlackBoxContents::previous, true, time.last.get},
    };

    BlackBoxContents contents;
    for (const TabSource &tab : Tabs) {
        LogText &items = contents.*tab.items;
        // Opened without following a link, as every file inside the data folder is.
        // A log that is missing or breaks off shows what was read: the period's total is a
        // counter of its own and is shown all the same, and one tab never hides the other.
        QFile file;
        LogLines log =
            m_blackBox.OpenLog(file, user, isp, tab.previous) ? readOpened(file) : LogLines{};
        items = std::move(log.lines);
        const std::optional<qint32> total = (m_settings.*tab.total)(user, isp);
        if (!total)
            continue;
        items.append(SpacerItem);
        items.append(TotalPrefix + FormatHms(*total));
    }
    return contents;
}

QStringList BlackBoxReader::PrintedLines(BlackBoxTab tab, QDate today, const QString &user,
                                         const QString &isp, const QStringList &items) const
{
    const QString date = m_blackBox.DateText(today);
    QStringList lines;
    lines.reserve(items.size() + 13);
    lines << Indent + QStringLiteral("Quorvel 3.0") << QString();
    if (tab == BlackBoxTab::CurrentMonth) {
        lines << Indent + QStringLiteral("Current month Black box printed on ") + date;
    } else {
        lines << Indent + QStringLiteral("Last month Black box printed on ") + date << QString()
              << QString();
    }
    lines << Indent + QStringLiteral("An * means that Quorvel has been")
          << Indent + QStringLiteral("stopped during this connection.") << QString() << QString();
    lines << QStringLiteral("User: ") + user + QStringLiteral("  ISP: ") + isp << QString()
          << QString();
    lines << QStringLiteral("   Date       Start        End        Length");
    lines << items;
    return lines;
}
