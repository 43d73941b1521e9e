#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace Translations {

namespace {
const QString OwnFolder = QStringLiteral(":/i18n");
// English's plural forms, kept apart from the translations so that a search by locale never
// takes them for one.
const QString EnglishPlurals = QStringLiteral(":/i18n-plurals/quorvel_en.qm");

// Installs the translator that load fills, with the application as its parent; false when
// nothing loads.
template <typename Load> bool install(QCoreApplication *app, Load load)
{
    auto *translator = new QTranslator(app);
    if (load(*translator)) {
        QCoreApplication::installTranslator(translator);
        return true;
    }
    delete translator;
    return false;
}
} // namespace

QStringList Available()
{
    QStringList languages;
    const QStringList files =
        QDir(OwnFolder).entryList({QStringLiteral("quorvel_*.qm")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        languages << file.mid(8, file.size() - 8 - 3);
    return languages;
}

bool Install(const QLocale &locale)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    install(app, [&](QTranslator &t) {
        return t.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    });
    // Before the translation: the one installed last is asked first.
    install(app, [](QTranslator &t) { return t.load(EnglishPlurals); });
    return install(app, [&](QTranslator &t) {
        return t.load(locale, QStringLiteral("quorvel"), QStringLiteral("_"), OwnFolder);
    });
}

} // namespace Translations
