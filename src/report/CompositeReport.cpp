#include "report/CompositeReport.h"

#include "report/Barcode.h"
#include "report/Expression.h"
#include "report/Painter.h"
#include "report/PdfWriter.h"
#include "report/ReportError.h"
#include "report/RowSource.h"
#include "report/Section.h"
#include "report/TextMetrics.h"
#include "report/ValueText.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace irvalta::report {
namespace {

// Positions are kept to 0.1 mm by the designs; this absorbs rounding.
constexpr double kEps = 1e-6;

// Where a band kind prints in the walk of a section.
enum class Phase { Title, ColumnHeader, Group, Row, Child, End, PageFooter };

Phase phaseOf(BandKind kind)
{
    switch (kind) {
    case BandKind::Title:
        return Phase::Title;
    case BandKind::ColumnHeader:
        return Phase::ColumnHeader;
    case BandKind::GroupHeader:
        return Phase::Group;
    case BandKind::Detail:
        return Phase::Row;
    case BandKind::SubDetailHeader:
    case BandKind::SubDetail:
    case BandKind::SubDetailFooter:
        return Phase::Child;
    case BandKind::Summary:
        return Phase::End;
    case BandKind::PageFooter:
        return Phase::PageFooter;
    }
    return Phase::Row;
}

// The rows a band's data fields and expressions read: the sub-detail's own
// rows for its repeated band, the section's rows for every other band (the
// headers and footers of a sub-detail show its master row).
const RowSource *rowsOf(const Band &band, const Section &section)
{
    switch (band.kind) {
    case BandKind::SubDetail:
        return band.rows;
    case BandKind::Title:
    case BandKind::ColumnHeader:
    case BandKind::GroupHeader:
    case BandKind::Detail:
    case BandKind::SubDetailHeader:
    case BandKind::SubDetailFooter:
    case BandKind::Summary:
    case BandKind::PageFooter:
        return section.rows();
    }
    return section.rows();
}

// The rows whose printing feeds the aggregates of an expression in `band`:
// a sub-detail's rows for its bands, null (the section's detail rows) for
// the others.
const RowSource *aggregateScopeOf(const Band &band)
{
    return phaseOf(band.kind) == Phase::Child ? band.rows : nullptr;
}

QString where(const Section &section, const Band &band, const Element *element = nullptr)
{
    QString text = QStringLiteral("sección \"%1\", banda %2 \"%3\"")
                       .arg(section.name(), bandKindName(band.kind), band.name);
    if (element)
        text += QStringLiteral(", elemento \"%1\"").arg(element->name);
    return text;
}

void translate(Primitive &primitive, const QPointF &by)
{
    std::visit(
        [&by](auto &p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, TextRun>) {
                p.baseline += by;
                p.rect.translate(by);
            } else if constexpr (std::is_same_v<T, LineRun>) {
                p.line.translate(by);
            } else if constexpr (std::is_same_v<T, BarcodeRun>) {
                p.rect.translate(by);
                for (QRectF &bar : p.bars)
                    bar.translate(by);
            } else {
                p.rect.translate(by);
            }
        },
        primitive);
}

// The vertical extent of a primitive, band-local.
std::pair<double, double> verticalExtent(const Primitive &primitive)
{
    return std::visit(
        [](const auto &p) -> std::pair<double, double> {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, LineRun>)
                return {std::min(p.line.y1(), p.line.y2()), std::max(p.line.y1(), p.line.y2())};
            else
                return {p.rect.top(), p.rect.bottom()};
        },
        primitive);
}

// A band laid out at the band's origin, not yet placed on a page.
struct LaidBand {
    double height = 0;
    std::vector<Primitive> items;
    // Items that must not be cut when a band taller than a page is split:
    // text lines, bar codes, images (indexes into items).
    std::vector<bool> atomic;

    void add(Primitive p, bool isAtomic = false)
    {
        items.push_back(std::move(p));
        atomic.push_back(isAtomic);
    }
};

