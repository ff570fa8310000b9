#pragma once

#include "templates/SlipTemplate.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace irvalta::templates {

// The component names the slip filling fills, in the order of its run: the
// contract between an office's free layout and the program. This table is
// the one list of them; the filling, the editor's contract panel and the
// documentation (docs/slip-template.md) follow it. Names compare without
// regard to case.

// What the filling sets: a label's caption (and, for bar codes, its font)
// or a memo's lines. A component of another kind under a contract name is
// skipped by the filling.
enum class ContractKind { Label, Memo };

// The uses the names serve, in the order of the documentation's table.
enum class ContractGroup {
    StatementOfAccount, // MemoDetalles, MemoDebitos, MemoCreditos
    DetailedDebt,       // MemoDeudaDetallada and its copy
    ColumnDetail,       // MemoDetalle1 and its copy
    Summary,            // MemoDetalleRV and its copy
    Roela,              // the ROELA code and its totals
    Trv,                // the TRV code
    PagoFacilRapipago,  // Pago Fácil and Rapipago codes
    Unit,               // LabelUF...
    Totals,             // ReportSaldo..., LabelTotal..., LabelRedondeo...
    AmountInWords,      // LabelMontoEnLetras
    ReceiptNumber,      // ReciboNro...
    Office,             // LabelAdm...: the office's data from Admin.DB
};

struct ContractName {
    QString name;
    ContractKind kind = ContractKind::Label;
    ContractGroup group = ContractGroup::Totals;
    // The filling only fills this component when all of these exist too
    // (a memo without its partner, a copy without its original).
    QStringList needs;
    // Filled without these as well, but then empty (a bar code) or zero (an
    // amount): the ROELA group takes its total from the MemoDetalle1 block.
    QStringList dependsOn;
    // Bar-code labels get the font "I25HRd" (character set 2) at this size
    // before their caption; 0 for other labels and for the bar-code labels
    // that keep the designed font (BarCodePF2, BarCodePF3).
    double barcodePointSize = 0;
    // True for the bar-code labels, whatever their font.
    bool barcode = false;
};

// Every contract name, in the filling's order.
const std::vector<ContractName> &slipContract();
// The entry of `name` (without regard to case); null when it is none.
const ContractName *contractName(QStringView name);

QString contractGroupTitle(ContractGroup group); // Spanish, for the editor
QString contractKindName(ContractKind kind);     // "etiqueta", "memo"

// How a component name stands to the contract.
enum class NameMatch {
    Exact,      // a contract name, spelt as the contract spells it
    LetterCase, // a contract name in other letter case: filled all the same
    Blanks,     // a contract name but for blanks or underscores ("Label_UF", "LabelUF ")
    Typo,       // within a small edit distance of contract names ("MemoDetale1")
    Unrelated,  // none of the above: a name of the office's own
};

struct NameMatchResult {
    NameMatch match = NameMatch::Unrelated;
    // The contract names it matches or resembles (the nearest ones for a
    // typo, in contract order); empty when unrelated.
    QStringList contractNames;
};

// Compares one name (as typed or as stored) with the contract. A typo is an
// edit distance (insertions, deletions, substitutions and swaps of
// neighbours, letter case ignored) of 1, or 2 for contract names of ten or
// more characters: close enough for a slip of the hand, far enough to leave
// the designer's own names (such as "LabelTotal1Tit") alone.
NameMatchResult matchContractName(QStringView name);

// The edit distance used above (optimal string alignment, case ignored).
int nameDistance(QStringView a, QStringView b);

// A remark on one component's name, or on a missing partner.
struct ContractWarning {
    enum class Severity { Note, Warning };
    enum class Issue {
        LetterCase,    // filled, but spelt in another letter case
        Blanks,        // not filled: the name differs by blanks or underscores
        Typo,          // not filled: the name looks like a misspelt contract name
        WrongKind,     // not filled: a contract name on a component of another kind
        MissingNeeded, // not filled: a partner it needs is missing
        MissingSource, // filled empty or with zero: the block its total comes from is missing
    };
    Severity severity = Severity::Warning;
    Issue issue = Issue::Typo;
    ComponentRef ref;          // the component the remark is about
    QString component;         // its name
    QStringList contractNames; // the contract names concerned
    QString text;              // Spanish, for the editor
};

// The remarks on a template's names, in the template's band and component
// order. A sound template without remarks is exactly what the filling
// expects.
std::vector<ContractWarning> checkContract(const SlipTemplate &slipTemplate);

// One contract name as a template carries it.
struct ContractUse {
    const ContractName *entry = nullptr;
    std::optional<ComponentRef> ref; // the component under that name, if any
    bool filled = false;             // it exists, is of the right kind and has what it needs
    // Spanish: why it is not filled, or why it prints empty or zero; empty
    // when it is absent or filled in full.
    QString note;
};

// Every contract name, in contract order, with what the template has of it.
std::vector<ContractUse> contractUse(const SlipTemplate &slipTemplate);

} // namespace irvalta::templates
