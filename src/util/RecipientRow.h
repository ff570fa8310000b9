#pragma once

#include "util/Money.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace irvalta {

// One row of the owners list of the send step. The document run adds one per
// owner it made a document for; the window shows them and keeps the check
// boxes; the sending run reads them.
struct RecipientRow {
    QString code;  // "Código": the owner's COD as text, the key to find him again
    QString name;  // "Nombre"
    QString mail;  // "Mail": the stored address, empty, or "ERROR: " + an invalid one
    QString total; // "Total": the owner's total as the slip shows it
    bool checked = false;
    // Checked although the send journal has the owner as sent (or possibly
    // delivered): the office asks for his message again. Without it the
    // sending run leaves out whoever the journal has.
    bool resend = false;
    // Why the run that listed him made no document for him (cancelled
    // before his turn, his PDF blocked); empty when his document was made.
    QString notMade;

    bool made() const { return notMade.isEmpty(); }
    // Whether the sending run sends to this row (outside the test mode).
    bool isRecipient() const { return checked && !mail.isEmpty() && made(); }
    bool hasInvalidMail() const;
};

// The row for an owner: an address that `ValidMailList` refuses is shown
// after "ERROR: " and starts unchecked, as does an empty one; a valid one
// starts as "Seleccionar todos" is. The total is written with
// `formats::slipCurrency`.
RecipientRow makeRecipientRow(int code, const QString &name, const QString &mail, Money total, bool selectAll,
                              const QLocale &locale = QLocale());

// The row for an owner the run made no document for: never checked.
RecipientRow makeNotMadeRow(int code, const QString &name, const QString &mail, const QString &cause);

// "Seleccionar todos": every row, valid or not, takes the box's state; a
// row without its document stays unchecked.
void setAllChecked(QList<RecipientRow> &rows, bool checked);

} // namespace irvalta
