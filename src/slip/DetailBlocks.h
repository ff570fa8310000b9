#pragma once

#include "util/Money.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace irvalta::data {
class TDM1;
}

namespace irvalta::document {
struct DocumentContext;
}

namespace irvalta::report {
struct Element;
}

namespace irvalta::slip {

// Finds a template component by name, without regard to case; null when the
// template has none (SlipSection::component and the document run's slip form
// both answer it).
using ComponentFinder = std::function<report::Element *(QStringView name)>;

// The values one run of the slip filling computes besides the totals it
// leaves in the document's context. Each run starts from a fresh set.
struct SlipValues {
    double DueDate1 = 0; // VENCE of the settlement row, days since 30/12/1899
    double DueDate2 = 0; // VENCE2
    // INTXEXP of the building row, percent per month; 0 when empty or when
    // the building row is not found. Single precision, as the slip has
    // always computed the second-due interest with it.
    float MonthlyRate = 0;
    qint32 OwnerCode = 0;
    bool OwnerFound = false;    // Propieta.DB stands on OwnerCode
    bool BuildingFound = false; // Edificio.DB stands on the settlement's building
    bool BankFound = false;     // Bancos.DB stands on the building's BANCO
    QString ReceiptNumberText;
    // Totals of the MemoDetalle1 block; 0 when it does not run.
    Money ColumnDetailTotal;
    Money ColumnDetailTotalSecondDue;
    float SlipRounding = 0; // rounding difference of that block
    // For the payment codes of the owner filled.
    qint32 BankAgreement = 0; // CONVENIO of the building's bank row; 0 without one
    qint32 UnitNumber = 0;    // PROPIETARI - EDIFICIO * 1000 of the owner's settlement row
};

// The second-due total: interest on the capital part only, at `monthlyRate`
// percent per 30 days, over the days between the due dates; interest and
// particular expenses pass unchanged. Computed in extended precision and
// rounded to money (4 decimals, ties to even).
Money SecondDueTotal(double dueDate1, double dueDate2, float monthlyRate, Money capital, Money interest,
                     Money particular);

// One run's access to what the detail blocks read and write: the data
// module's current rows (settlement row in CtaEdificio, the owner's row in
// Liquidacion, the building row in Edificios, the owner row in Propietarios),
// the document's context (the settlement; the owner's totals, left there)
// and the template's components.
struct SlipRun {
    data::TDM1 &dm;
    document::DocumentContext &document;
    const ComponentFinder &components;
    SlipValues &values;

    // The component of that name when it is a label (a memo), else null.
    report::Element *label(QStringView name) const;
    report::Element *memo(QStringView name) const;
    Money secondDueTotal(Money capital, Money interest, Money particular) const;
};

// The four detail blocks: a column of texts beside one or two columns of
// amounts, each column a memo of the template. Each block runs only when its
// memos exist, starts from cleared memos and zero sums, appends one line to
// each of its memos at a time (so they stay in step), and sets the context's
// owner total and second-due total; the last block that runs decides them. Each leaves
// Saldos.db unfiltered.

// Block A: debits and credits headed by the apportionment coefficients; the
// total is SUBTOTAL plus the balances of the owner's other accounts. Memos
// MemoDetalles, MemoDebitos and MemoCreditos (each that exists is cleared,
// the block fills them only when all three exist).
void memoDetallesBlock(SlipRun &run);

// Block B: the unpaid charges with their interest (MemoDeudaDetallada,
// MontosDeudaDetallada, copied into MemoDeudaDetallada2 and
// MontosDeudaDetallada2); the total is the owner's whole balance.
void memoDeudaDetalladaBlock(SlipRun &run);

// Block C: by expense column (MemoDetalle1, MemoMontos1); also sets
// ColumnDetailTotal, ColumnDetailTotalSecondDue and SlipRounding.
void memoDetalle1Block(SlipRun &run);
// Its copy into MemoDetalle2 and MemoMontos2, made later in the run.
void memoDetalle2Copy(SlipRun &run);

// Block D: a compact summary (MemoDetalleRV, MemoMontosRV, copied into
// MemoDetalleRV2 and MemoMontosRV2) whose rounding may carry the unit number
// in the cents.
void memoDetalleRVBlock(SlipRun &run);

} // namespace irvalta::slip
