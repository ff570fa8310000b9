/*
 * Checks that richtext::plainTextOf reduces RTF bytes to the text a reader sees, and that
 * malformed, truncated or deeply nested input still returns the text before the damage.
 * Table-driven rows feed bytes and expected text through one shared comparison. Two further cases
 * build their input in code: one nests a group a hundred thousand levels deep, the other cuts a
 * realistic note at every byte length. kOfficeNote is the common sample for the whole-note row and
 * for the cutting loop.
 */
#include "TestRichText.h"

#include "TestRegistry.h"
#include "pages/RichText.h"

#include <QStringDecoder>
#include <QTest>

namespace richtext = irvalta::pages::richtext;

namespace {

// Expected strings are written as UTF-8 source literals, so accented letters compare equal to the
// decoded output.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// A note as the administration program writes it.
const QByteArray kOfficeNote =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang11274{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 Estimados propietarios:\\par\r\n"
    "\\par\r\n"
    "La obra comenzar\\'e1 en junio.\\tab Gracias.\\par\r\n"
    "}\r\n";

} // namespace

void TestRichText::plainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Bytes with no RTF header are read as text in code page 1252, so byte F3 becomes ó. Braces,
    // CR/LF and the trailing backslash are kept literally.
    QTest::newRow("plain text unchanged") << QByteArray("Se renov\xf3 el seguro.\r\nHorario: 10 a 17 {hs}\\")
                                          << u("Se renovó el seguro.\r\nHorario: 10 a 17 {hs}\\");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("office note") << kOfficeNote
                                 << u("Estimados propietarios:\n\nLa obra comenzará en junio.\tGracias.\n");
    QTest::newRow("hex escape in 1252") << QByteArray("{\\rtf1\\ansi R\\'edo\\'f1\\'80}") << u("Ríoñ€");
    // The expected text depends on whether this Qt build has a windows-1251 decoder. Without one,
    // the same bytes come out as their 1252 characters.
    QTest::newRow("hex escape in 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}")
                                        << (QStringDecoder("windows-1251").isValid() ? u("Аб") : u("Àá"));
    QTest::newRow("unicode with its fallback") << QByteArray("{\\rtf1 R\\u237?o}") << u("Río");
    QTest::newRow("unicode, escaped fallback") << QByteArray("{\\rtf1 R\\u237\\'edo}") << u("Río");
    QTest::newRow("unicode, two fallback bytes") << QByteArray("{\\rtf1\\uc2 R\\u237 ??o}") << u("Río");
    QTest::newRow("unicode, no fallback") << QByteArray("{\\rtf1\\uc0 R\\u237 o}") << u("Río");
    QTest::newRow("unicode negative") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
    QTest::newRow("fallback count scoped to its group")
        << QByteArray("{\\rtf1 {\\uc2 a\\u237 ??}b\\u237?c}") << u("aíbíc");
    QTest::newRow("line and tab") << QByteArray("{\\rtf1 a\\line b\\tab c}") << u("a\nb\tc");
    QTest::newRow("escaped braces and backslash") << QByteArray("{\\rtf1 \\{x\\}\\\\}") << u("{x}\\");
    QTest::newRow("markup only") << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\b\\b0}") << QString();
    QTest::newRow("blank paragraphs") << QByteArray("{\\rtf1\\pard\\par\\par  \\par}") << u("\n\n \n");
    QTest::newRow("style sheet and info skipped")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\author Ana}}Hola}") << u("Hola");
    QTest::newRow("unknown starred destination")
        << QByteArray("{\\rtf1{\\*\\panose 020b0604020202020204}{\\*\\unknownword {x}y}ok}") << u("ok");
    QTest::newRow("field result kept, instruction skipped")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt sitio}}}") << u("sitio");
    // The explicit length 26 is the whole literal. \bin3 takes the three braces after its
    // delimiter as raw data, so they close nothing. "b" still sits inside the skipped pict group,
    // and the next brace ends that group.
    QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a{\\pict\\bin3 }}}b}c", 26) << u("ac");
    QTest::newRow("binary data inline") << QByteArray("{\\rtf1 a\\bin2 xyb}") << u("ab");
    // A control word ends at one space, which is consumed. The second space is real text.
    QTest::newRow("word delimiter space eaten") << QByteArray("{\\rtf1\\b Hola\\b0  mundo}") << u("Hola mundo");
    // \~ becomes U+00A0, the optional hyphen \- disappears, and \_ becomes a plain hyphen.
    QTest::newRow("non-breaking space and hyphens") << QByteArray("{\\rtf1 a\\~b\\-c\\_d}") << u("a\u00A0bc-d");
    QTest::newRow("leading blanks before the header") << QByteArray(" \r\n{\\rtf1 x}") << u("x");
    QTest::newRow("text after the document") << QByteArray("{\\rtf1 x}y") << u("xy");
}

