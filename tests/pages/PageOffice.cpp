/*
 * Builds a temporary office database for page tests and composes owners' documents on it, either
 * as laid-out pages or as a PDF that is read back as positioned words. SheetOffice::build writes
 * the run's office text, with the apportionment fixture and any extra blocks merged into its
 * tables, then opens a data module and a page registry over it. select, compose, layout and pdf
 * use the dm and registry that build creates, so build must succeed first. The free helpers search
 * a laid-out Document for placed bands and filled boxes, and group PDF words into lines by page
 * and height.
 */
#include "PageOffice.h"

#include "MakeDb.h"

#include "data/BuildingSelection.h"
#include "document/Composition.h"

#include <QFile>
#include <QMap>

#include <algorithm>

using namespace irvalta;
using namespace irvalta::document;
using namespace irvalta::report;

namespace {

// Appends the rows of each "table" block of `extra` to the same table's
// block in `base`, so the added buildings get the base tables' fields.
QString appendRows(const QString &base, const QString &extra)
{
    // Groups the rows of extra by table name. Lines before the first "table" line, blank lines and
    // lines starting with '#' are dropped.
    QMap<QString, QStringList> rows;
    QString table;
    for (const QString &line : extra.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("table ")))
            table = line.mid(6).trimmed();
        else if (!table.isEmpty() && !line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            rows[table].append(line);
    }
    // Each table's extra rows are output just before the next "table" line of base, which is the
    // end of that table's block. take removes them, so a table that base names twice gets them
    // only once, and extra rows for a table base lacks are never output.
    QStringList out;
    QString current;
    for (const QString &line : base.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("table "))) {
            out += rows.take(current);
            current = line.mid(6).trimmed();
        }
        out.append(line);
    }
    // The last block of base has no following "table" line, so its rows are added after the loop.
    out += rows.take(current);
    return out.join(QLatin1Char('\n'));
}

} // namespace

bool SheetOffice::build(const QString &more)
{
    const QString base = runOfficeText();
    const QString extra = readText(QStringLiteral(IRVALTA_SOURCE_DIR "/tests/pages/fixtures/apportionment-office.txt"));
    const QString tables = dir.filePath(QStringLiteral("Tablas"));
    // more is appended to the fixture as plain text, so a "table" line in more starts a block
    // whose rows join that table.
    const Status built = makedb::buildFromText(appendRows(base, extra + more), tables);
    if (!built) {
        qWarning("%s", qPrintable(built.error()));
        return false;
    }
    data::TDM1::Options options;
    options.databaseDir = tables;
    options.workingDir = dir.path();
    dm = std::make_unique<data::TDM1>(options);
    dm->DataModuleCreate();
    registry = std::make_unique<pages::PageRegistry>(pages::PageContext{*dm, document});
    // build reports success only if the data module says its database is usable after creation,
    // not just because the files were written.
    return dm->DatabaseOK();
}

bool SheetOffice::select(int building)
{
    // The building number is passed as text. The settlement that is chosen lands in
    // document.settlement, which tests read after selecting. Only the Shown result counts as
    // success.
    return data::showListedBuilding(dm->Edificios, dm->CtaEdificio, dm->IrvaMailer, QString::number(building),
                                    document.settlement)
        == data::SelectionResult::Shown;
}

void SheetOffice::compose(CompositeReport &report)
{
    // Nothing is added here. The lambda becomes the report's collector and captures this, so the
    // office must outlive the report.
    report.setCollector([this](CompositeReport &r) { AddOwnerReportPages(r, {*dm, document, *registry, nullptr}); });
}

Document SheetOffice::layout()
{
    CompositeReport report;
    compose(report);
    return report.layout();
}

PdfText SheetOffice::pdf()
{
    CompositeReport report;
    compose(report);
    // The PDF is written into the temporary directory. An export failure is logged and returns an
    // empty PdfText, so later word searches find nothing.
    const QString path = dir.filePath(QStringLiteral("documento.pdf"));
    if (const Status exported = report.exportPdf(path); !exported) {
        qWarning("%s", qPrintable(exported.error()));
        return {};
    }
    return readPdfText(path);
}

std::vector<Placed> bandsOf(const Document &document, const QString &section, BandKind kind)
{
    std::vector<Placed> out;
    // The result is in page order and, within a page, in placement order; each band is tagged with
    // its zero-based page index.
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        for (const PlacedBand &b : document.pages[p].bands) {
            if (b.section == section && b.kind == kind)
                out.push_back({int(p), b});
        }
    }
    return out;
}

bool hasBox(const Page &page, const QRectF &rect, const QColor &fill)
{
    return std::any_of(page.items.begin(), page.items.end(), [&](const PageItem &item) {
        const auto *b = std::get_if<BoxRun>(&item.primitive);
        // The fill must match exactly, while left, top, width and height may each differ from rect
        // by less than kMm (0.05 mm).
        return b && b->fill == fill && qAbs(b->rect.left() - rect.left()) < kMm
            && qAbs(b->rect.top() - rect.top()) < kMm && qAbs(b->rect.width() - rect.width()) < kMm
            && qAbs(b->rect.height() - rect.height()) < kMm;
    });
}

// The words on the line of `word` (same page, same height), left to right.
QStringList lineOf(const PdfText &pdf, const PdfWord &word)
{
    QList<PdfWord> line;
    for (const PdfWord &w : pdf.words) {
        // Words whose vertical centres are less than 0.8 mm apart count as one line.
        if (w.page == word.page && qAbs(w.mm.center().y() - word.mm.center().y()) < 0.8)
            line.append(w);
    }
    std::sort(line.begin(), line.end(), [](const PdfWord &a, const PdfWord &b) { return a.mm.left() < b.mm.left(); });
    QStringList out;
    for (const PdfWord &w : line)
        out.append(w.text);
    return out;
}

QStringList firstLineWith(const PdfText &pdf, const QString &text)
{
    const QList<PdfWord> found = pdf.find(text);
    // Only the first match in pdf.find's order is used. With no match the result is empty.
    return found.isEmpty() ? QStringList() : lineOf(pdf, found.first());
}

QStringList linesWith(const PdfText &pdf, const QString &text)
{
    QList<PdfWord> found = pdf.find(text);
    // Matches are sorted by page, then by top edge. Two matches on one line each add that line, so
    // it appears twice.
    std::sort(found.begin(), found.end(), [](const PdfWord &a, const PdfWord &b) {
        return a.page != b.page ? a.page < b.page : a.mm.top() < b.mm.top();
    });
    QStringList out;
    for (const PdfWord &word : found)
        out.append(lineOf(pdf, word).join(QLatin1Char(' ')));
    return out;
}
