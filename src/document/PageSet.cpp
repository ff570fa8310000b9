#include "document/PageSet.h"

#include <algorithm>

namespace irvalta::document {

QString pageClassName(PageClass page)
{
    switch (page) {
    case PageClass::Portada:
        return QStringLiteral("TFormReportPortada");
    case PageClass::PageFooter:
        return QStringLiteral("TFormPageFooter");
    case PageClass::Remuneraciones:
        return QStringLiteral("TFormReportRemuneraciones");
    case PageClass::SueldosYAportes:
        return QStringLiteral("TFormReportSueldosYAportes");
    case PageClass::SueldosYAportes2:
        return QStringLiteral("TFormReportSueldosYAportes2");
    case PageClass::SueldosYAportes3:
        return QStringLiteral("TFormReportSueldosYAportes3");
    case PageClass::SueldosYAportes4:
        return QStringLiteral("TFormReportSueldosYAportes4");
    case PageClass::SueldosYAportes5:
        return QStringLiteral("TFormReportSueldosYAportes5");
    case PageClass::GastosPagados:
        return QStringLiteral("TFormReportGastosPagados");
    case PageClass::GastosPagados2:
        return QStringLiteral("TFormReportGastosPagados2");
    case PageClass::GastosPagados3:
        return QStringLiteral("TFormReportGastosPagados3");
    case PageClass::GastosPagados4:
        return QStringLiteral("TFormReportGastosPagados4");
    case PageClass::GastosPagados5:
        return QStringLiteral("TFormReportGastosPagados5");
    case PageClass::EstadoFinanciero:
        return QStringLiteral("TFormReportEstadoFinanciero");
    case PageClass::EstadoFinancieroOC:
        return QStringLiteral("TFormReportEstadoFinancieroOC");
    case PageClass::MovimientosBancarios:
        return QStringLiteral("TFormReportMovimientosBancarios");
    case PageClass::EstadoPatrimonial:
        return QStringLiteral("TFormReportEstadoPatrimonial");
    case PageClass::Juicios:
        return QStringLiteral("TFormReportJuicios");
    case PageClass::Notas:
        return QStringLiteral("TFormReportNotas");
    case PageClass::Prorrateos:
        return QStringLiteral("TFormReportProrrateos");
    case PageClass::Prorrateos2:
        return QStringLiteral("TFormReportProrrateos2");
    case PageClass::Prorrateos3:
        return QStringLiteral("TFormReportProrrateos3");
    case PageClass::Prorrateos4:
        return QStringLiteral("TFormReportProrrateos4");
    case PageClass::Prorrateos5:
        return QStringLiteral("TFormReportProrrateos5");
    case PageClass::ProrrateosR:
        return QStringLiteral("TFormReportProrrateosR");
    case PageClass::ProrrateosR2:
        return QStringLiteral("TFormReportProrrateosR2");
    case PageClass::ProrrateosR3:
        return QStringLiteral("TFormReportProrrateosR3");
    case PageClass::ProrrateosR4:
        return QStringLiteral("TFormReportProrrateosR4");
    case PageClass::ProrrateosR5:
        return QStringLiteral("TFormReportProrrateosR5");
    case PageClass::FormasdePago:
        return QStringLiteral("TFormReportFormasdePago");
    }
    return {};
}

PageClass columnVariant(PageClass family, int expenseColumnCount)
{
    // The members of a family follow its first member in PageClass.
    const int member = std::clamp(expenseColumnCount, 1, 5);
    return PageClass(int(family) + member - 1);
}

} // namespace irvalta::document
