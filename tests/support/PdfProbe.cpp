/*
 * Reads PDFs back through external command-line tools and turns their text output into plain
 * structures for assertions. runTool starts a program, waits for it to finish and hands back its
 * standard output, or an empty array with a reason. pdftotext's bounding-box XHTML becomes words
 * with page numbers and millimetre boxes. pdffonts' table is sliced into columns by its row of
 * dashes. One page is rendered to a grayscale PNG, and zbarimg then decodes only its interleaved 2
 * of 5 barcodes.
 */
#include "PdfProbe.h"

#include <QDir>
#include <QProcess>
#include <QXmlStreamReader>

QByteArray runTool(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 120 s. A program that cannot start, times out or crashes is reported as "did not
    // run".
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        if (error)
            *error = program + QStringLiteral(" did not run: ") + process.errorString();
        return QByteArray();
    }
    // A normal exit with a nonzero code is reported with the program's standard error attached.
    if (process.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// Page 0 collects the words of every page, in reading order.
QStringList PdfText::texts(int page) const
{
    QStringList out;
    for (const PdfWord &w : words) {
        if (page == 0 || w.page == page)
            out << w.text;
    }
    return out;
}

QList<PdfWord> PdfText::find(const QString &text) const
{
    QList<PdfWord> out;
    for (const PdfWord &w : words) {
        if (w.text == text)
            out << w;
    }
    return out;
}

PdfText readPdfText(const QString &pdf)
{
    PdfText result;
    const QByteArray html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // pdftotext gives its boxes in PDF points, 72 to the inch. For example, xMin 72 becomes 25.4
    // mm.
    constexpr double mmPerPoint = 25.4 / 72;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            // Each page element moves the counter, so the words that follow get the current page's
            // 1-based number. With no tool output there are no pages and no words.
            ++result.pages;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            const auto at = [&](const char *name) { return a.value(QLatin1String(name)).toDouble() * mmPerPoint; };
            PdfWord word;
            word.page = result.pages;
            word.mm = QRectF(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            // Reads the word's text and moves past its end tag.
            word.text = xml.readElementText();
            result.words << word;
        }
    }
    return result;
}

QList<PdfFont> readPdfFonts(const QString &pdf)
{
    // Columns are found from the dashes under the heading.
    const QStringList lines = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {pdf})).split(QLatin1Char('\n'));
    QList<PdfFont> fonts;
    // Without a heading and a row of dashes there is nothing to read.
    if (lines.size() < 2)
        return fonts;
    QList<std::pair<int, int>> columns;
    const QString &dashes = lines[1];
    // Each run of dashes marks one column by its start and width. For example, "---- -----" gives
    // (0, 4) and (5, 5).
    for (qsizetype i = 0; i < dashes.size();) {
        if (dashes[i] != QLatin1Char('-')) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < dashes.size() && dashes[i] == QLatin1Char('-'))
            ++i;
        columns.append({int(start), int(i - start)});
    }
    for (qsizetype l = 2; l < lines.size(); ++l) {
        // Blank lines are skipped. Rows are also skipped when fewer than four columns were found,
        // because cell(3) is the "emb" column of pdffonts.
        if (lines[l].trimmed().isEmpty() || columns.size() < 4)
            continue;
        const auto cell = [&](int c) { return lines[l].mid(columns[c].first, columns[c].second).trimmed(); };
        fonts.append(PdfFont{cell(0), cell(1), cell(3) == QLatin1String("yes")});
    }
    return fonts;
}

QStringList decodeInterleaved2of5(const QString &pdf, int page, const QString &workDir)
{
    // The page number goes into the file prefix, so different pages rendered into one workDir do
    // not overwrite each other.
    const QString prefix = QDir(workDir).filePath(QStringLiteral("page%1").arg(page));
    QString error;
    // Renders only the requested page, at 300 dpi and in gray. -singlefile makes the output file
    // exactly prefix.png, with no page suffix.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), QStringLiteral("-gray"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, prefix},
            &error);
    // -Sdisable turns every symbology off, and -Si25.enable then turns back on only interleaved 2
    // of 5. --raw prints just the decoded data, one symbol per line.
    const QByteArray out = runTool(QStringLiteral("zbarimg"),
                                   {QStringLiteral("-q"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                    QStringLiteral("-Si25.enable"), prefix + QStringLiteral(".png")});
    // Empty lines are dropped and each code is trimmed of stray whitespace such as a carriage
    // return.
    QStringList codes = QString::fromLatin1(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &c : codes)
        c = c.trimmed();
    return codes;
}
