#include "app/QtTranslations.h"

#include <QLibraryInfo>

namespace irvalta::app {

std::unique_ptr<QTranslator> qtTranslator(const QLocale &locale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)
        || translator->load(QStringLiteral("qtbase_es"), folder))
        return translator;
    return nullptr;
}

} // namespace irvalta::app
