#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing whole files in tests, and the offices the tests build
// with makedb from the fixtures in the source tree.

// The bytes of a file; empty when it cannot be read.
QByteArray readAll(const QString &path);
// The text of a UTF-8 file; empty when it cannot be read.
QString readText(const QString &path);
// Replaces a file with `bytes`; false when it cannot be written whole.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes);

// A row value that makedb reads back as it is: in double quotes, with its
// backslashes, bars and quotes escaped; empty stays empty.
QString makedbValue(QString text);

// The document run tests' office (tests/report/fixtures/run-office.txt) as
// makedb text, with building 12's settlement named `settlement` and its slip
// template at `templatePath`; empty when the fixture cannot be read.
QString runOfficeText(const QString &settlement = QStringLiteral("Mayo 2024"), const QString &templatePath = {});
// The demo office (demo/office.txt) as makedb text, with `templatePath` as
// building 12's slip template; empty when it cannot be read.
QString demoOfficeText(const QString &templatePath);
