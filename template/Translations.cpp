/*
 * Installs translators on the application object when the locale is neither C nor English. The
 * program's own comes from the compiled-in resources, and the core's phrases are worded through
 * it. Qt's own for the same locale follows only once the program's own has loaded.
 */
#include "template/Translations.h"

#include "base/Wording.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallTranslations() {
    const QLocale locale;
    if (locale.language() == QLocale::C || locale.language() == QLocale::English) return false;
    // Parented to the application object, which then owns it; a load that fails deletes it here
    // instead.
    auto *own = new QTranslator(QCoreApplication::instance());
    // Compiled in from translations/ (see template/CMakeLists.txt).
    if (!own->load(locale, QStringLiteral("settings"), QStringLiteral("_"),
                   QStringLiteral(":/i18n"))) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    // The core's sentences too, from the same file (scripts/translations collects them).
    InstallPhraseTranslation([](const Phrase &phrase) {
        return QCoreApplication::translate(phrase.context, phrase.english).toStdString();
    });
    // Missing Qt translations are no failure: the result already says the program's texts are
    // translated.
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return true;
}