struct ExpressionState {
    const Band *band = nullptr;
    QString source;
    Expression expression;
    std::vector<double> aggregates;
};

// Sections laid out one after the other from some place of a page: what
// they added to that page (clip indexes from its first clip on), the pages
// they went on to and where the next section starts.
struct LaidStretch {
    Page tail;
    std::vector<Page> pages;
    double cursor = 0;
    double freshTop = 0;
};

class Flow {
public:
    explicit Flow(const PageSetup &setup) : m_setup(setup) { startPage(); }

    Document take(const QString &title)
    {
        m_document.title = title;
        m_document.setup = m_setup;
        return std::move(m_document);
    }

    // The room the document's closing page footers take at the foot of the
    // last page; the sections from the last one with content on keep it free.
    void setClosingRoom(double height) { m_closingRoom = height; }

    void runSection(Section &section, bool endsDocument, bool keepsClosingRoom)
    {
        m_keepsClosingRoom = keepsClosingRoom;
        bool print = true;
        section.beforePrint(print);
        if (print) {
            try {
                printSection(section, endsDocument);
            } catch (...) {
                m_running = nullptr;
                m_footerSection = nullptr;
                section.afterPrint();
                throw;
            }
        }
        section.afterPrint();
    }

    // Where the flow stands between sections: the page it writes on, what
    // that page holds, and the place and room of the next band.
    struct Mark {
        std::size_t page, items, clips, bands;
        double cursor, freshTop, closingRoom;
    };
    Mark mark() const
    {
        const Page &page = m_document.pages.back();
        return {m_document.pages.size() - 1,
                page.items.size(),
                page.clips.size(),
                page.bands.size(),
                m_cursor,
                m_freshTop,
                m_closingRoom};
    }

    // What the flow laid out since `from`: the end of the page it was on,
    // the pages after it and where it stopped.
    LaidStretch since(const Mark &from) const
    {
        LaidStretch laid;
        const Page &start = m_document.pages[from.page];
        laid.tail.clips.assign(start.clips.begin() + qsizetype(from.clips), start.clips.end());
        laid.tail.bands.assign(start.bands.begin() + qsizetype(from.bands), start.bands.end());
        for (auto it = start.items.begin() + qsizetype(from.items); it != start.items.end(); ++it) {
            laid.tail.items.push_back(*it);
            if (it->clip >= 0)
                laid.tail.items.back().clip -= int(from.clips);
        }
        laid.pages.assign(m_document.pages.begin() + qsizetype(from.page) + 1, m_document.pages.end());
        laid.cursor = m_cursor;
        laid.freshTop = m_freshTop;
        return laid;
    }

    // Marks what was laid out since `from` as reusable: the end of the page
    // it started on, then every page after it, under keys[0], keys[1]...
    void markReusable(const Mark &from, const std::vector<quint64> &keys)
    {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Page &page = m_document.pages[from.page + i];
            const std::size_t first = i == 0 ? from.items : 0;
            if (page.items.size() > first)
                page.reusedParts.push_back({first, page.items.size() - first, keys[i]});
        }
    }

    void replay(const LaidStretch &laid)
    {
        Page &page = m_document.pages.back();
        const int clips = int(page.clips.size());
        page.clips.insert(page.clips.end(), laid.tail.clips.begin(), laid.tail.clips.end());
        page.bands.insert(page.bands.end(), laid.tail.bands.begin(), laid.tail.bands.end());
        for (const PageItem &item : laid.tail.items)
            page.items.push_back(PageItem{item.primitive, item.clip >= 0 ? item.clip + clips : item.clip});
        m_document.pages.insert(m_document.pages.end(), laid.pages.begin(), laid.pages.end());
        m_cursor = laid.cursor;
        m_freshTop = laid.freshTop;
    }

