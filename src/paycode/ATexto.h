#pragma once

#include "util/Money.h"

#include <QString>

namespace irvalta::paycode {

// An amount in Spanish words with a currency word and the cents, as
// Argentine slips state the amount to pay: 1234.56 with moneda "Pesos" and
// centavos "ctvs." reads "mil doscientos treinta y cuatro pesos con
// cincuenta y seis ctvs.". Numbers use the long scale (a billón is 10^12).
//
// The sign is dropped. The amount is rounded to whole cents, halves away
// from zero. The result is lower case (ASCII letters only are lowered, so
// the currency word keeps its accents). Zero gives an empty text, cents
// alone give no currency word.
//
// `masculino` is the gender of the counted noun: un/una, veintiun/veintiuna,
// doscientos/doscientas... The multiplier of millones and billones is always
// masculine.
QString EnLetras(Money amount, const QString &moneda, const QString &centavos, bool masculino = true);

} // namespace irvalta::paycode
