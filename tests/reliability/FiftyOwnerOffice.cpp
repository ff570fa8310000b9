/*
 * Builds a test office by taking the run-test fixture text, which ends building 27 with owner
 * 27002, appending generated owners 27003 to 27050 after that owner's line and after his
 * settlement row, and handing the text to makedb. It also checks a PDF with the external pdfinfo
 * tool.
 */
#include "FiftyOwnerOffice.h"

#include "MakeDb.h"
#include "TestFiles.h"

#include <QProcess>

using namespace irvalta;

Status fiftyOwnerOffice(const QString &folder)
{
    const auto s = [](const char *text) { return QString::fromUtf8(text); };
    QString text = runOfficeText();
    if (text.isEmpty())
        return Failure{s("no fixture")};
    QString owners, rows;
    for (int i = 3; i <= kOwners; ++i) {
        const QString code = QString::number(27000 + i);
        owners += s("| %1 | 27 | Propietario %2 | p%2@example.com | U%2 |\n").arg(code).arg(i);
        rows += s("| 27 | 3 | 0 | %1 | Propietario %2 | U%2 | %3 |\n").arg(code).arg(i).arg(100 * i);
    }
    const QString lastOwner = s("| 27002 | 27 | Ojeda, Leo | leo@example.com | 1 |\n");
    const QString lastRow = s("| 27 | 3 | 0 | 27002 | Ojeda, Leo | 1 | 800 |\n");
    // Both anchor lines must be present, since replace would otherwise add nothing and the office
    // would silently stay small.
    if (!text.contains(lastOwner) || !text.contains(lastRow))
        return Failure{s("the fixture changed")};
    text.replace(lastOwner, lastOwner + owners);
    text.replace(lastRow, lastRow + rows);
    return makedb::buildFromText(text, folder);
}

bool isCompletePdf(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    // Complete means pdfinfo finishes within 60 s, exits normally with code 0 and prints a Pages:
    // line.
    return pdfinfo.waitForFinished(60000) && pdfinfo.exitStatus() == QProcess::NormalExit && pdfinfo.exitCode() == 0
        && pdfinfo.readAllStandardOutput().contains("Pages:");
}