private:
    void printSection(Section &section, bool endsDocument)
    {
        m_running = &section;
        m_headerPrinted = false;
        m_headerHeight = 0;
        m_groupKeys.clear();
        validate(section);
        compileExpressions(section);

        if (endsDocument && hasBands(section, Phase::PageFooter)) {
            double reserve = 0;
            for (const Band &b : section.bands()) {
                if (phaseOf(b.kind) == Phase::PageFooter)
                    reserve += b.height;
            }
            // The page the section starts on must have room for its footers;
            // the earlier sections ended that page, so it gets none.
            if (m_cursor > m_setup.bandBottom() - reserve + kEps)
                startPage();
            m_footerSection = &section;
            m_footerReserve = reserve;
        }

        // The rows stand on their first row while the titles print and, once
        // walked, on their last row while the summaries print (RowSource.h).
        RowSource *rows = section.rows();
        if (rows)
            rows->first();
        printPhase(section, Phase::Title);
        printPhase(section, Phase::ColumnHeader);
        m_headerPrinted = true;

        if (rows) {
            for (bool firstRow = true; !rows->eof(); rows->next(), firstRow = false)
                printRow(section, firstRow);
        } else {
            printRow(section, true);
        }

        printPhase(section, Phase::End);
        if (m_footerSection == &section) {
            drawPageFooters();
            m_footerSection = nullptr;
            m_footerReserve = 0;
        }
        m_running = nullptr;
    }

    // Faults of the band structure, found before anything prints.
    static void validate(const Section &section)
    {
        for (const Band &band : section.bands()) {
            const auto fail = [&](const QString &why) {
                throw ReportError(where(section, band) + QStringLiteral(": ") + why);
            };
            if (band.kind == BandKind::GroupHeader && band.groupField.isEmpty())
                fail(QStringLiteral("un encabezado de grupo necesita su campo de grupo"));
            if (phaseOf(band.kind) != Phase::Child)
                continue;
            if (!band.rows)
                fail(QStringLiteral("una banda de subdetalle necesita sus filas"));
            if (band.rows == section.rows())
                fail(QStringLiteral("un subdetalle no puede recorrer las filas de su propia sección"));
            const bool hasDetail = std::any_of(section.bands().begin(), section.bands().end(), [&](const Band &b) {
                return b.kind == BandKind::SubDetail && b.rows == band.rows;
            });
            if (!hasDetail)
                fail(QStringLiteral("ninguna banda de subdetalle recorre las filas de este encabezado o pie"));
        }
    }

    static bool hasBands(const Section &section, Phase phase)
    {
        return std::any_of(section.bands().begin(), section.bands().end(),
                           [phase](const Band &b) { return phaseOf(b.kind) == phase; });
    }

    void printPhase(Section &section, Phase phase)
    {
        for (Band &band : section.bands()) {
            if (phaseOf(band.kind) == phase)
                printBand(section, band);
        }
    }

    void printRow(Section &section, bool firstRow)
    {
        const RowSource *rows = section.rows();

        // Group headers: a change of an outer key restarts the inner groups.
        bool changed = firstRow;
        std::size_t level = 0;
        for (Band &band : section.bands()) {
            if (band.kind != BandKind::GroupHeader)
                continue;
            const QVariant key = rows ? rows->value(band.groupField) : QVariant();
            if (level >= m_groupKeys.size())
                m_groupKeys.resize(level + 1);
            if (!changed && m_groupKeys[level] != key)
                changed = true;
            m_groupKeys[level] = key;
            if (changed)
                printBand(section, band);
            ++level;
        }

        bool counted = false;
        for (Band &band : section.bands()) {
            if (band.kind != BandKind::Detail)
                continue;
            printBand(section, band, [&] {
                if (!counted)
                    accumulate(nullptr, rows);
                counted = true;
            });
        }

        // Sub-details, one run per child row source, in the order they appear.
        std::vector<RowSource *> children;
        for (Band &band : section.bands()) {
            if (band.kind != BandKind::SubDetail)
                continue;
            if (std::find(children.begin(), children.end(), band.rows) == children.end())
                children.push_back(band.rows);
        }
        for (RowSource *child : children)
            printSubDetail(section, child);
    }

    void printSubDetail(Section &section, RowSource *child)
    {
        resetAggregates(child);
        for (Band &band : section.bands()) {
            if (band.kind == BandKind::SubDetailHeader && band.rows == child)
                printBand(section, band);
        }
        for (child->first(); !child->eof(); child->next()) {
            bool counted = false;
            for (Band &band : section.bands()) {
                if (band.kind != BandKind::SubDetail || band.rows != child)
                    continue;
                printBand(section, band, [&] {
                    if (!counted)
                        accumulate(child, child);
                    counted = true;
                });
            }
        }
        for (Band &band : section.bands()) {
            if (band.kind == BandKind::SubDetailFooter && band.rows == child)
                printBand(section, band);
        }
    }

    // Runs the band hook, then (when the band prints) `shown`, lays the band
    // out and places it.
    void printBand(Section &section, Band &band, const std::function<void()> &shown = {})
    {
        BandPrint control;
        section.beforeBandPrint(band, control);
        if (!control.print)
            return;
        if (shown)
            shown();
        if (control.newPage && !atFreshPosition())
            newPage();
        const LaidBand laid = layoutBand(section, band);
        if (band.keepWithNext > 0 && !atFreshPosition()
            && m_cursor + laid.height + band.keepWithNext > bottomLimit() + kEps)
            newPage();
        place(section, band, laid);
    }

    // ---- Expressions and their aggregates -------------------------------

    void compileExpressions(Section &section)
    {
        m_expressions.clear();
        for (Band &band : section.bands()) {
            for (Element &element : band.elements) {
                if (element.kind == ElementKind::Expression)
                    compile(section, band, element);
            }
        }
    }

    ExpressionState &compile(Section &section, const Band &band, const Element &element)
    {
        ExpressionState &state = m_expressions[&element];
        if (state.band && state.source == element.text)
            return state;
        try {
            state.expression = Expression::parse(element.text);
        } catch (const Expression::SyntaxError &e) {
            throw ReportError(QStringLiteral("%1: expresión \"%2\", posición %3: %4")
                                  .arg(where(section, band, &element), element.text)
                                  .arg(e.position)
                                  .arg(e.message));
        }
        state.band = &band;
        state.source = element.text;
        state.aggregates.assign(std::size_t(state.expression.aggregateCount()), 0.0);
        return state;
    }

    // Adds the current row of `rows` to the aggregates fed by `scope`.
    void accumulate(const RowSource *scope, const RowSource *rows)
    {
        for (auto &[element, state] : m_expressions) {
            if (aggregateScopeOf(*state.band) != scope)
                continue;
            if (state.source != element->text)
                compile(*m_running, *state.band, *element);
            state.expression.accumulate(rows, state.aggregates);
        }
    }

    void resetAggregates(const RowSource *scope)
    {
        for (auto &entry : m_expressions) {
            ExpressionState &state = entry.second;
            if (aggregateScopeOf(*state.band) == scope)
                std::fill(state.aggregates.begin(), state.aggregates.end(), 0.0);
        }
    }

    // ---- Band content ------------------------------------------------------

    QString elementText(Section &section, const Band &band, const Element &element)
    {
        const RowSource *rows = rowsOf(band, section);
        switch (element.kind) {
        case ElementKind::Label:
            return element.text;
        case ElementKind::DataField: {
            const RowSource *source = element.source ? element.source : rows;
            return source ? valueText(source->value(element.text), element.mask) : QString();
        }
        case ElementKind::Expression: {
            ExpressionState &state = compile(section, band, element);
            return valueText(state.expression.evaluate(rows, state.aggregates), element.mask);
        }
        case ElementKind::Memo:
            return element.lines.join(QLatin1Char('\n'));
        case ElementKind::Rectangle:
        case ElementKind::Line:
        case ElementKind::Image:
            break;
        }
        return QString();
    }

    LaidBand layoutBand(Section &section, Band &band)
    {
        const double width = m_setup.bandWidth();
        std::vector<Primitive> content;
        std::vector<bool> atomic;
        double growth = 0;

        for (Element &element : band.elements) {
            if (!element.visible)
                continue;
            switch (element.kind) {
            case ElementKind::Label:
            case ElementKind::DataField:
            case ElementKind::Expression:
            case ElementKind::Memo: {
                QString text = elementText(section, band, element);
                section.fieldPrint(element, text);
                growth = std::max(growth, layoutText(element, text, width, content, atomic));
                break;
            }
            case ElementKind::Rectangle:
                content.push_back(BoxRun{element.rect, element.fill, element.pen, element.penWidth});
                atomic.push_back(false);
                break;
            case ElementKind::Line:
                // Built in place: a temporary variant moved in draws a false
                // maybe-uninitialized warning from gcc 12.
                content.emplace_back(
                    std::in_place_type<LineRun>,
                    LineRun{QLineF(element.rect.topLeft(), element.rect.bottomRight()), element.pen, element.penWidth});
                atomic.push_back(false);
                break;
            case ElementKind::Image:
                if (!element.image.isNull()) {
                    content.push_back(ImageRun{element.rect, element.image});
                    atomic.push_back(true);
                }
                break;
            }
        }

        LaidBand laid;
        laid.height = band.height + growth;
        if (band.background.isValid() && band.background.alpha() > 0)
            laid.add(BoxRun{QRectF(0, 0, width, laid.height), band.background, QColor(), 0});
        for (std::size_t i = 0; i < content.size(); ++i)
            laid.add(std::move(content[i]), atomic[i]);
        const Rules &r = band.rules;
        const auto rule = [&](const QRectF &rect) { laid.add(BoxRun{rect, r.color, QColor(), 0}); };
        if (r.top)
            rule(QRectF(0, 0, width, r.width));
        if (r.bottom)
            rule(QRectF(0, laid.height - r.width, width, r.width));
        if (r.left)
            rule(QRectF(0, 0, r.width, laid.height));
        if (r.right)
            rule(QRectF(width - r.width, 0, r.width, laid.height));
        return laid;
    }

    // The font, in tenths of a point smaller, in which `line` fits `width`:
    // an amount in a narrow column stays whole and clear of its neighbours.
    static FontSpec fittingFont(FontSpec font, const QString &line, double width)
    {
        const double natural = textWidth(font, line);
        if (natural <= width + kEps || width <= 0)
            return font;
        font.pointSize = std::floor(font.pointSize * width / natural * 10) / 10;
        while (font.pointSize > 0.1 && textWidth(font, line) > width + kEps)
            font.pointSize -= 0.1;
        return font;
    }

    // Lays out one text element; returns by how much it makes its band grow.
    static double layoutText(const Element &element, const QString &text, double bandWidth, std::vector<Primitive> &out,
                             std::vector<bool> &atomic)
    {
        QRectF box = element.rect;
        if (element.alignToBand) {
            box.setLeft(0);
            box.setWidth(bandWidth);
        }
        const auto alignedX = [&](double width) {
            switch (element.align) {
            case Align::Left:
                return box.left();
            case Align::Center:
                return box.left() + (box.width() - width) / 2;
            case Align::Right:
                return box.right() - width;
            }
            return box.left();
        };

        if (isBarcodeFont(element.font)) {
            if (!element.transparent) {
                out.push_back(BoxRun{box, element.background, QColor(), 0});
                atomic.push_back(false);
            }
            const std::optional<QString> digits = barcodeDigits(text);
            if (!digits)
                return 0;
            std::vector<QRectF> bars = interleaved2of5Bars(*digits, barcodeModuleWidth(element.font.pointSize),
                                                           box.height());
            if (bars.empty())
                return 0;
            const double symbolWidth = bars.back().right();
            const QPointF origin(alignedX(symbolWidth), box.top());
            for (QRectF &bar : bars)
                bar.translate(origin);
            out.push_back(
                BarcodeRun{QRectF(origin, QSizeF(symbolWidth, box.height())), *digits, std::move(bars), element.color});
            atomic.push_back(true);
            return 0;
        }

        QStringList lines;
        if (!text.isEmpty()) {
            QString plain = text;
            plain.remove(QLatin1Char('\r'));
            for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
                if (element.wordWrap)
                    lines += wrapParagraph(element.font, paragraph, box.width());
                else
                    lines += paragraph;
            }
        }
        const LineMetrics metrics = lineMetrics(element.font);
        if (!element.grows) {
            // Keep the lines that fit in the box, and always the first.
            qsizetype fitting = 1;
            while (fitting < lines.size() && (fitting + 1) * metrics.lineSpacing <= box.height() + kEps)
                ++fitting;
            if (lines.size() > fitting)
                lines = lines.mid(0, fitting);
        }
        const double needed = lines.size() * metrics.lineSpacing;
        const double growth = element.grows ? std::max(0.0, needed - box.height()) : 0.0;

        if (!element.transparent) {
            out.push_back(BoxRun{QRectF(box.left(), box.top(), box.width(), box.height() + growth), element.background,
                                 QColor(), 0});
            atomic.push_back(false);
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            const double top = box.top() + i * metrics.lineSpacing;
            const FontSpec font = element.shrinkToFit ? fittingFont(element.font, lines[i], box.width()) : element.font;
            const double width = textWidth(font, lines[i]);
            const double x = alignedX(width);
            out.push_back(TextRun{QPointF(x, top + metrics.ascent), QRectF(x, top, width, metrics.lineSpacing),
                                  lines[i], font, element.color});
            atomic.push_back(true);
        }
        return growth;
    }

    // ---- Pages -----------------------------------------------------------

    double bottomLimit() const
    {
        const double footers = m_footerSection ? m_footerReserve : 0.0;
        return m_setup.bandBottom() - std::max(footers, m_keepsClosingRoom ? m_closingRoom : 0.0);
    }
    bool atFreshPosition() const { return m_cursor <= m_freshTop + kEps; }

    void startPage()
    {
        m_document.pages.emplace_back();
        m_cursor = m_setup.bandTop();
        m_freshTop = m_cursor;
    }

    // Ends the current page and starts the next one, repeating the running
    // section's column headers once they have printed.
    void newPage()
    {
        if (m_footerSection)
            drawPageFooters();
        startPage();
        if (m_running && m_headerPrinted && !m_repeatingHeader) {
            m_repeatingHeader = true;
            m_headerHeight = 0;
            printPhase(*m_running, Phase::ColumnHeader);
            m_repeatingHeader = false;
            m_freshTop = m_cursor;
        }
    }

    void drawPageFooters()
    {
        Section &section = *m_footerSection;
        std::vector<std::pair<const Band *, LaidBand>> laid;
        double total = 0;
        for (Band &band : section.bands()) {
            if (band.kind != BandKind::PageFooter)
                continue;
            BandPrint control; // newPage means nothing for a page footer
            section.beforeBandPrint(band, control);
            if (!control.print)
                continue;
            laid.emplace_back(&band, layoutBand(section, band));
            total += laid.back().second.height;
        }
        double top = m_setup.bandBottom() - total;
        for (auto &[band, l] : laid) {
            emitPart(section, *band, l, 0, l.height, top, 0);
            top += l.height;
        }
    }

    // Places a laid-out band at the cursor. A band that does not fit moves
    // whole to a new page; one that would not fit on a new page either is cut
    // between its text lines, starting right here.
    void place(const Section &section, const Band &band, const LaidBand &laid)
    {
        if (band.kind == BandKind::ColumnHeader)
            m_headerHeight += laid.height;
        double offset = 0;
        int part = 0;
        for (;;) {
            const double remaining = laid.height - offset;
            const double limit = bottomLimit();
            const double available = limit - m_cursor;
            if (remaining <= available + kEps) {
                const bool toBottom = band.alignToBottom && part == 0;
                const double top = toBottom ? limit - remaining : m_cursor;
                emitPart(section, band, laid, offset, remaining, top, part);
                m_cursor = toBottom ? limit : top + remaining;
                return;
            }
            const bool fresh = atFreshPosition();
            const double roomOnNewPage = limit - m_setup.bandTop() - (m_headerPrinted ? m_headerHeight : 0.0);
            if (!fresh && remaining <= roomOnNewPage + kEps) {
                newPage();
                continue;
            }
            double cut = available > kEps ? cutAbove(laid, offset, offset + available) - offset : 0.0;
            if (cut <= kEps) {
                if (!fresh) {
                    newPage();
                    continue;
                }
                if (available <= kEps) {
                    // A new page with no room at all (its repeated headers
                    // fill it): draw the band clipped, so that the flow goes on.
                    emitPart(section, band, laid, offset, remaining, m_cursor, part);
                    m_cursor = limit;
                    return;
                }
                cut = available; // a single line taller than the page
            }
            emitPart(section, band, laid, offset, cut, m_cursor, part);
            offset += cut;
            ++part;
            m_cursor += cut;
            newPage();
        }
    }

    // The lowest cut at or above `limit` that crosses no atomic item starting
    // below `from`.
    static double cutAbove(const LaidBand &laid, double from, double limit)
    {
        double cut = limit;
        bool moved = true;
        while (moved) {
            moved = false;
            for (std::size_t i = 0; i < laid.items.size(); ++i) {
                if (!laid.atomic[i])
                    continue;
                const auto [top, bottom] = verticalExtent(laid.items[i]);
                if (top > from + kEps && top < cut - kEps && bottom > cut + kEps) {
                    cut = top;
                    moved = true;
                }
            }
        }
        return cut;
    }

    // Puts the slice [from, from + height) of a laid band on the current
    // page with its top at `top`, clipped to that slice.
    void emitPart(const Section &section, const Band &band, const LaidBand &laid, double from, double height,
                  double top, int part)
    {
        Page &page = m_document.pages.back();
        QRectF clip(m_setup.marginLeft, top, m_setup.bandWidth(), height);
        clip = clip.intersected(QRectF(0, 0, m_setup.width, m_setup.bandBottom()));
        page.clips.push_back(clip);
        const int clipIndex = int(page.clips.size()) - 1;
        const bool whole = from <= kEps && height >= laid.height - kEps;
        const QPointF shift(m_setup.marginLeft, top - from);
        for (std::size_t i = 0; i < laid.items.size(); ++i) {
            if (!whole) {
                const auto [itemTop, itemBottom] = verticalExtent(laid.items[i]);
                const bool inside = laid.atomic[i]
                    ? (itemTop >= from - kEps || part == 0) && itemTop < from + height - kEps
                    : itemBottom >= from - kEps && itemTop <= from + height + kEps;
                if (!inside)
                    continue;
            }
            Primitive p = laid.items[i];
            translate(p, shift);
            page.items.push_back(PageItem{std::move(p), clipIndex});
        }
        page.bands.push_back(PlacedBand{section.name(), band.name, band.kind, top, height, part});
    }

    const PageSetup m_setup;
    Document m_document;
    double m_cursor = 0;   // mm from the page's top edge where the next band goes
    double m_freshTop = 0; // the cursor right after a page started (and its headers repeated)

    Section *m_running = nullptr;
    bool m_headerPrinted = false;
    bool m_repeatingHeader = false;
    double m_headerHeight = 0; // the running section's column headers, as last placed
    std::vector<QVariant> m_groupKeys;
    std::unordered_map<const Element *, ExpressionState> m_expressions;

    Section *m_footerSection = nullptr; // the document's last section while it prints
    double m_footerReserve = 0;
    double m_closingRoom = 0;
    bool m_keepsClosingRoom = false;
};

