#pragma once

#include "report/Document.h"
#include "util/Result.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace irvalta::report {

class Section;

// What the layouts of one run's documents share: the pages laid out by the
// sections each document has in common (CompositeReport::setMemo). Valid for
// as long as those sections and what they read stay the same: one run.
class LayoutMemo {
public:
    LayoutMemo();
    ~LayoutMemo();
    LayoutMemo(const LayoutMemo &) = delete;
    LayoutMemo &operator=(const LayoutMemo &) = delete;

    // Keeps something the hooks now running did besides laying out (a line
    // they wrote to the run's log), to be done again each time their stretch
    // is taken from the memo, in the order it was done. Does nothing outside
    // the laying out of a stretch.
    void redoOnReuse(std::function<void()> effect);

private:
    friend class CompositeReport;
    struct Entry;
    std::vector<std::unique_ptr<Entry>> m_entries;
    Entry *m_recording = nullptr;
};

// A document made of sections printed one after the other into one page
// sequence (A4, 10 mm margins, bands 190 mm wide by default).
//
// Page flow, as layout() applies it:
// - A section starts right below the point where the previous one ended.
// - A band that does not fit above the bottom margin moves whole to a new
//   page; the running section's column headers are repeated at the top of
//   every page it runs onto after printing them. A band that would not fit
//   on a new page either is not moved: it starts right where the previous
//   band ended and is cut between its text lines (an atomic item, such as a
//   bar code, is never cut) onto as many pages as it needs.
// - Text elements that grow make their band taller (Element::grows).
// - A band hook may ask for a new page (BandPrint::newPage).
// - A band with alignToBottom sits against the bottom margin; what follows
//   starts on a new page.
// - Only the last section of the list ends pages, so only its page footers
//   are drawn: stacked against the bottom margin of every page it ends, the
//   last one included, with their space kept free from the moment it starts.
//   Page footers of other sections leave no trace.
// - When the last section holds nothing but page footers (a closing footer),
//   the last section before it with other bands, and those after that one,
//   keep the footers' room free too: the band that would end in it moves to
//   the next page, so no page holds only the footers.
// - A section may stand in the list several times; it prints each time.
class CompositeReport {
public:
    CompositeReport() = default;

    void setTitle(const QString &title) { m_title = title; }
    const QString &title() const { return m_title; }
    void setPageSetup(const PageSetup &setup) { m_setup = setup; }
    const PageSetup &pageSetup() const { return m_setup; }

    // The report does not own its sections; they must outlive layout().
    // A section `sameInEveryDocument` lays out the same in every document of
    // a run given the same place to start: its rows and hooks read nothing
    // that differs between documents, and what its hooks change is read by
    // no section that is not.
    void addSection(Section *section, bool sameInEveryDocument = false)
    {
        m_sections.push_back(section);
        m_sameInEveryDocument.push_back(sameInEveryDocument);
    }
    void clearSections()
    {
        m_sections.clear();
        m_sameInEveryDocument.clear();
    }
    const std::vector<Section *> &sections() const { return m_sections; }

    // When set, layout() empties the list and calls the collector to fill it.
    void setCollector(std::function<void(CompositeReport &)> collector) { m_collector = std::move(collector); }

    // With a memo, a stretch of consecutive sections added as the same in
    // every document is laid out once for each place it starts at (where on
    // the page, with what room kept free) and taken from the memo in the
    // next documents, without running its hooks. What such a stretch lays
    // out is marked on its pages (Page::reusedParts), so that a PdfWriter
    // writes it once. Without a memo (the default) every section
    // is laid out every time.
    void setMemo(LayoutMemo *memo) { m_memo = memo; }

    // Runs every section's hooks (Section.h) in list order and lays out the
    // pages. Throws ReportError for a faulty definition; a section whose
    // printing fails still gets its afterPrint() before the error goes on.
    // Needs a QGuiApplication (text is measured with the fonts' metrics) and
    // runs on its thread, like painting.
    Document layout();

    // layout() then writePdf(); fails with the message of either.
    Status exportPdf(const QString &path);

private:
    QString m_title;
    PageSetup m_setup;
    std::vector<Section *> m_sections;
    std::vector<bool> m_sameInEveryDocument;
    LayoutMemo *m_memo = nullptr;
    std::function<void(CompositeReport &)> m_collector;
};

} // namespace irvalta::report
