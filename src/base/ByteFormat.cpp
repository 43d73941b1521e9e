#include "base/ByteFormat.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>
#include <limits>

namespace {

struct Unit
{
    quint64 size;
    const char *text;
};

// Largest first.
constexpr std::array<Unit, 4> Units = {{
    {1000ULL * 1000 * 1000 * 1000, QT_TRANSLATE_NOOP("ByteFormat", "%1 TB")},
    {1000ULL * 1000 * 1000, QT_TRANSLATE_NOOP("ByteFormat", "%1 GB")},
    {1000ULL * 1000, QT_TRANSLATE_NOOP("ByteFormat", "%1 MB")},
    {1000ULL, QT_TRANSLATE_NOOP("ByteFormat", "%1 kB")},
}};

QString formatMagnitude(quint64 bytes)
{
    if (bytes == 1)
        return QCoreApplication::translate("ByteFormat", "1 byte");
    if (bytes < 1000)
        return QCoreApplication::translate("ByteFormat", "%1 bytes").arg(bytes);
    // The unit whose figure lies in [1, 1000) once rounded to three significant digits: 999 999
    // bytes are "1.00 MB", not "1000 kB".
    size_t index = Units.size() - 1;
    while (index > 0 && bytes >= Units[index - 1].size)
        --index;
    double figure = double(bytes) / double(Units[index].size);
    int decimals = figure < 10 ? 2 : figure < 100 ? 1 : 0;
    const auto rounded = [&] {
        const double scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
        return double(qRound64(figure * scale)) / scale;
    };
    double shown = rounded();
    if (shown >= 1000 && index > 0) {
        --index;
        figure = double(bytes) / double(Units[index].size);
        decimals = 2;
        shown = rounded();
    } else if (shown >= 100 && decimals > 0) {
        decimals = 0;
        shown = rounded();
    } else if (shown >= 10 && decimals > 1) {
        decimals = 1;
        shown = rounded();
    }
    return QCoreApplication::translate("ByteFormat", Units[index].text)
        .arg(QLocale().toString(shown, 'f', decimals));
}

} // namespace

QString FormatBytes(qint64 bytes)
{
    if (bytes < 0)
        return QLocale().negativeSign() + formatMagnitude(0 - quint64(bytes));
    return formatMagnitude(quint64(bytes));
}

std::optional<qint64> VolumeOf(std::optional<qint64> received, std::optional<qint64> sent)
{
    if (!received || !sent)
        return std::nullopt;
    qint64 sum = 0;
    if (__builtin_add_overflow(*received, *sent, &sum))
        return *received > 0 ? std::numeric_limits<qint64>::max()
                             : std::numeric_limits<qint64>::min();
    return sum;
}
