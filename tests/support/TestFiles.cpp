/*
 * Whole-file helpers for tests, plus builders of makedb office text. Each builder reads a fixture
 * from the source tree as UTF-8 and replaces its placeholder with a value quoted by makedbValue,
 * so a name or path containing bars or quotes stays a single row value.
 */
#include "TestFiles.h"

#include <QFile>

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, the same result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString readText(const QString &path)
{
    return QString::fromUtf8(readAll(path));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString makedbValue(QString text)
{
    if (text.isEmpty())
        return text;
    // Backslashes are doubled before bars and quotes get their escapes, so the backslashes those
    // escapes add are not doubled again; a\b|c becomes "a\\b\|c".
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'|', QStringLiteral("\\|"));
    text.replace(u'"', QStringLiteral("\\\""));
    return u'"' + text + u'"';
}

QString runOfficeText(const QString &settlement, const QString &templatePath)
{
    QString text = readText(QStringLiteral(IRVALTA_SOURCE_DIR "/tests/report/fixtures/run-office.txt"));
    text.replace(QStringLiteral("{{SETTLEMENT}}"), makedbValue(settlement));
    text.replace(QStringLiteral("{{TEMPLATE}}"), makedbValue(templatePath));
    return text;
}

QString demoOfficeText(const QString &templatePath)
{
    QString text = readText(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/office.txt"));
    // Only a row spelt exactly like this in the demo file is replaced; if no row matches, the demo
    // template path stays.
    text.replace(QStringLiteral("| 12 | demo/Boleta.QR2 |"),
                 QStringLiteral("| 12 | ") + makedbValue(templatePath) + QStringLiteral(" |"));
    return text;
}
