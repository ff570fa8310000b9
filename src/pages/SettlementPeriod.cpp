/*
 * Finds the PERIODOS row of the settlement that CtaEdificio currently points at, and turns it into
 * filter text. LookupSettlementPeriod reads the building and name from that table.
 * periodWithDescription then filters Periodos by building and name, first as given and then
 * upper-cased, and keeps the PERIODO of the last matching row. selection() builds filter text from
 * the result.
 */
#include "pages/SettlementPeriod.h"

#include "data/DataModule.h"
#include "data/Filter.h"
#include "util/Utilidades.h"

namespace irvalta::pages {
namespace {

QString periodWithDescription(data::Table &periods, const QString &building, const QString &description)
{
    periods.setFilter(QStringLiteral("(EDIFICIO = ") + building + QStringLiteral(") and (DESCRIPCION = ")
                      + data::quoteFilterText(description) + QLatin1Char(')'));
    periods.setFiltered(true);
    // When several periods of the building share the name, the last row of the filtered set wins.
    periods.last();
    return periods.isEmpty() ? QString() : periods.asText(QStringLiteral("PERIODO"));
}

} // namespace

QString SettlementPeriod::selection(const QString &accountRange) const
{
    const QString start = QStringLiteral("(EDIFICIO = ") + building + QStringLiteral(") and ");
    if (!found())
        return start + QStringLiteral("(PERIODO = -1)");
    return start + QStringLiteral("(PERIODO = ") + period + accountRange;
}

SettlementPeriod LookupSettlementPeriod(data::TDM1 &dm)
{
    SettlementPeriod p;
    const data::Table &settlement = dm.CtaEdificio;
    if (settlement.isOpen() && !settlement.isEmpty()) {
        p.building = settlement.asText(QStringLiteral("EDIFICIO"));
        p.description = settlement.asText(QStringLiteral("DESCRIPCIO"));
    }
    // Without a building the filter could not be read; nothing is found.
    if (p.building.isEmpty()) {
        // With "-1", selection() still yields a well-formed filter, and it matches no building.
        p.building = QStringLiteral("-1");
        return p;
    }
    data::Table &periods = dm.Periodos;
    p.period = periodWithDescription(periods, p.building, p.description);
    // The retry's setFilter replaces the first attempt's filter, so only one filter is left on
    // Periodos.
    if (p.period.isEmpty())
        p.period = periodWithDescription(periods, p.building, upperCaseAscii(p.description));
    return p;
}

void clearPeriodSelection(data::TDM1 &dm)
{
    dm.Periodos.setFiltered(false);
    dm.Periodos.setFilter(QString());
}

QString capitalizedAscii(const QString &text)
{
    // Empty text stays empty; "sALDO" lowers to "saldo" and becomes "Saldo".
    const QString lower = lowerCaseAscii(text);
    return upperCaseAscii(lower.left(1)) + lower.mid(1);
}

} // namespace irvalta::pages
