#include "TestPdfWriter.h"

#include "PdfProbe.h"
#include "TestFiles.h"
#include "TestRegistry.h"

#include "report/FontSubset.h"
#include "report/PdfWriter.h"
#include "report/TextMetrics.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

using namespace irvalta;
using namespace irvalta::report;

namespace {

const QString kFontCheck = QStringLiteral(IRVALTA_SOURCE_DIR "/tests/report/check_fonts.py");
const QString kPdfjsText = QStringLiteral(IRVALTA_SOURCE_DIR "/tests/report/pdfjs_text.mjs");

FontSpec font(const QString &family, double size = 10, bool bold = false, bool italic = false)
{
    return FontSpec{family, size, bold, italic};
}

// One page with each text on a line of its own.
Document linesOf(const QList<std::pair<FontSpec, QString>> &lines)
{
    Document document;
    document.pages.emplace_back();
    double y = 20;
    for (const auto &[spec, text] : lines) {
        const QPointF baseline(15, y);
        document.pages.back().items.push_back(
            PageItem{TextRun{baseline, QRectF(baseline, QSizeF(180, 5)), text, spec, Qt::black}});
        y += 9;
    }
    return document;
}

Document linesOf(const FontSpec &spec, const QStringList &texts)
{
    QList<std::pair<FontSpec, QString>> lines;
    for (const QString &text : texts)
        lines.append({spec, text});
    return linesOf(lines);
}

QStringList nonEmptyLines(const QString &text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("[\n\f]")));
    lines.removeAll(QString());
    return lines;
}

// The text poppler extracts, one line per line of text.
QStringList popplerLines(const QString &pdf)
{
    return nonEmptyLines(QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})));
}

// What poppler and pdf.js make of written lines: they write every no-break
// space as a space, whatever the file maps it to.
QStringList noBreakSpacesAsSpaces(QStringList lines)
{
    for (QString &line : lines)
        line.replace(QChar(0xA0), QLatin1Char(' '));
    return lines;
}

// The text pypdf extracts, one line per line of text.
QStringList pypdfLines(const QString &pdf)
{
    const QString script = QStringLiteral(
        "import sys\n"
        "from pypdf import PdfReader\n"
        "text = '\\n'.join(page.extract_text() for page in PdfReader(sys.argv[1]).pages)\n"
        "sys.stdout.buffer.write(text.encode('utf-8'))\n");
    return nonEmptyLines(
        QString::fromUtf8(runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, pdf})));
}

// The text pdf.js's text layer holds (pdfjs_text.mjs), one line per line of
// text.
QStringList pdfjsLines(const QString &pdf)
{
    return nonEmptyLines(QString::fromUtf8(
        runTool(QStringLiteral("/usr/bin/node"), {kPdfjsText, QStringLiteral(IRVALTA_PDFJS_DIR), pdf})));
}

// Code points written out, so that a no-break space or a soft hyphen shows
// in a failure message.
QString visible(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines) {
        for (const QChar c : line)
            out += c.unicode() < 0x80 && c.isPrint() ? QString(c) : QStringLiteral("<%1>").arg(c.unicode(), 4, 16);
        out += QLatin1Char('\n');
    }
    return out;
}

// check_fonts.py's report: empty when every font program passed.
QString fontFaults(const QStringList &arguments)
{
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"), QStringList{kFontCheck} + arguments);
    if (!check.waitForFinished(120000))
        return QStringLiteral("check_fonts.py did not finish");
    const QString out = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    return check.exitCode() == 0 && out.startsWith(QLatin1String("fonts: ")) ? QString() : out;
}

// "a|b|c" as {"a", "b", "c"}: what each glyph stands for.
QStringList glyphs(const QString &texts)
{
    return texts.split(QLatin1Char('|'));
}

QString fontFile(const QString &pattern)
{
    return QString::fromUtf8(
        runTool(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), pattern}));
}

} // namespace

