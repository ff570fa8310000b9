#pragma once

#include "report/Band.h"

#include <QString>
#include <deque>

namespace irvalta::report {

class RowSource;

// What a band before-print hook may decide for the band about to print.
struct BandPrint {
    bool print = true;    // false: the band is left out (no space, no sums)
    bool newPage = false; // true: the band starts at the top of a new page
                          // (no effect when nothing is on the current page yet)
};

// A report section: a list of bands and the four hooks.
//
// Printing one section (CompositeReport::layout() does it for each section
// of its list, in list order):
//   1. beforePrint(print), once, before anything of the section is laid out.
//      It selects the section's rows; clearing `print` cancels the section,
//      which then leaves no trace (no title, no summary, no space).
//   2. For each band, in printing order: beforeBandPrint(band, control),
//      which may hide the band, ask for a new page or change the band and
//      its elements (colours, captions, positions); then, for each visible
//      text element of the band in element order, fieldPrint(element, text)
//      with the element's formatted text, which it may rewrite (empty prints
//      nothing).
//   3. afterPrint(), once, after the section; it always runs, also when
//      beforePrint cancelled the section. It clears what beforePrint set up.
//
// Printing order of the bands: titles; column headers; then for each row of
// rows() (from first() to eof(); a section without rows prints one pass):
// the group headers whose key changed (an outer change restarts the inner
// groups), the detail bands, then per sub-detail row source its headers, its
// bands once per child row and its footers; after the last row the
// summaries; and, for the document's last section, its page footers at the
// bottom of each page it ends. Bands of one kind print in list order.
// Column headers repeated on a new page, and page footers, are laid out when
// the page breaks: after the hooks of the band that moved to the new page.
// BandPrint::newPage means nothing to a page footer.
//
// The row the bands read. Right after beforePrint the engine moves rows() to
// their first row, so titles and column headers show the first row's
// values; each pass of the walk shows its row (a column header repeated on a
// new page shows the row whose band moved there); after the walk rows()
// stand on their last row (RowSource.h), so summaries, and the page footers
// drawn when the section ends, show the last row's values. With no rows at
// all data fields print empty. Aggregates (SUM, COUNT) count the rows whose
// detail band printed, whichever band shows them.
//
// Changes made by hooks stay in the section (as on the old platform): a hook
// that colours one row sets the colour of the others too. Hooks must not add
// or remove bands or elements while the section prints.
class Section {
public:
    explicit Section(QString name = QString());
    virtual ~Section();
    Section(const Section &) = delete;
    Section &operator=(const Section &) = delete;

    const QString &name() const { return m_name; }

    // The rows the detail bands walk; the caller keeps them alive.
    void setRows(RowSource *rows) { m_rows = rows; }
    RowSource *rows() const { return m_rows; }

    // References stay valid while the section lives.
    Band &addBand(const Band &band);
    Band &addBand(BandKind kind, double height, const QString &name = QString());
    std::deque<Band> &bands() { return m_bands; }
    const std::deque<Band> &bands() const { return m_bands; }
    Band *band(const QString &bandName);
    // An element by name, searched through all bands; null when absent.
    Element *element(const QString &elementName);

    // The hooks, with no-op defaults. Called by the engine only.
    virtual void beforePrint(bool &print);
    virtual void beforeBandPrint(Band &band, BandPrint &control);
    virtual void fieldPrint(Element &element, QString &text);
    virtual void afterPrint();

private:
    QString m_name;
    RowSource *m_rows = nullptr;
    std::deque<Band> m_bands;
};

} // namespace irvalta::report
