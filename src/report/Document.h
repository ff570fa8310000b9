#pragma once

#include "report/Band.h"
#include "report/Element.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <variant>
#include <vector>

namespace irvalta::report {

// Laid-out pages: positioned primitives in millimetres from the page's
// top-left corner. Layout makes them (CompositeReport::layout()); painters
// draw them (Painter.h) without running any hook or measuring any text.

struct PageSetup {
    double width = 210; // A4 portrait
    double height = 297;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    double bandWidth() const { return width - marginLeft - marginRight; }
    double bandTop() const { return marginTop; }
    double bandBottom() const { return height - marginBottom; }
};

// One line of text, drawn from `baseline` (left end). `rect` is its line
// box: the text's measured width and the font's line spacing.
struct TextRun {
    QPointF baseline;
    QRectF rect;
    QString text;
    FontSpec font;
    QColor color;
};

struct BoxRun {
    QRectF rect;
    QColor fill; // invalid: no fill
    QColor pen;
    double penWidth = 0; // 0: no outline
};

struct LineRun {
    QLineF line;
    QColor color;
    double width = 0;
};

struct ImageRun {
    QRectF rect;
    QImage image;
};

// An interleaved 2 of 5 symbol: its digits and its bars, already encoded.
struct BarcodeRun {
    QRectF rect; // the whole symbol
    QString digits;
    std::vector<QRectF> bars;
    QColor color;
};

using Primitive = std::variant<TextRun, BoxRun, LineRun, ImageRun, BarcodeRun>;

struct PageItem {
    Primitive primitive;
    int clip = -1; // index into Page::clips; -1 draws unclipped
};

// Where a band (or one part of a band split over pages) was placed.
struct PlacedBand {
    QString section;
    QString band;
    BandKind kind = BandKind::Detail;
    double top = 0; // mm from the page's top edge
    double height = 0;
    int part = 0; // 0, or 1.. for the continuations of a band taller than a page
};

struct Page {
    std::vector<PageItem> items; // in drawing order
    std::vector<QRectF> clips;   // the rectangles of the placed bands
    std::vector<PlacedBand> bands;
    // Items laid out by sections that lay out the same in every document of
    // a run (CompositeReport::setMemo): items [first, first + count) are the
    // same in every document with a part of this key, so a writer may write
    // them once (PdfWriter.h). In item order, apart from each other.
    struct ReusedPart {
        std::size_t first = 0;
        std::size_t count = 0;
        quint64 key = 0;
    };
    std::vector<ReusedPart> reusedParts;

    // The texts of the page in drawing order, for tests and diagnostics.
    QStringList texts() const;
};

struct Document {
    QString title;
    PageSetup setup;
    std::vector<Page> pages;
};

} // namespace irvalta::report
