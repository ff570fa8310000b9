#pragma once

#include "data/ParadoxFile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// Tables built in memory for the cursor and filter tests. Fields are
// written as makedb writes them after "field": a name and Paradox's type
// letter, "NOMBRE A30", "COD I", "FECHA D" (docs/makedb.md).
namespace fixtures {

irvalta::data::TableData table(const QString &name, const QStringList &fields, int keyFields,
                               const QList<QList<QVariant>> &rows);

// A day count for dd/mm/yyyy.
double day(int d, int m, int y);

// Builds the tables of a makedb description into a fresh folder that lives
// as long as the test program, and returns the path of `file` in it.
QString buildTable(const QString &description, const QString &file);

} // namespace fixtures
