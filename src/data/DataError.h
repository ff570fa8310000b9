#pragma once

#include "util/Error.h"

#include <QString>

namespace irvalta::data {

// How failures of the table layer travel: an exception carrying a message
// that can be shown as it is ("La tabla Saldos.db no tiene el campo \"SALDO_X\"").
// Start-up failures are caught by the data module and turned into its
// start-up message; any later one ends the run that caused it, and the run's
// caller shows message().
class DataError : public Error {
public:
    using Error::Error;
};

// A filter text that does not parse, or names what the table lacks.
// position() is the 0-based index into text() where the fault was found.
class FilterError : public DataError {
public:
    FilterError(const QString &reason, QString text, int position)
        : DataError(QStringLiteral("Filtro inválido en la posición %1: %2 en \"%3\"").arg(position).arg(reason, text)),
          m_reason(reason), m_text(std::move(text)), m_position(position)
    {}
    const QString &reason() const { return m_reason; }
    const QString &text() const { return m_text; }
    int position() const { return m_position; }

private:
    QString m_reason;
    QString m_text;
    int m_position;
};

} // namespace irvalta::data
