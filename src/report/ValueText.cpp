/*
 * Turns a field or expression value into printed text: with a mask it goes through formats::mask,
 * Money as Money and anything else that converts as a double; without one, the value's type picks
 * the form.
 */
#include "report/ValueText.h"

#include "util/Money.h"

#include <QDate>
#include <QDateTime>

namespace irvalta::report {

QString valueText(const QVariant &value, std::optional<formats::Mask> mask, const QLocale &locale)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const bool isMoney = value.metaType() == QMetaType::fromType<Money>();
    if (mask) {
        if (isMoney)
            return formats::mask(value.value<Money>(), *mask, locale);
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A value that does not convert to a number, such as the text "n/a", prints as its own
        // text even under a mask.
        return ok ? formats::mask(number, *mask, locale) : value.toString();
    }
    if (isMoney) {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // Unmasked Money prints like a double: 1234.5 gives "1234.5" in an English locale, with no
        // group separator.
        return plain.toString(value.value<Money>().toDouble(), 'g', 15);
    }
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value.toDouble(), 'g', 15);
    }
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

} // namespace irvalta::report
