#pragma once

#include "data/DataModule.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A working folder with a complete set of administration tables built by
// makedb: the buildings, settlements and slip-template rows given, every
// other table empty. The process's current folder is moved into it, where
// the settings files live, and given back at the end.
class Office {
public:
    // Rows in makedb's notation ("| 1 | Torre | ... |").
    // Edificio.DB columns:    COD NOMBRE COL1 COL2 COL3 COL4 COL5
    // CtaEdificio.DB columns: EDIFICIO PLANILLA CUENTA DESCRIPCIO VENCE VENCE2
    // IrvaMailer.db columns:  CONSORCIO BOLETA
    Office(const QStringList &buildings, const QStringList &settlements, const QStringList &slipRows);
    ~Office();

    bool isValid() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString tablesFolder() const;
    // Rewrites Edificio.DB with other rows (the administration program at work).
    irvalta::Status rewriteBuildings(const QStringList &buildings);
    // A data module on the tables, created and opened.
    std::unique_ptr<irvalta::data::TDM1> openDataModule(QStringList *reported = nullptr) const;

    // The demo set used by most tests.
    static QStringList sampleBuildings();
    static QStringList sampleSettlements();
    static QStringList sampleSlipRows();

private:
    irvalta::Status build(const QStringList &buildings);

    QTemporaryDir m_dir;
    QString m_previousFolder;
    QStringList m_settlements;
    QStringList m_slipRows;
    QString m_error;
};
