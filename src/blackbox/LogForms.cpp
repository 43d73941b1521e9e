#include "blackbox/LogForms.h"

#include <QList>
#include <QStringList>

namespace {

// Locales whose forms are tried after the reader's own, in this order. Between forms that read
// every line of a file alike (M/d/yy and d/M/yy when no day passes 12) the order decides last.
const char *const CommonLocales[] = {
    "en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "it_IT", "nl_NL", "pt_BR", "ru_RU", "pl_PL",
    "sv_SE", "fi_FI", "da_DK", "cs_CZ", "hu_HU", "ja_JP", "zh_CN", "ko_KR", "en_CA", "C",
};

} // namespace

LogForms::LogForms(const QLocale &preferred, QDate reference)
    : m_referenceYear(reference.isValid() ? reference.year() : QDate::currentDate().year())
{
    QList<QLocale> locales{preferred, QLocale::system()};
    for (const char *name : CommonLocales)
        locales.append(QLocale(QString::fromLatin1(name)));
    QStringList dateFormats;
    QStringList timeFormats;
    for (const QLocale &locale : locales) {
        const QString date = LineFormat::DateFormat(locale);
        // Forms that name months are the locale's own: the same format string in another
        // locale is another form.
        const QString dateKey =
            date.contains(QLatin1String("MMM")) ? locale.name() + QLatin1Char('|') + date : date;
        if (!dateFormats.contains(dateKey)) {
            dateFormats.append(dateKey);
            m_dateForms.emplace_back(date, locale);
        }
        const QString time = LineFormat::TimeFormat(locale);
        const QString timeKey =
            locale.amText() + QLatin1Char('|') + locale.pmText() + QLatin1Char('|') + time;
        if (!timeFormats.contains(timeKey)) {
            timeFormats.append(timeKey);
            m_timeForms.emplace_back(time, locale);
        }
    }
}

LogForms::Reading LogForms::Read(const Choice &choice, const LineFormat::Fields &fields,
                                 bool wantStart, DateMemo *memo) const
{
    Reading r;
    const auto read = [&](QStringView text) { return dateUnder(choice, text); };
    r.date = memo ? (*memo)(fields.date, read) : read(fields.date);
    const LocaleForm *form = choice.anyTimeForm ? nullptr : &m_timeForms[choice.timeForm];
    r.end = form ? form->time(fields.end) : anyTime(fields.end);
    if (wantStart)
        r.start = form ? form->time(fields.start) : anyTime(fields.start);
    return r;
}

std::optional<QDate> LogForms::anyDate(QStringView text) const
{
    for (const LocaleForm &form : m_dateForms) {
        if (const std::optional<QDate> d = form.date(text, m_referenceYear))
            return d;
    }
    return std::nullopt;
}

std::optional<QTime> LogForms::anyTime(QStringView text) const
{
    for (const LocaleForm &form : m_timeForms) {
        if (const std::optional<QTime> t = form.time(text))
            return t;
    }
    return std::nullopt;
}