void TestPdfWriter::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    QVERIFY(m_dir.isValid());
    for (const char *tool : {"pdftotext", "qpdf", "ots-sanitize", "fc-match"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/python3")), "Debian's python3 (fontTools, pypdf)");
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/node"))
                 && QFile::exists(QStringLiteral(IRVALTA_PDFJS_DIR "/node_modules/pdfjs-dist/package.json")),
             "Node.js and pdfjs-dist in " IRVALTA_PDFJS_DIR " (scripts/setup-debian installs them)");
    // The fonts the cases draw in (scripts/setup-debian installs them).
    for (const QString &family : {QStringLiteral("Lato"), QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans")})
        QVERIFY2(!shapedText(font(family), QStringLiteral("x")).isEmpty()
                     && shapedText(font(family), QStringLiteral("x")).first().rawFont().familyName() == family,
                 qPrintable(family));
}

QString TestPdfWriter::path(const QString &name) const
{
    return m_dir.filePath(name);
}

void TestPdfWriter::glyphTexts_data()
{
    QTest::addColumn<FontSpec>("spec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // per glyph, all runs in order
    const FontSpec arial = font(QStringLiteral("Arial"));
    const FontSpec lato = font(QStringLiteral("Lato"));
    // clang-format off
    QTest::newRow("one glyph each")      << arial << QStringLiteral("Año 2024")
                                         << glyphs(QStringLiteral("A|ñ|o| |2|0|2|4"));
    QTest::newRow("no-break space")      << arial << QStringLiteral("$\u00A01,50")
                                         << glyphs(QStringLiteral("$|\u00A0|1|,|5|0"));
    QTest::newRow("soft hyphen, undrawn") << arial << QStringLiteral("Adminis\u00ADtra-ción")
                                         << glyphs(QStringLiteral("A|d|m|i|n|i|s|\u00ADt|r|a|-|c|i|ó|n"));
    QTest::newRow("tab, undrawn")        << arial << QStringLiteral("a\tb") << glyphs(QStringLiteral("a\t|b"));
    QTest::newRow("ligatures")           << lato << QStringLiteral("Edificio ffl")
                                         << glyphs(QStringLiteral("E|d|i|fi|c|i|o| |ffl"));
    QTest::newRow("ligature, soft hyphen") << lato << QStringLiteral("fl\u00ADx") << glyphs(QStringLiteral("fl|\u00ADx"));
    QTest::newRow("soft hyphen, then tab") << arial << QStringLiteral("a\u00AD\tb") << glyphs(QStringLiteral("a\u00AD\t|b"));
    QTest::newRow("tab, then soft hyphen") << arial << QStringLiteral("a\t\u00ADb") << glyphs(QStringLiteral("a\t|\u00ADb"));
    QTest::newRow("soft hyphen at the end") << arial << QStringLiteral("ab\u00AD") << glyphs(QStringLiteral("a|b|\u00AD"));
    QTest::newRow("undrawn at the start") << arial << QStringLiteral("\u00ADab") << glyphs(QStringLiteral("\u00ADa|b"));
    QTest::newRow("fallback font runs")  << font(QStringLiteral("Nimbus Sans")) << QStringLiteral("a ✓ b")
                                         << glyphs(QStringLiteral("a| |✓| |b"));
    QTest::newRow("soft hyphen after a hyphen") << lato << QStringLiteral("v-\u00AD E")
                                         << glyphs(QStringLiteral("v|-|\u00AD |E"));
    QTest::newRow("blanks, soft hyphens") << lato << QStringLiteral("ý\u00A0\u00AD\u00A0\u00AD\t³")
                                         << glyphs(QStringLiteral("ý|\u00A0|\u00AD\u00A0\u00AD\t|³"));
    QTest::newRow("tab stops, soft hyphens") << font(QStringLiteral("Arial"), 9, true, true)
                                         << QStringLiteral("{\u00AD\u00A0\u00AD²\t\t \u00AD\tW")
                                         << glyphs(QStringLiteral("{|\u00AD\u00A0|\u00AD²\t\t |\u00AD\t|W"));
    QTest::newRow("combining accent")    << arial << QStringLiteral("x\u0301y") << glyphs(QStringLiteral("x|\u0301|y"));
    // clang-format on
}

// What each glyph stands for, from shaping: every character goes with one
// glyph, in order, and a ligature with all its letters.
void TestPdfWriter::glyphTexts()
{
    QFETCH(FontSpec, spec);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const QList<QGlyphRun> runs = shapedText(spec, text);
    const QList<QList<QStringView>> texts = report::glyphTexts(runs, text);
    QCOMPARE(texts.size(), runs.size());
    QStringList all;
    for (qsizetype r = 0; r < runs.size(); ++r) {
        QCOMPARE(texts[r].size(), runs[r].glyphIndexes().size());
        for (const QStringView glyphText : texts[r])
            all << glyphText.toString();
    }
    QCOMPARE(visible(all), visible(expected));
    QCOMPARE(all.join(QString()), text);
}

void TestPdfWriter::textCopiesAsWrittenInAnyOrder_data()
{
    QTest::addColumn<FontSpec>("spec");
    QTest::addColumn<QStringList>("first");  // the first file's lines
    QTest::addColumn<QStringList>("second"); // the next file's, by the same writer
    const FontSpec arial = font(QStringLiteral("Arial"));
    const QString office = QStringLiteral("Administración\u00A0Pérez");
    const QString plain = QStringLiteral("Unidad 1 Piso 2 - CUIT 30-12345678-9");
    const QString hyphenated = QStringLiteral("Pérez-Gómez Adminis\u00ADtración");
    // clang-format off
    QTest::newRow("no-break space, then spaces")   << arial << QStringList{office} << QStringList{plain};
    QTest::newRow("spaces, then no-break space")   << arial << QStringList{plain} << QStringList{office};
    QTest::newRow("both in one file")              << arial << QStringList{office, plain} << QStringList{plain, office};
    QTest::newRow("soft hyphen, then hyphens")     << arial << QStringList{hyphenated} << QStringList{plain};
    QTest::newRow("hyphens, then soft hyphen")     << arial << QStringList{plain} << QStringList{hyphenated};
    QTest::newRow("amount in the regional format") << font(QStringLiteral("Arial"), 9, true)
                                                   << QStringList{QStringLiteral("$\u00A01.234,56")}
                                                   << QStringList{QStringLiteral("Total $ 1.234,56")};
    QTest::newRow("drawn as outlines")             << font(QStringLiteral("Nimbus Sans")) << QStringList{office, hyphenated}
                                                   << QStringList{plain};
    // clang-format on
}

// Characters that share a glyph (a space and a no-break space, a hyphen and
// a soft hyphen) copy as they were written, whichever file of the run drew
// the glyph first.
void TestPdfWriter::textCopiesAsWrittenInAnyOrder()
{
    QFETCH(FontSpec, spec);
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    PdfWriter writer;
    const QString a = path(QStringLiteral("first.pdf")), b = path(QStringLiteral("second.pdf"));
    QVERIFY(writer.write(linesOf(spec, first), a));
    QVERIFY(writer.write(linesOf(spec, second), b));
    for (const auto &[file, lines] : {std::pair{a, first}, std::pair{b, second}}) {
        QCOMPARE(visible(popplerLines(file)), visible(noBreakSpacesAsSpaces(lines)));
        QCOMPARE(visible(pypdfLines(file)), visible(lines));
        QCOMPARE(visible(pdfjsLines(file)), visible(noBreakSpacesAsSpaces(lines)));
    }
}

void TestPdfWriter::ligaturesCopyTheirLetters_data()
{
    QTest::addColumn<FontSpec>("spec");
    QTest::addColumn<QStringList>("lines");
    const QStringList words{QStringLiteral("Edificio Oficina"), QStringLiteral("afligido, suffix, efflux")};
    QTest::newRow("Lato") << font(QStringLiteral("Lato")) << words;
    QTest::newRow("Lato bold") << font(QStringLiteral("Lato"), 8, true) << words;
    QTest::newRow("DejaVu Sans") << font(QStringLiteral("DejaVu Sans")) << words;
    // Outlines under invisible text: a character shaping left undrawn goes
    // with the glyph before it there too.
    QTest::newRow("drawn as outlines, soft hyphen")
        << font(QStringLiteral("Nimbus Sans")) << QStringList{QStringLiteral("Adminis\u00ADtración Nº 5")};
}

void TestPdfWriter::ligaturesCopyTheirLetters()
{
    QFETCH(FontSpec, spec);
    QFETCH(QStringList, lines);
    const QString file = path(QStringLiteral("ligatures.pdf"));
    QVERIFY(writePdf(linesOf(spec, lines), file));
    QCOMPARE(visible(popplerLines(file)), visible(noBreakSpacesAsSpaces(lines)));
    QCOMPARE(visible(pypdfLines(file)), visible(lines));
    QCOMPARE(visible(pdfjsLines(file)), visible(noBreakSpacesAsSpaces(lines)));
}

void TestPdfWriter::subsetsPassStrictReaders_data()
{
    QTest::addColumn<FontSpec>("spec");
    QTest::addColumn<QString>("pattern"); // fontconfig's name of the same font
    QTest::addColumn<QString>("text");
    const QString office = QStringLiteral("Administración Nº 12 – “Edificio” 5 °C € ª ÁÉÍÓÚ ñÑ üÜ ¿¡ $ 1.234,56");
    // clang-format off
    QTest::newRow("Liberation Sans")       << font(QStringLiteral("Arial")) << QStringLiteral("Liberation Sans") << office;
    QTest::newRow("Liberation Sans Bold")  << font(QStringLiteral("Arial"), 10, true)
                                           << QStringLiteral("Liberation Sans:bold") << office;
    QTest::newRow("Liberation Sans Italic") << font(QStringLiteral("Arial"), 10, false, true)
                                           << QStringLiteral("Liberation Sans:italic") << office;
    QTest::newRow("Lato, ligatures")       << font(QStringLiteral("Lato")) << QStringLiteral("Lato")
                                           << QStringLiteral("Edificio afligido efflux ") + office;
    QTest::newRow("DejaVu Sans")           << font(QStringLiteral("DejaVu Sans")) << QStringLiteral("DejaVu Sans")
                                           << QStringLiteral("Edificio ǅ Ṩ ") + office;
    // clang-format on
}

// A subset passes the OpenType sanitizer and fontTools without a warning,
// and its glyphs have the original's outlines and advances.
void TestPdfWriter::subsetsPassStrictReaders()
{
    QFETCH(FontSpec, spec);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    const QList<QGlyphRun> runs = shapedText(spec, text);
    QVERIFY(!runs.isEmpty());
    const QRawFont raw = runs.first().rawFont();
    std::vector<bool> kept;
    QStringList glyphs;
    for (const QGlyphRun &run : runs) {
        if (run.rawFont().familyName() != raw.familyName())
            continue;
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph >= kept.size())
                kept.resize(glyph + 1, false);
            if (!kept[glyph])
                glyphs << QString::number(glyph);
            kept[glyph] = true;
        }
    }
    const Result<QByteArray> subset = subsetTrueType(raw, kept);
    QVERIFY2(subset, qPrintable(subset.error()));
    const QString file = path(QStringLiteral("subset.ttf"));
    QVERIFY(writeFile(file, *subset));
    const QString original = fontFile(pattern);
    QVERIFY2(original.endsWith(QLatin1String(".ttf")), qPrintable(original));
    const QString faults = fontFaults(QStringList{QStringLiteral("subset"), file, original} + glyphs);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

// Every font program of the files a writer writes passes the strict
// readers, as the subsets grow from file to file.
void TestPdfWriter::writtenFontsPassStrictReaders()
{
    PdfWriter writer;
    const QList<std::pair<FontSpec, QString>> lines{
        {font(QStringLiteral("Arial")), QStringLiteral("Liquidación de expensas – Mayo 2024")},
        {font(QStringLiteral("Arial"), 9, true), QStringLiteral("Total $\u00A01.234,56")},
        {font(QStringLiteral("Arial"), 7, false, true), QStringLiteral("Generado con Irvalta")},
        {font(QStringLiteral("Lato")), QStringLiteral("Edificio Oficina")},
        {font(QStringLiteral("Nimbus Sans")), QStringLiteral("Recibo Nº 12")},
    };
    for (int file = 0; file < 3; ++file) {
        QList<std::pair<FontSpec, QString>> these = lines;
        these.append({font(QStringLiteral("Arial")), QStringLiteral("Unidad %1 ñÑ ÜÉ {%2}").arg(file).arg(file * 7)});
        const QString name = path(QStringLiteral("fonts-%1.pdf").arg(file));
        QVERIFY(writer.write(linesOf(these), name));
        const QString faults = fontFaults({QStringLiteral("pdf"), name});
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
}

// Encoding a text may shape others (the stand-in font under a font drawn as
// outlines); when that brings the cache of shaped texts to its bound, the
// cache starts again under the encoding. Runs under the sanitizers
// (scripts/sanitize) show any read of what it held.
void TestPdfWriter::shapedTextsForgottenWhileEncoding()
{
    // A font drawn as outlines, and a character it lacks, so that the text
    // has several glyph runs.
    const FontSpec nimbus = font(QStringLiteral("Nimbus Sans"));
    const QString text = QStringLiteral("Recibo ✓ Nº 12 ✓ pagado");
    forgetShapedTexts();
    const FontSpec filler = font(QStringLiteral("Arial"), 5);
    for (qsizetype i = 0; i + 1 < kShapedTextsKept; ++i)
        shapedText(filler, QString::number(i));
    QVERIFY(shapedText(nimbus, text).size() >= 3);
    forgetShapedTexts();
    for (qsizetype i = 0; i + 1 < kShapedTextsKept; ++i)
        shapedText(filler, QString::number(i));
    // The text's shaping is the cache's last entry before it starts again.
    const QString file = path(QStringLiteral("forgotten.pdf"));
    QVERIFY(writePdf(linesOf(nimbus, {text}), file));
    QCOMPARE(popplerLines(file), QStringList{text});
}

// The trailer's /ID: two identical MD5 strings made from the file's content
// (TestPdfObjects::wholeFile checks how), different for each owner's file
// and the same for a document made again.
void TestPdfWriter::trailerIdentifiesTheFile()
{
    PdfWriter writer;
    QStringList ids;
    for (const QString &text : {QStringLiteral("Unidad 1"), QStringLiteral("Unidad 2")}) {
        const QString file = path(QStringLiteral("id-%1.pdf").arg(ids.size()));
        QVERIFY(writer.write(linesOf(font(QStringLiteral("Arial")), {text}), file));
        const QByteArray bytes = readAll(file);
        const qsizetype trailer = bytes.lastIndexOf("trailer");
        QVERIFY(trailer > 0);
        const QRegularExpressionMatch id = QRegularExpression(
                                               QStringLiteral("/ID \\[<([0-9A-F]{32})> <([0-9A-F]{32})>\\]"))
                                               .match(QString::fromLatin1(bytes.mid(trailer)));
        QVERIFY2(id.hasMatch(), bytes.mid(trailer).constData());
        QCOMPARE(id.captured(1), id.captured(2));
        // As readers see it.
        const QByteArray shown = runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-object=trailer"), file});
        QVERIFY2(shown.contains(id.captured(1).toLower().toLatin1()), shown.constData());
        QVERIFY(!runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file}).isNull());
        ids << id.captured(1);
    }
    QVERIFY(ids[0] != ids[1]);
    // The same document made again later (the send journal takes it for the
    // same) has the same /ID: the creation time does not count.
    QThread::msleep(1100);
    const QString again = path(QStringLiteral("id-again.pdf"));
    QVERIFY(writer.write(linesOf(font(QStringLiteral("Arial")), {QStringLiteral("Unidad 2")}), again));
    const QByteArray bytes = readAll(again);
    QVERIFY(bytes.contains("/ID [<" + ids[1].toLatin1() + "> <" + ids[1].toLatin1() + ">]"));
    QVERIFY(bytes != readAll(path(QStringLiteral("id-1.pdf")))); // made at another second
}

namespace {

// The characters an Argentine office types: Latin-1, the quotes, dashes,
// ordinals and signs of its documents, blanks, no-break and soft hyphens, tabs.
QString officeCharacters()
{
    QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                     ".,;:-/$%()'\"¿?¡!#&@*+=_<>[]{}|~^`\\");
    for (char16_t c = 0xA1; c <= 0xFF; ++c) {
        if (c != 0xAD)
            letters += QChar(c);
    }
    letters += QStringLiteral("€“”‘’–—…•");
    return letters;
}

// What survives every reader's guessing of blanks from the room between
// glyphs: the text without its blanks.
QStringList withoutBlanks(QStringList lines)
{
    static const QRegularExpression blanks(QStringLiteral("[ \u00A0\t]+"));
    for (QString &line : lines)
        line.remove(blanks);
    return lines;
}

// poppler's reading: a run of blanks (and the soft hyphens among them,
// which it keeps) one space and the soft hyphens.
QStringList blanksAsOne(QStringList lines)
{
    static const QRegularExpression blanks(QStringLiteral("[ \u00A0\t\u00AD]*[ \u00A0\t][ \u00A0\t\u00AD]*"));
    for (QString &line : lines) {
        QString out;
        qsizetype at = 0;
        for (const QRegularExpressionMatch &match : blanks.globalMatch(line)) {
            out += QStringView(line).mid(at, match.capturedStart() - at);
            out += QLatin1Char(' ') + match.captured().remove(QRegularExpression(QStringLiteral("[^\u00AD]")));
            at = match.capturedEnd();
        }
        out += QStringView(line).mid(at);
        line = out;
    }
    return lines;
}

// `read` with the lines a reader broke rejoined where together they begin
// the expected line: poppler's raw order starts a new line where a kerned
// pair draws its second glyph back by more than a fifth of the font size
// (Lato's "//"). No character is dropped or added.
QStringList rejoined(const QStringList &read, const QStringList &expected)
{
    QStringList lines;
    for (qsizetype k = 0; k < read.size(); ++k) {
        QString line = read[k];
        const QString wanted = expected.value(lines.size());
        while (line != wanted && k + 1 < read.size() && wanted.startsWith(line + read[k + 1]))
            line += read[++k];
        lines << line;
    }
    return lines;
}

QString randomText(QRandomGenerator &random, const QString &letters)
{
    static const QString blanks = QStringLiteral(" \u00A0\u00AD\t");
    const int length = 1 + int(random.bounded(24));
    QString text;
    for (int i = 0; i < length; ++i) {
        const bool blank = i > 0 && i + 1 < length && random.bounded(5) == 0;
        text += blank ? blanks[random.bounded(blanks.size())] : letters[random.bounded(letters.size())];
    }
    return text;
}

} // namespace

