#include "app/QtTranslations.h"

#include <QLibraryInfo>

namespace irvalta::app {

namespace {

// Qt's Spanish is Spain's; an office in Argentina says "archivo".
// Both words are masculine, so what goes with them stays right.
const std::pair<QLatin1String, QLatin1String> kArgentineWords[] = {
    {QLatin1String("Ficheros"), QLatin1String("Archivos")},
    {QLatin1String("ficheros"), QLatin1String("archivos")},
    {QLatin1String("Fichero"), QLatin1String("Archivo")},
    {QLatin1String("fichero"), QLatin1String("archivo")},
};

// Texts of the file dialog that Qt's Spanish leaves in English.
const std::pair<QLatin1String, QLatin1String> kUntranslated[] = {
    {QLatin1String("Folder"), QLatin1String("Carpeta")},
    {QLatin1String("File Folder"), QLatin1String("Carpeta")},
};

// Qt's Spanish texts with Argentine words; another language as Qt has it.
class QtTexts : public QTranslator {
public:
    QtTexts(std::unique_ptr<QTranslator> qt, bool spanish) : m_qt(std::move(qt)), m_spanish(spanish) {}

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        QString text = m_qt->translate(context, sourceText, disambiguation, n);
        if (!m_spanish)
            return text;
        if (text.isEmpty()) {
            for (const auto &[english, spanish] : kUntranslated) {
                if (english == QLatin1String(sourceText))
                    return spanish;
            }
            return text;
        }
        for (const auto &[spain, argentina] : kArgentineWords)
            text.replace(spain, argentina);
        return text;
    }
    bool isEmpty() const override { return m_qt->isEmpty(); }

private:
    std::unique_ptr<QTranslator> m_qt;
    bool m_spanish;
};

} // namespace

std::unique_ptr<QTranslator> qtTranslator(const QLocale &locale)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        return std::make_unique<QtTexts>(std::move(translator), locale.language() == QLocale::Spanish);
    if (translator->load(QStringLiteral("qtbase_es"), folder))
        return std::make_unique<QtTexts>(std::move(translator), true);
    return nullptr;
}

} // namespace irvalta::app
