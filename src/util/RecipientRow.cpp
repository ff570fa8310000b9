/*
 * Builds the rows of the owners list and applies the select-all box to them; a row is checked only
 * when its document was made and its address passes, and a refused address stays visible behind a
 * marker.
 */
#include "util/RecipientRow.h"

#include "util/Formats.h"
#include "util/Utilidades.h"

namespace irvalta {

namespace {
const QString kErrorPrefix = QStringLiteral("ERROR: ");
}

bool RecipientRow::hasInvalidMail() const
{
    return mail.startsWith(kErrorPrefix);
}

RecipientRow makeRecipientRow(int code, const QString &name, const QString &mail, Money total, bool selectAll,
                              const QLocale &locale)
{
    RecipientRow row;
    row.code = QString::number(code);
    row.name = name;
    row.total = formats::slipCurrency(total, locale);
    if (mail.isEmpty() || ValidMailList(mail)) {
        row.mail = mail;
        row.checked = selectAll && !mail.isEmpty();
    } else {
        row.mail = kErrorPrefix + mail;
        row.checked = false;
    }
    return row;
}

RecipientRow makeNotMadeRow(int code, const QString &name, const QString &mail, const QString &cause)
{
    RecipientRow row;
    row.code = QString::number(code);
    row.name = name;
    row.mail = mail;
    row.notMade = cause;
    return row;
}

void setAllChecked(QList<RecipientRow> &rows, bool checked)
{
    for (RecipientRow &row : rows)
        row.checked = checked && row.made();
}

} // namespace irvalta