// Random texts of an office's characters, in every font the documents are
// written in (Arial as Liberation Sans in its four styles, a ligating font,
// a font drawn as outlines), written by one writer into several files and
// read back from each: they come back exactly as written.
void TestPdfWriter::randomTextsComeBack()
{
    const quint32 seed = qEnvironmentVariableIsSet("IRVALTA_ROUNDTRIP_SEED")
        ? quint32(qEnvironmentVariableIntValue("IRVALTA_ROUNDTRIP_SEED"))
        : 20241213;
    QRandomGenerator random(seed);
    const QList<FontSpec> fonts{font(QStringLiteral("Arial"), 9),
                                font(QStringLiteral("Arial"), 9, true),
                                font(QStringLiteral("Arial"), 9, false, true),
                                font(QStringLiteral("Arial"), 9, true, true),
                                font(QStringLiteral("Lato"), 9),
                                font(QStringLiteral("Nimbus Sans"), 9)};
    const QString letters = officeCharacters();
    constexpr int kFiles = 5, kPages = 70, kLines = 29;
    PdfWriter writer;
    int checked = 0;
    for (int f = 0; f < kFiles; ++f) {
        Document document;
        QStringList written, writtenIn; // the texts and their fonts
        for (int p = 0; p < kPages; ++p) {
            Page &page = document.pages.emplace_back();
            for (int l = 0; l < kLines; ++l) {
                const QString text = randomText(random, letters);
                const QPointF baseline(15, 20 + 9 * l);
                const FontSpec &spec = fonts[random.bounded(fonts.size())];
                page.items.push_back(
                    PageItem{TextRun{baseline, QRectF(baseline, QSizeF(180, 5)), text, spec, Qt::black}});
                written << text;
                writtenIn << QStringLiteral("%1%2%3").arg(spec.family, spec.bold ? QStringLiteral(" bold") : QString(),
                                                          spec.italic ? QStringLiteral(" italic") : QString());
            }
        }
        const QString file = path(QStringLiteral("random-%1.pdf").arg(f));
        QVERIFY(writer.write(document, file));
        // Readers find blanks in the room between glyphs as well as in the
        // text: poppler and pdf.js give a run of blanks back as one space
        // (and write a no-break space as a space), pypdf adds a blank where a
        // tab left room or two glyphs stand apart (a kerned pair, a stand-in
        // glyph narrower than the outline it is under). Blanks are compared
        // as poppler gives them; every other character exactly, by all three.
        for (const auto &[reader, read, expected] :
             {std::tuple{"pypdf", withoutBlanks(pypdfLines(file)), withoutBlanks(written)},
              std::tuple{"poppler", rejoined(blanksAsOne(popplerLines(file)), blanksAsOne(written)),
                         blanksAsOne(written)},
              std::tuple{"pdf.js", blanksAsOne(pdfjsLines(file)), blanksAsOne(written)}}) {
            for (qsizetype i = 0; i < std::max(read.size(), expected.size()); ++i) {
                QVERIFY2(read.value(i) == expected.value(i),
                         qPrintable(QStringLiteral("%1, seed %2, file %3, line %4 in %5:\n%6")
                                        .arg(QLatin1String(reader))
                                        .arg(seed)
                                        .arg(f)
                                        .arg(i)
                                        .arg(writtenIn.value(i),
                                             visible({read.value(i), expected.value(i), written.value(i)}))));
            }
        }
        checked += int(written.size());
    }
    QCOMPARE(checked, kFiles * kPages * kLines);
}

IRVALTA_TEST(TestPdfWriter)