double pageFootersHeight(const Section &section)
{
    double height = 0;
    for (const Band &band : section.bands()) {
        if (band.kind == BandKind::PageFooter)
            height += band.height;
    }
    return height;
}

bool onlyPageFooters(const Section &section)
{
    return std::all_of(section.bands().begin(), section.bands().end(),
                       [](const Band &band) { return band.kind == BandKind::PageFooter; });
}

} // namespace

// A stretch of sections as laid out from one place: the sections (and
// whether each ends the document or keeps the closing room free) and where
// the flow stood.
struct LayoutMemo::Entry {
    std::vector<std::tuple<const Section *, bool, bool>> sections;
    double cursor, freshTop, closingRoom;
    LaidStretch laid;
    std::vector<quint64> reuseKeys; // of laid.tail, then of each of laid.pages
    std::vector<std::function<void()>> effects;

    bool startsAs(const Entry &other) const
    {
        return sections == other.sections && cursor == other.cursor && freshTop == other.freshTop
            && closingRoom == other.closingRoom;
    }
};

LayoutMemo::LayoutMemo() = default;
LayoutMemo::~LayoutMemo() = default;

void LayoutMemo::redoOnReuse(std::function<void()> effect)
{
    if (m_recording)
        m_recording->effects.push_back(std::move(effect));
}