void TestRichText::plainText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(richtext::plainTextOf(bytes), text);
}

void TestRichText::brokenMarkupEndsQuietly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Every row here is cut or malformed. The reader must return the text before the fault rather
    // than fail.
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 abc\\") << u("abc");
    QTest::newRow("hex escape cut after the quote") << QByteArray("{\\rtf1 abc\\'") << u("abc");
    QTest::newRow("hex escape cut after one digit") << QByteArray("{\\rtf1 abc\\'e") << u("abc");
    QTest::newRow("hex escape not hex") << QByteArray("{\\rtf1 a\\'zzb}") << u("azzb");
    QTest::newRow("unicode at the end") << QByteArray("{\\rtf1 a\\u237") << u("aí");
    // A parameter too large for its integer yields no character, and its '?' fallback is still
    // dropped.
    QTest::newRow("huge parameter") << QByteArray("{\\rtf1 a\\u99999999999999999999?b}") << u("ab");
    // A \bin count larger than the remaining input ends the read; the "xy" after it is lost.
    QTest::newRow("binary count past the end") << QByteArray("{\\rtf1 a\\bin999999 xy") << u("a");
    // A negative count consumes nothing, so "b" is still read as text.
    QTest::newRow("negative binary count") << QByteArray("{\\rtf1 a\\bin-5 b}") << u("ab");
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 a{\\b b{\\i c") << u("abc");
    QTest::newRow("too many closing braces") << QByteArray("{\\rtf1 a}}}}b") << u("ab");
    // The explicit length 14 keeps the embedded NUL bytes in the array. The expected text has none
    // of them.
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b\\\0c}", 14) << u("abc");
    QTest::newRow("overlong control word")
        << QByteArray("{\\rtf1 a\\") + QByteArray(5000, 'x') + QByteArray(" b}") << u("ab");
}

void TestRichText::brokenMarkupEndsQuietly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(richtext::plainTextOf(bytes), text);
}

// Groups nested far deeper than any note keeps the reader's memory bounded
// and the braces matched: the text after them is still skipped or kept as
// its own group says.
void TestRichText::deepGroupsStayBounded()
{
    const int depth = 100000;
    // The fonttbl destination has to stay skipped through all 100000 nested groups and end only at
    // its own matching brace. So "y" is dropped, and "b" after it is kept.
    const QByteArray skipped = "{\\rtf1 a{\\fonttbl" + QByteArray(depth, '{') + "x" + QByteArray(depth, '}') + "y}b}";
    QCOMPARE(richtext::plainTextOf(skipped), u("ab"));
    const QByteArray kept = "{\\rtf1 a" + QByteArray(depth, '{') + "x" + QByteArray(depth, '}') + "b}";
    QCOMPARE(richtext::plainTextOf(kept), u("axb"));
}

// A note cut anywhere, as a damaged memo would hold it, reads as the text
// before the cut. (A cut may turn one control word into another, "\\pard"
// into "\\par": line breaks aside.)
void TestRichText::everyPrefixOfANote()
{
    // Line breaks are removed because a cut can turn \pard into \par and add a break the whole
    // note lacks.
    const auto withoutBreaks = [](QString text) { return text.remove(QLatin1Char('\n')); };
    const QString whole = withoutBreaks(richtext::plainTextOf(kOfficeNote));
    QVERIFY(whole.endsWith(u("Gracias.")));
    // Cuts begin at five bytes, the length of "{\rtf". On failure, the message names the prefix
    // length.
    for (qsizetype n = 5; n <= kOfficeNote.size(); ++n) {
        const QString text = withoutBreaks(richtext::plainTextOf(kOfficeNote.left(n)));
        QVERIFY2(whole.startsWith(text), qPrintable(QString::number(n)));
    }
}

IRVALTA_TEST(TestRichText)
