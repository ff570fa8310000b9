/*
 * Builds the text elements the report pages place, and breaks column captions. text() and
 * lineColumn() both set shrinkToFit, so a text too wide for its box is drawn smaller, and lineBox
 * gives the height of one line. captionLines wraps a caption at blanks with report::wrapParagraph.
 * For a single word too wide, it tries each break syllableStarts offers and keeps the one whose
 * wider half is narrowest.
 */
#include "pages/PageText.h"

#include "report/TextMetrics.h"
#include "report/Units.h"

#include <algorithm>

namespace irvalta::pages {

double lineBox(double points)
{
    // One line takes 1.3 times the font size in mm: 9 pt is 3.175 mm, so its box is about 4.13 mm
    // high.
    return report::units::pointsToMm(points) * 1.3;
}

report::FontSpec font(double points, bool bold)
{
    report::FontSpec f;
    f.pointSize = points;
    f.bold = bold;
    return f;
}

report::Element text(const QString &name, double x, double top, double width, double points, bool bold,
                     const QString &caption, report::Align align, const QColor &color)
{
    report::Element e = report::Element::label(QRectF(x, top, width, lineBox(points)), caption, font(points, bold));
    e.name = name;
    e.align = align;
    e.color = color;
    e.shrinkToFit = true;
    return e;
}

report::Element lineColumn(const QString &name, const QRectF &box, report::Align align)
{
    // The memo starts with no text; the page fills its lines later, and grows lets the band get
    // taller when there are more lines than the box holds.
    report::Element e = report::Element::memo(box, {}, font(9));
    e.name = name;
    e.align = align;
    e.grows = true;
    e.shrinkToFit = true;
    return e;
}

namespace {

bool isVowel(QChar c)
{
    // The character is lowercased first, so capitals count; accented vowels and ü are vowels too.
    return QStringLiteral("aeiouáéíóúü").contains(c.toLower());
}

// Two consonants that open a syllable together.
bool soundsAsOne(QChar first, QChar second)
{
    static const QStringList pairs = {
        QStringLiteral("bl"), QStringLiteral("br"), QStringLiteral("cl"), QStringLiteral("cr"), QStringLiteral("dr"),
        QStringLiteral("fl"), QStringLiteral("fr"), QStringLiteral("gl"), QStringLiteral("gr"), QStringLiteral("kl"),
        QStringLiteral("kr"), QStringLiteral("pl"), QStringLiteral("pr"), QStringLiteral("tr"), QStringLiteral("ch"),
        QStringLiteral("ll"), QStringLiteral("rr")};
    // The pair is compared in lowercase, so "Tr" matches "tr".
    return pairs.contains(QString(first.toLower()) + second.toLower());
}

} // namespace

QList<qsizetype> syllableStarts(const QString &word)
{
    // Two consonants that sound as one and a vowel from `i` on.
    const auto joinedOnset = [&](qsizetype i) {
        return i + 2 < word.size() && soundsAsOne(word[i], word[i + 1]) && isVowel(word[i + 2]);
    };
    QList<qsizetype> starts;
    // Since i runs from 2 to size − 2, a break leaves at least two letters on each side, and a
    // word of fewer than four letters gives no starts.
    for (qsizetype i = 2; i + 2 <= word.size(); ++i) {
        const QChar before = word[i - 1], at = word[i], after = word[i + 1];
        // Only a consonant with letters on both sides can start a syllable; a blank, digit or mark
        // next to it rules it out.
        if (!before.isLetter() || !at.isLetter() || !after.isLetter() || isVowel(at))
            continue;
        // vowel, consonant, vowel: the consonant opens the syllable.
        const bool single = isVowel(before) && isVowel(after);
        // vowel, two consonants that sound as one, vowel.
        const bool joined = isVowel(before) && joinedOnset(i);
        // vowel, consonant | consonant, vowel (or | two that sound as one, vowel).
        const bool split = !isVowel(before) && isVowel(word[i - 2])
            && ((isVowel(after) && !soundsAsOne(before, at)) || joinedOnset(i));
        // "ordinarias" at i = 2: before is r, word[0] is the vowel o, after is i, and "rd" is not
        // a pair, so it is a split and gives "or-di". "extra" at i = 2: "tr" is followed by a, so
        // joinedOnset gives "ex-tra".
        if (single || joined || split)
            starts.append(i);
    }
    return starts;
}

QStringList captionLines(const report::FontSpec &font, const QString &caption, double width)
{
    QStringList lines = report::wrapParagraph(font, caption, width);
    // When the wrap gives more than two lines, everything after the first is put on the second
    // line, which may then be wider than width.
    if (lines.size() > 2)
        return {lines.first(), lines.mid(1).join(QLatin1Char(' '))};
    // Two lines, or a single line that fits, are kept as they were wrapped.
    if (lines.size() == 2 || report::textWidth(font, caption) <= width)
        return lines;
    // Starting from the unbroken width, a break is taken only when its wider half, hyphen
    // included, is narrower than the whole word.
    double narrowest = report::textWidth(font, caption);
    for (const qsizetype start : syllableStarts(caption)) {
        const QStringList broken{caption.left(start) + QLatin1Char('-'), caption.mid(start)};
        const double wider = std::max(report::textWidth(font, broken[0]), report::textWidth(font, broken[1]));
        if (wider < narrowest) {
            lines = broken;
            narrowest = wider;
        }
    }
    return lines;
}

QString legalLine()
{
    return QStringLiteral("(Conf.Art. 10 inc. d Ley Nº 941)");
}

} // namespace irvalta::pages
