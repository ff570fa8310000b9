#pragma once

#include <QLocale>
#include <QTranslator>
#include <memory>

namespace irvalta::app {

// Qt's own texts (standard buttons, file dialogs, context menus of text
// fields) in the language of `locale`, from the translations installed with
// Qt; in Spanish when Qt has none for that language (a machine left in the
// "C" locale), since every text of the program itself is Spanish. Null when
// not even the Spanish ones are installed. Qt's Spanish is Spain's: its
// "fichero" reads "archivo" here, and the few file-dialog texts it leaves
// in English ("Folder") are given in Spanish.
std::unique_ptr<QTranslator> qtTranslator(const QLocale &locale);

} // namespace irvalta::app
