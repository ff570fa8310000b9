#pragma once

#include <QString>

namespace irvalta::data {
class TDM1;
}

namespace irvalta::pages {

// The period of the current settlement (CtaEdificio.DB) in PERIODOS.DB, as
// the statement pages and the balance sheet find it.
struct SettlementPeriod {
    QString building;    // EDIFICIO of the settlement, as text
    QString description; // DESCRIPCIO of the settlement
    QString period;      // PERIODO of the period found; empty when none was

    bool found() const { return !period.isEmpty(); }
    // "(EDIFICIO = b) and (PERIODO = p" followed by `accountRange` (which
    // closes the parenthesis: ")" when the page takes every account); without
    // a period "(EDIFICIO = b) and (PERIODO = -1)", which selects nothing.
    QString selection(const QString &accountRange = QStringLiteral(")")) const;
};

// Filters PERIODOS.DB to the building's rows whose DESCRIPCION is the
// settlement's name (its DESCRIPCIO) and takes the last one's PERIODO; without
// a row, tries again with the name in upper case. The name reaches the filter
// quoted, so no text in it can change the filter. The filter
// stays on PERIODOS.DB until the page clears it (clearPeriodSelection).
SettlementPeriod LookupSettlementPeriod(data::TDM1 &dm);
void clearPeriodSelection(data::TDM1 &dm);

// Lower case with a capital first letter, by the ASCII rule (util's
// upperCaseAscii): "SALDO INICIAL" -> "Saldo inicial".
QString capitalizedAscii(const QString &text);

} // namespace irvalta::pages
