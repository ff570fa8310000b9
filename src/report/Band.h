#pragma once

#include "report/Element.h"
#include "report/Units.h"

#include <QColor>
#include <QString>
#include <vector>

namespace irvalta::report {

class RowSource;

// Band kinds, in the order they print within one section (see Section.h).
enum class BandKind {
    Title,           // once, at the start of the section, reading the first row
    ColumnHeader,    // after the title, and again at the top of every further page the section runs onto
    GroupHeader,     // before each run of rows sharing the value of `groupField`
    Detail,          // once per row of the section's rows
    SubDetailHeader, // per master row, before the child rows of the sub-detail on `rows`
    SubDetail,       // once per row of `rows`, a child row source that follows the master row
    SubDetailFooter, // per master row, after the child rows of the sub-detail on `rows`
    Summary,         // once, after the last row, still reading it
    PageFooter,      // at the bottom of the pages the section ends; only the document's last section ends pages
};

QString bandKindName(BandKind kind);

// Rules (lines) drawn inside the band along its edges; left and right ones
// follow the band when it grows.
struct Rules {
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    QColor color = Qt::black;
    double width = units::pixelsToMm(1); // mm
};

// A band: a strip 190 mm wide (the page's band area) and `height` mm high
// holding positioned elements. A plain aggregate for layout tables.
struct Band {
    BandKind kind = BandKind::Detail;
    QString name{};
    double height = 0;             // mm, before growing
    QColor background = Qt::white; // invalid or transparent: no fill
    Rules rules{};
    // Placed against the bottom margin of the page it prints on (the page
    // where its section ends, for a summary); what follows starts on a new page.
    bool alignToBottom = false;
    // mm of what follows that must share the page with this band: a heading
    // without that much room under it starts a new page instead of staying
    // alone at the bottom of one. 0: none.
    double keepWithNext = 0;
    QString groupField{};            // GroupHeader: the field whose change starts a group
    RowSource *rows = nullptr;       // SubDetail, SubDetailHeader, SubDetailFooter: the child rows
    std::vector<Element> elements{}; // drawn in this order, over the background, under the rules

    Element &add(const Element &element)
    {
        elements.push_back(element);
        return elements.back();
    }
    Element *element(const QString &elementName);
};

} // namespace irvalta::report
