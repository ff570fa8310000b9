/*
 * Holds the fixed table of component names that the slip filling fills, and checks templates
 * against it. makeContract builds the table, slipContract caches it on first use, and contractName
 * looks entries up regardless of case. matchContractName grades any name as exact, letter case,
 * blanks or typo, using a squeezed copy of the name and the nameDistance edit distance.
 * checkContract walks a template's components and produces Spanish remarks, while contractUse
 * walks the table and reports how the template carries each entry. Both apply the same order of
 * tests: kind first, then needs (without which nothing is filled), then dependsOn (without which
 * the value is empty or zero).
 */
#include "templates/SlipContract.h"

#include <algorithm>
#include <climits>

namespace irvalta::templates {
namespace {

using G = ContractGroup;
using K = ContractKind;

// fromUtf16 with no length reads up to the terminating null, which every u"" literal in this table
// has.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

QStringList names(std::initializer_list<const char16_t *> list)
{
    QStringList out;
    for (const char16_t *n : list)
        out.append(s(n));
    return out;
}

// Memo entries never carry a dependsOn list or a bar-code font.
ContractName memo(const char16_t *name, G group, std::initializer_list<const char16_t *> needs = {})
{
    return {s(name), K::Memo, group, names(needs), {}, 0, false};
}

ContractName label(const char16_t *name, G group, std::initializer_list<const char16_t *> needs = {},
                   std::initializer_list<const char16_t *> dependsOn = {})
{
    return {s(name), K::Label, group, names(needs), names(dependsOn), 0, false};
}

// Bar codes are Label entries with the barcode flag set; a pointSize of 0 keeps the designed font
// while the flag still marks the entry as a bar code.
ContractName barcode(const char16_t *name, G group, double pointSize,
                     std::initializer_list<const char16_t *> needs = {},
                     std::initializer_list<const char16_t *> dependsOn = {})
{
    return {s(name), K::Label, group, names(needs), names(dependsOn), pointSize, true};
}

std::vector<ContractName> makeContract()
{
    // The ROELA code and totals take ColumnDetailTotal from the MemoDetalle1
    // block; without it they print empty or zero.
    const auto block1 = {u"MemoDetalle1", u"MemoMontos1"};
    // Entry order is the order that slipContract, contractUse and the filling follow. Each name in
    // a needs or dependsOn list is itself an entry of this table, so hasFillable can find its
    // kind.
    std::vector<ContractName> c{
        memo(u"MemoDetalles", G::StatementOfAccount, {u"MemoDebitos", u"MemoCreditos"}),
        memo(u"MemoDebitos", G::StatementOfAccount, {u"MemoDetalles", u"MemoCreditos"}),
        memo(u"MemoCreditos", G::StatementOfAccount, {u"MemoDetalles", u"MemoDebitos"}),

        memo(u"MemoDeudaDetallada", G::DetailedDebt, {u"MontosDeudaDetallada"}),
        memo(u"MontosDeudaDetallada", G::DetailedDebt, {u"MemoDeudaDetallada"}),
        memo(u"MemoDeudaDetallada2", G::DetailedDebt,
             {u"MontosDeudaDetallada2", u"MemoDeudaDetallada", u"MontosDeudaDetallada"}),
        memo(u"MontosDeudaDetallada2", G::DetailedDebt,
             {u"MemoDeudaDetallada2", u"MemoDeudaDetallada", u"MontosDeudaDetallada"}),

        memo(u"MemoDetalle1", G::ColumnDetail, {u"MemoMontos1"}),
        memo(u"MemoMontos1", G::ColumnDetail, {u"MemoDetalle1"}),

        barcode(u"BarCodeROELA", G::Roela, 17, {}, block1),
        barcode(u"BarCodeROELACopia", G::Roela, 17, {u"BarCodeROELA"}, block1),
        label(u"RoelaTotal1", G::Roela, {u"BarCodeROELA"}, block1),
        label(u"RoelaTotal3", G::Roela, {u"BarCodeROELA", u"RoelaTotal1"}, block1),
        label(u"RoelaTotal5", G::Roela, {u"BarCodeROELA", u"RoelaTotal1"}, block1),
        label(u"RoelaTotal7", G::Roela, {u"BarCodeROELA", u"RoelaTotal1"}, block1),
        label(u"RoelaTotal2", G::Roela, {u"BarCodeROELA"}, block1),
        label(u"RoelaTotal4", G::Roela, {u"BarCodeROELA", u"RoelaTotal2"}, block1),
        label(u"RoelaTotal6", G::Roela, {u"BarCodeROELA", u"RoelaTotal2"}, block1),
        label(u"RoelaTotal8", G::Roela, {u"BarCodeROELA", u"RoelaTotal2"}, block1),

        memo(u"MemoDetalle2", G::ColumnDetail, {u"MemoMontos2", u"MemoDetalle1", u"MemoMontos1"}),
        memo(u"MemoMontos2", G::ColumnDetail, {u"MemoDetalle2", u"MemoDetalle1", u"MemoMontos1"}),

        memo(u"MemoDetalleRV", G::Summary, {u"MemoMontosRV"}),
        memo(u"MemoMontosRV", G::Summary, {u"MemoDetalleRV"}),
        memo(u"MemoDetalleRV2", G::Summary, {u"MemoMontosRV2", u"MemoDetalleRV", u"MemoMontosRV"}),
        memo(u"MemoMontosRV2", G::Summary, {u"MemoDetalleRV2", u"MemoDetalleRV", u"MemoMontosRV"}),

        barcode(u"BarCodeTRV", G::Trv, 15),
        label(u"CPETRV", G::Trv, {u"BarCodeTRV"}),

        label(u"LabelUF", G::Unit),
        label(u"LabelUF2", G::Unit),
        label(u"LabelUF3", G::Unit),

        label(u"ReportSaldoAFavor", G::Totals),
        label(u"ReportSaldo1", G::Totals),
        label(u"ReportSaldo2", G::Totals),
        label(u"ReportSaldo4", G::Totals),
        label(u"ReportSaldo6", G::Totals),
        label(u"ReportSaldo3", G::Totals),
        label(u"ReportSaldo5", G::Totals),
        label(u"LabelTotal1", G::Totals),
        label(u"LabelTotal3", G::Totals),
        label(u"LabelTotal2", G::Totals),
        label(u"LabelTotal4", G::Totals),
        label(u"LabelRedondeo", G::Totals),
        label(u"LabelRedondeo2", G::Totals),

        label(u"LabelMontoEnLetras", G::AmountInWords),

        label(u"ReciboNro", G::ReceiptNumber),
        label(u"ReciboNro2", G::ReceiptNumber),
        label(u"LabelReciboNro", G::ReceiptNumber),
        label(u"LabelReciboNro2", G::ReceiptNumber),

        barcode(u"BarCodePF", G::PagoFacilRapipago, 15),
        barcode(u"BarCodePF2", G::PagoFacilRapipago, 0, {u"BarCodePF"}),
        barcode(u"BarCodePF3", G::PagoFacilRapipago, 0, {u"BarCodePF"}),
        barcode(u"BarCodeRP", G::PagoFacilRapipago, 15),

        label(u"LabelAdmNombre", G::Office),
        label(u"LabelAdmDireccion", G::Office),
        label(u"LabelAdmTelefono", G::Office),
        label(u"LabelAdmCuit", G::Office),
    };
    return c;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// "A", "A" y "B", "A", "B" y "C" (with `last` as the last joint).
QString listText(const QStringList &items, const QString &last)
{
    QStringList q;
    for (const QString &item : items)
        q.append(quoted(item));
    // With one item the result is just that item quoted; with none it is an empty string.
    if (q.size() <= 1)
        return q.join(QString());
    // All but the last item are joined with commas, then the joint and the last item follow; for
    // example, three names with "o" give "A", "B" o "C".
    return q.mid(0, q.size() - 1).join(QStringLiteral(", ")) + u' ' + last + u' ' + q.last();
}

bool kindFits(ComponentKind kind, ContractKind wanted)
{
    // Only labels and memos can satisfy an entry; data fields, rectangles, lines and images under
    // a contract name never count as filled.
    return (wanted == ContractKind::Label && kind == ComponentKind::Label)
        || (wanted == ContractKind::Memo && kind == ComponentKind::Memo);
}

// What the filling would find under `name`: the component when it is of the
// kind the contract wants.
bool hasFillable(const SlipTemplate &t, const QString &name)
{
    const Component *c = t.find(name);
    const ContractName *entry = contractName(name);
    // A name counts only when the template has a component under it, the name is a contract entry,
    // and the component's kind fits that entry.
    return c && entry && kindFits(c->kind(), entry->kind);
}

QStringList missing(const SlipTemplate &t, const QStringList &wanted)
{
    // Absent names keep the order of the wanted list, so messages name them as the table lists
    // them.
    QStringList out;
    for (const QString &name : wanted)
        if (!hasFillable(t, name))
            out.append(name);
    return out;
}

QString kindWithArticle(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Label:
        return QStringLiteral("una etiqueta");
    case ComponentKind::Memo:
        return QStringLiteral("un memo");
    case ComponentKind::DataField:
        return QStringLiteral("un campo de datos");
    case ComponentKind::Rectangle:
        return QStringLiteral("un rectángulo");
    case ComponentKind::Line:
        return QStringLiteral("una línea");
    case ComponentKind::Image:
        return QStringLiteral("una imagen");
    }
    return {};
}

QString contractKindWithArticle(ContractKind kind)
{
    return kind == ContractKind::Label ? QStringLiteral("una etiqueta") : QStringLiteral("un memo");
}

QString missingText(const QStringList &names)
{
    // "falta" for a single name and "faltan" for several, followed by the joined list.
    return (names.size() == 1 ? QStringLiteral("falta ") : QStringLiteral("faltan "))
        + listText(names, QStringLiteral("y"));
}

// Why a present entry prints empty or zero, or nothing.
QString sourceText(const ContractName &entry, const QStringList &absent)
{
    // Bar-code entries are said to stay empty and all other entries to show zero.
    return (entry.barcode ? QStringLiteral("queda vacío: ") : QStringLiteral("muestra cero: ")) + missingText(absent)
        + QStringLiteral(", de donde sale su total");
}

} // namespace

const std::vector<ContractName> &slipContract()
{
    // A function-local static, so the table is built once, on the first call.
    static const std::vector<ContractName> contract = makeContract();
    return contract;
}

const ContractName *contractName(QStringView name)
{
    // Linear scan that returns the first entry equal to the name when case is ignored.
    for (const ContractName &entry : slipContract())
        if (name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

QString contractGroupTitle(ContractGroup group)
{
    switch (group) {
    case G::StatementOfAccount:
        return QStringLiteral("Estado de cuenta");
    case G::DetailedDebt:
        return QStringLiteral("Deuda detallada y su copia");
    case G::ColumnDetail:
        return QStringLiteral("Detalle por rubro y su copia");
    case G::Summary:
        return QStringLiteral("Resumen y su copia");
    case G::Roela:
        return QStringLiteral("Código ROELA");
    case G::Trv:
        return QStringLiteral("Código TRV");
    case G::PagoFacilRapipago:
        return QStringLiteral("Códigos Pago Fácil y Rapipago");
    case G::Unit:
        return QStringLiteral("Unidad funcional");
    case G::Totals:
        return QStringLiteral("Totales");
    case G::AmountInWords:
        return QStringLiteral("Monto en letras");
    case G::ReceiptNumber:
        return QStringLiteral("Número de recibo");
    case G::Office:
        return QStringLiteral("Datos de la administración");
    }
    return {};
}

QString contractKindName(ContractKind kind)
{
    return kind == ContractKind::Label ? QStringLiteral("etiqueta") : QStringLiteral("memo");
}

int nameDistance(QStringView a, QStringView b)
{
    const QString x = a.toString().toCaseFolded();
    const QString y = b.toString().toCaseFolded();
    const qsizetype n = x.size(), m = y.size();
    // Optimal string alignment: Levenshtein plus swaps of neighbours, each
    // substring edited once; three rows suffice.
    std::vector<int> before(std::size_t(m + 1)), previous(std::size_t(m + 1)), current(std::size_t(m + 1));
    for (qsizetype j = 0; j <= m; ++j)
        previous[std::size_t(j)] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        // The first column is the cost of deleting the first i characters of x.
        current[0] = int(i);
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = x[i - 1] == y[j - 1] ? 0 : 1;
            int d = std::min(
                {previous[std::size_t(j)] + 1, current[std::size_t(j - 1)] + 1, previous[std::size_t(j - 1)] + cost});
            // A swap of two neighbouring characters costs 1 from row i-2. For example, "ab"
            // against "ba" gives 1 instead of the 2 that two substitutions would cost.
            if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1])
                d = std::min(d, before[std::size_t(j - 2)] + 1);
            current[std::size_t(j)] = d;
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    // After the last row's swaps, previous holds row n; when x is empty the loop never runs and
    // the result is m.
    return previous[std::size_t(m)];
}

NameMatchResult matchContractName(QStringView name)
{
    // An empty name is treated as unrelated.
    if (name.isEmpty())
        return {};
    if (const ContractName *entry = contractName(name))
        return {name == entry->name ? NameMatch::Exact : NameMatch::LetterCase, {entry->name}};

    QString squeezed;
    // Whitespace and underscores are removed anywhere in the name, so "Label_UF" becomes "LabelUF"
    // and matches as Blanks.
    for (const QChar ch : name)
        if (!ch.isSpace() && ch != u'_')
            squeezed.append(ch);
    // The size test requires that something was removed: an unchanged name would already have
    // matched above, and a name made only of blanks leaves nothing to look up.
    if (!squeezed.isEmpty() && squeezed.size() != name.size())
        if (const ContractName *entry = contractName(squeezed))
            return {NameMatch::Blanks, {entry->name}};

    const QStringView trimmed = name.trimmed();
    int best = INT_MAX;
    QStringList nearest;
    for (const ContractName &entry : slipContract()) {
        // Longer names allow two edits: "MemoDetalle1" (12 characters) allows 2 and "LabelUF" (7)
        // allows 1. For example, "LabelUF4" is one edit from LabelUF, LabelUF2 and LabelUF3, so
        // all three are returned as the nearest names, in table order.
        const int allowed = entry.name.size() >= 10 ? 2 : 1;
        const int d = nameDistance(trimmed, entry.name);
        if (d > allowed || d > best)
            continue;
        // A strictly smaller distance restarts the list, while an equal one adds to it, so only
        // the names at the best distance remain.
        if (d < best) {
            best = d;
            nearest.clear();
        }
        nearest.append(entry.name);
    }
    if (nearest.isEmpty())
        return {};
    return {NameMatch::Typo, nearest};
}

std::vector<ContractWarning> checkContract(const SlipTemplate &t)
{
    using W = ContractWarning;
    std::vector<W> out;
    for (int b = 0; b < int(t.bands.size()); ++b) {
        for (int i = 0; i < int(t.bands[b].components.size()); ++i) {
            const Component &c = t.bands[b].components[i];
            // Unnamed components get no remarks.
            if (c.name.isEmpty())
                continue;
            const ComponentRef ref{b, i};
            const NameMatchResult m = matchContractName(c.name);
            const QString who = quoted(c.name);
            switch (m.match) {
            // A name of the office's own gets no remark.
            case NameMatch::Unrelated:
                break;
            case NameMatch::Blanks:
                out.push_back(
                    {W::Severity::Warning, W::Issue::Blanks, ref, c.name, m.contractNames,
                     QStringLiteral("El programa no llena %1: difiere de %2 solo en espacios o guiones bajos.")
                         .arg(who, quoted(m.contractNames.first()))});
                break;
            case NameMatch::Typo:
                out.push_back({W::Severity::Warning, W::Issue::Typo, ref, c.name, m.contractNames,
                               QStringLiteral("El programa no llena %1: ¿quiso decir %2?")
                                   .arg(who, listText(m.contractNames, QStringLiteral("o")))});
                break;
            case NameMatch::Exact:
            case NameMatch::LetterCase: {
                // contractName finds an entry here, because matchContractName returns Exact or
                // LetterCase only after finding one for the same name.
                const ContractName &entry = *contractName(c.name);
                // A component of the wrong kind gets only this remark; its needs and sources are
                // not checked, since it is not filled anyway.
                if (!kindFits(c.kind(), entry.kind)) {
                    out.push_back(
                        {W::Severity::Warning,
                         W::Issue::WrongKind,
                         ref,
                         c.name,
                         {entry.name},
                         QStringLiteral("El programa no llena %1: es %2 y el programa llena %3 con ese nombre.")
                             .arg(who, kindWithArticle(c.kind()), contractKindWithArticle(entry.kind))});
                    break;
                }
                // The letter-case note does not stop the checks below, so one component can get
                // both a note and a warning.
                if (m.match == NameMatch::LetterCase)
                    out.push_back({W::Severity::Note,
                                   W::Issue::LetterCase,
                                   ref,
                                   c.name,
                                   {entry.name},
                                   QStringLiteral("%1 se llena igual (los nombres no distinguen mayúsculas de "
                                                  "minúsculas), pero el programa lo escribe %2.")
                                       .arg(who, quoted(entry.name))});
                // Missing partners are reported in preference to missing sources: dependsOn is
                // checked only when every needed name is present, because a component that is not
                // filled has no value to show.
                if (const QStringList absent = missing(t, entry.needs); !absent.isEmpty()) {
                    out.push_back({W::Severity::Warning, W::Issue::MissingNeeded, ref, c.name, absent,
                                   QStringLiteral("El programa no llena %1: %2.").arg(who, missingText(absent))});
                } else if (const QStringList absentSource = missing(t, entry.dependsOn); !absentSource.isEmpty()) {
                    out.push_back({W::Severity::Warning, W::Issue::MissingSource, ref, c.name, absentSource,
                                   who + u' ' + sourceText(entry, absentSource) + u'.'});
                }
                break;
            }
            }
        }
    }
    return out;
}

std::vector<ContractUse> contractUse(const SlipTemplate &t)
{
    std::vector<ContractUse> out;
    for (const ContractName &entry : slipContract()) {
        ContractUse use;
        use.entry = &entry;
        // An absent entry is still added, with no ref, filled false and an empty note.
        use.ref = t.locate(entry.name);
        if (use.ref) {
            const Component &c = t.bands[use.ref->band].components[use.ref->index];
            if (!kindFits(c.kind(), entry.kind)) {
                use.note = QStringLiteral("no se llena: es %1, no %2")
                               .arg(kindWithArticle(c.kind()), contractKindWithArticle(entry.kind));
            } else if (const QStringList absent = missing(t, entry.needs); !absent.isEmpty()) {
                use.note = QStringLiteral("no se llena: ") + missingText(absent);
            } else {
                // Marked filled even when a source is missing; the note then says it prints empty
                // or zero.
                use.filled = true;
                if (const QStringList absentSource = missing(t, entry.dependsOn); !absentSource.isEmpty())
                    use.note = sourceText(entry, absentSource);
            }
        }
        out.push_back(use);
    }
    return out;
}

} // namespace irvalta::templates
