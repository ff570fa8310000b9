#pragma once

#include <QString>

namespace irvalta {

// Writes an amount in Spanish words with a currency word and the cents, as
// Argentine slips state the amount to pay: 1234.56 with Moneda "Pesos" and
// Centavos "ctvs." reads "mil doscientos treinta y cuatro pesos con
// cincuenta y seis ctvs.". Numbers use the long scale (a billón is 10^12, a
// trillón 10^18); from 10^19 on the words are replaced by hash marks.
class TLetras {
public:
    TLetras() = default;

    // Gender of the counted noun: un/una, veintiun/veintiuna,
    // doscientos/doscientas... The multiplier of millones, billones and
    // trillones is always masculine.
    bool Masculino() const { return m_masculino; }
    void setMasculino(bool masculino) { m_masculino = masculino; }

    long double Numero() const { return m_numero; }
    void setNumero(long double numero) { m_numero = numero; }

    QString Moneda() const { return m_moneda; }
    void setMoneda(const QString &moneda) { m_moneda = moneda; }

    QString Centavos() const { return m_centavos; }
    void setCentavos(const QString &centavos) { m_centavos = centavos; }

    // The words for Numero, lower case (ASCII letters only are lowered, so
    // the currency word keeps its accents). Numero is replaced by its
    // absolute value first and keeps it. Below 10^15 the amount is taken to
    // money's 4 decimals, then rounded to whole cents, halves away from zero;
    // from there on the cents are dropped. Zero gives an empty text, cents alone give no currency word.
    QString EnLetras();

private:
    bool m_masculino = true;
    long double m_numero = 0;
    QString m_moneda;
    QString m_centavos;
};

} // namespace irvalta
