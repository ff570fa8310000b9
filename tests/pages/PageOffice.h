#pragma once

#include "PdfProbe.h"
#include "TestFiles.h"

#include "data/DataModule.h"
#include "document/DocumentContext.h"
#include "pages/PageRegistry.h"
#include "report/CompositeReport.h"

#include <QTemporaryDir>
#include <memory>
#include <vector>

// The office the page tests compose owners' documents on, and what they
// read back from the laid-out pages and the PDFs.

inline constexpr double kMm = 0.05;

// The document run's office with the buildings of the apportionment cases
// (tests/pages/fixtures/apportionment-office.txt); one building selected as
// the main window selects it.
struct SheetOffice {
    QTemporaryDir dir;
    std::unique_ptr<irvalta::data::TDM1> dm;
    irvalta::document::DocumentContext document;
    std::unique_ptr<irvalta::pages::PageRegistry> registry;

    // `more` holds further blocks in the fixture's form: each "table" block
    // is appended to that table's rows, so added rows get its fields.
    bool build(const QString &more = {});
    bool select(int building);
    // An owner's document as the run composes it.
    void compose(irvalta::report::CompositeReport &report);
    irvalta::report::Document layout();
    PdfText pdf();
};

struct Placed {
    int page;
    irvalta::report::PlacedBand band;
};

std::vector<Placed> bandsOf(const irvalta::report::Document &document, const QString &section,
                            irvalta::report::BandKind kind);
bool hasBox(const irvalta::report::Page &page, const QRectF &rect, const QColor &fill);
// The words on the line of `word` (same page, same height), left to right.
QStringList lineOf(const PdfText &pdf, const PdfWord &word);
QStringList firstLineWith(const PdfText &pdf, const QString &text);
// The words of every line that holds `text`, one joined line each, from the
// top of the document down.
QStringList linesWith(const PdfText &pdf, const QString &text);
