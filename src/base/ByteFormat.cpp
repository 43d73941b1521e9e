/*
 * Splits formatting into numbers and words: ShowBytes reduces a count to a unit, its decimals and
 * a scaled whole figure, and FormatBytes puts these into the language's text. VolumeOf stands
 * apart, adding two counts and saturating instead of overflowing.
 */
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

ShownBytes showMagnitude(quint64 bytes)
{
    ShownBytes shown;
    if (bytes < 1000) {
        shown.scaled = bytes;
        return shown;
    }
    // The unit whose figure lies in [1, 1000) once rounded to three significant digits: 999 999
    // bytes are "1.00 MB", not "1000 kB".
    size_t index = Units.size() - 1;
    while (index > 0 && bytes >= Units[index - 1].size)
        --index;
    double figure = double(bytes) / double(Units[index].size);
    int decimals = figure < 10 ? 2 : figure < 100 ? 1 : 0;
    // Captures by reference, so each call uses the decimals as corrected by then.
    const auto scale = [&] { return decimals == 2 ? 100 : decimals == 1 ? 10 : 1; };
    const auto rounded = [&] { return double(qRound64(figure * scale())) / scale(); };
    double shownFigure = rounded();
    // 999 999 bytes give 999.999 kB, which rounds to 1000; as 0.999999 MB with two decimals the
    // figure is stored as 100. TB has no larger unit, so its figure may pass 999.
    if (shownFigure >= 1000 && index > 0) {
        --index;
        figure = double(bytes) / double(Units[index].size);
        decimals = 2;
    } else if (shownFigure >= 100 && decimals > 0) {
        // Rounding gained a digit: 99.96 kB becomes 100.0, so the decimal is dropped to keep three
        // digits.
        decimals = 0;
    } else if (shownFigure >= 10 && decimals > 1) {
        decimals = 1;
    }
    // Counts from the small end, kB 0 to TB 3, the reverse of the table's order.
    shown.unit = int(Units.size() - 1 - index);
    shown.decimals = decimals;
    shown.scaled = quint64(qRound64(figure * scale()));
    return shown;
}

} // namespace

ShownBytes ShowBytes(qint64 bytes)
{
    // Negated as unsigned, since the lowest qint64 has no positive counterpart in its own type.
    ShownBytes shown = showMagnitude(bytes < 0 ? 0 - quint64(bytes) : quint64(bytes));
    shown.negative = bytes < 0;
    return shown;
}

QString FormatBytes(const ShownBytes &shown)
{
    QString text;
    if (shown.unit < 0) {
        text = shown.scaled == 1
                   ? QCoreApplication::translate("ByteFormat", "1 byte")
                   : QCoreApplication::translate("ByteFormat", "%1 bytes").arg(shown.scaled);
    } else {
        const double scale = shown.decimals == 2 ? 100 : shown.decimals == 1 ? 10 : 1;
        const Unit &unit = Units[Units.size() - 1 - size_t(shown.unit)];
        text = QCoreApplication::translate("ByteFormat", unit.text)
                   .arg(QLocale().toString(double(shown.scaled) / scale, 'f', shown.decimals));
    }
    return shown.negative ? QLocale().negativeSign() + text : text;
}

QString FormatBytes(qint64 bytes)
{
    return FormatBytes(ShowBytes(bytes));
}

std::optional<qint64> VolumeOf(std::optional<qint64> received, std::optional<qint64> sent)
{
    if (!received || !sent)
        return std::nullopt;
    qint64 sum = 0;
    // Only two counts of the same sign can overflow, so the sign of one tells which limit was
    // passed.
    if (__builtin_add_overflow(*received, *sent, &sum))
        return *received > 0 ? std::numeric_limits<qint64>::max()
                             : std::numeric_limits<qint64>::min();
    return sum;
}