namespace {

// Few stretches start at more than one place (a cover that grows for one
// owner moves what follows); past this many the memo keeps no more.
constexpr std::size_t kMaxMemoEntries = 16;

quint64 nextReuseKey()
{
    static quint64 last = 0;
    return ++last;
}

} // namespace

Document CompositeReport::layout()
{
    if (m_collector) {
        clearSections();
        m_collector(*this);
    }
    Flow flow(m_setup);
    // The closing footers' room is kept free from the last section with
    // content on, so that a band of it that would end in that room moves to
    // the next page with the footers: a document never ends on a page
    // holding only its footers.
    std::size_t closing = m_sections.size();
    while (closing > 0 && onlyPageFooters(*m_sections[closing - 1]))
        --closing;
    if (!m_sections.empty())
        flow.setClosingRoom(pageFootersHeight(*m_sections.back()));
    // A stretch of sections the same in every document: taken from the memo
    // when it was laid out from the same place before, else laid out by
    // `run` and kept.
    const auto layOutShared = [&](std::size_t first, std::size_t end, const auto &run) {
        const Flow::Mark start = flow.mark();
        auto entry = std::make_unique<LayoutMemo::Entry>();
        for (std::size_t s = first; s < end; ++s)
            entry->sections.emplace_back(m_sections[s], s + 1 == m_sections.size(), s + 1 >= closing);
        entry->cursor = start.cursor;
        entry->freshTop = start.freshTop;
        entry->closingRoom = start.closingRoom;
        for (const auto &known : m_memo->m_entries) {
            if (known->startsAs(*entry)) {
                for (const auto &effect : known->effects)
                    effect();
                flow.replay(known->laid);
                flow.markReusable(start, known->reuseKeys);
                return;
            }
        }
        struct Recording {
            LayoutMemo &memo;
            ~Recording() { memo.m_recording = nullptr; }
        } recording{*m_memo};
        m_memo->m_recording = entry.get();
        run();
        if (m_memo->m_entries.size() >= kMaxMemoEntries)
            return;
        entry->laid = flow.since(start);
        for (std::size_t p = 0; p <= entry->laid.pages.size(); ++p)
            entry->reuseKeys.push_back(nextReuseKey());
        flow.markReusable(start, entry->reuseKeys);
        m_memo->m_entries.push_back(std::move(entry));
    };
    for (std::size_t i = 0; i < m_sections.size();) {
        std::size_t end = i + 1;
        if (m_memo && m_sameInEveryDocument[i]) {
            while (end < m_sections.size() && m_sameInEveryDocument[end])
                ++end;
        }
        const auto run = [&] {
            for (std::size_t s = i; s < end; ++s)
                flow.runSection(*m_sections[s], s + 1 == m_sections.size(), s + 1 >= closing);
        };
        if (m_memo && m_sameInEveryDocument[i])
            layOutShared(i, end, run);
        else
            run();
        i = end;
    }
    return flow.take(m_title);
}

Status CompositeReport::exportPdf(const QString &path)
{
    try {
        return writePdf(layout(), path);
    } catch (const ReportError &e) {
        return Failure{e.message()};
    }
}

} // namespace irvalta::report
