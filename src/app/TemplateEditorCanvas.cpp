/*
 * Draws the slip template's sheet at scale and turns mouse, wheel, key and context-menu input into
 * edits of the shared TemplateEditModel. Page millimetres and widget pixels convert through
 * pixelsPerMm, with a fixed desk border around the sheet. Each band's printed picture comes from
 * the report engine and is cached per band, and the cache is rebuilt only when the model's
 * revision changes. A drag follows a set order: the press records what was grabbed, each move
 * updates only a preview held in the canvas, and the release sends one edit to the model. A
 * refused edit is passed on through editRefused.
 */
#include "app/TemplateEditorCanvas.h"

#include "report/Painter.h"
#include "report/Units.h"
#include "templates/TemplateDesign.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <cmath>

namespace irvalta::app {
namespace {

using templates::DragHandle;

// Added once on the left and top in toPage/toWidget, and twice per axis in sizeHint, so the sheet
// always has this much desk on every side.
constexpr int kBorder = 24;      // pixels of desk around the sheet
constexpr int kHandle = 7;       // side of a resize handle, pixels
constexpr int kEdgeReach = 3;    // pixels either side of a band's bottom that drag it
// Divided by pixelsPerMm before it reaches componentAt, so the pick tolerance stays 3 pixels at
// any zoom: at 4 px/mm it is 0.75 mm, and at 8 px/mm it is 0.375 mm.
constexpr double kPickReach = 3; // pixels around thin components that still pick them

const QColor kDesk(0x9a, 0x9e, 0xa4);
const QColor kMargin(0x7f, 0xb2, 0xe5);
const QColor kBandEdge(0x90, 0x90, 0x90);
const QColor kBandTag(0x70, 0x70, 0x70);
const QColor kGrid(0xc8, 0xc8, 0xc8);
const QColor kOutline(0xc0, 0xc0, 0xc0);
const QColor kSelection(0x1e, 0x64, 0xc8);

} // namespace

// The model outlives the canvas, which holds it by reference. Only template changes rebuild the
// band pictures and size; a change of selection just repaints.
TemplateEditorCanvas::TemplateEditorCanvas(templates::TemplateEditModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("TemplateEditorCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
    connect(&m_model, &templates::TemplateEditModel::templateChanged, this, &TemplateEditorCanvas::templateChanged);
    connect(&m_model, &templates::TemplateEditModel::selectionChanged, this, qOverload<>(&QWidget::update));
    // Builds the band pictures and sets the starting size, so the canvas is usable before the
    // model first signals.
    templateChanged();
}

void TemplateEditorCanvas::setZoom(double zoom)
{
    // Values outside 0.25 to 8 are pinned rather than refused: setZoom(10) gives 8. An unchanged
    // zoom returns early, which avoids a relayout.
    zoom = std::clamp(zoom, 0.25, 8.0);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    // updateGeometry tells the enclosing layout or scroll area about the new hint, and resize
    // applies it at once, because the canvas is always exactly its hint.
    updateGeometry();
    resize(sizeHint());
    update();
}

void TemplateEditorCanvas::setGridVisible(bool visible)
{
    m_gridVisible = visible;
    update();
}

double TemplateEditorCanvas::pixelsPerMm() const
{
    // The screen's logical pixels per inch at this zoom, divided by kMmPerInch. Doubling the zoom
    // doubles every converted length.
    return m_zoom * logicalDpiX() / report::units::kMmPerInch;
}

QPointF TemplateEditorCanvas::toPage(QPointF widget) const
{
    // Exact inverse of toWidget. At 4 px/mm, the widget point (64, 24) becomes page (10, 0),
    // because the 24-pixel border comes off first.
    return (widget - QPointF(kBorder, kBorder)) / pixelsPerMm();
}

QPointF TemplateEditorCanvas::toWidget(QPointF page) const
{
    return page * pixelsPerMm() + QPointF(kBorder, kBorder);
}

QRectF TemplateEditorCanvas::toWidget(const QRectF &page) const
{
    // Only the origin is shifted by the border. The size is just scaled, so a 10 x 5 mm rect at 4
    // px/mm is 40 x 20 pixels.
    return QRectF(toWidget(page.topLeft()), page.size() * pixelsPerMm());
}

QPointF TemplateEditorCanvas::visibleCentre() const
{
    // The visible region is empty while the widget is hidden or fully covered, so the whole
    // widget's centre is used instead.
    const QRect visible = visibleRegion().boundingRect();
    return toPage(QRectF(visible.isEmpty() ? rect() : visible).center());
}

QSize TemplateEditorCanvas::sizeHint() const
{
    // The canvas size can be taller than the page when the bands run past it. Rounding up ensures
    // the last partial pixel of the sheet is never cut off: 100 mm at 3.5 px/mm gives 350 + 48 =
    // 398 pixels.
    const QSizeF page = m_model.canvasSize() * pixelsPerMm();
    return QSize(int(std::ceil(page.width())) + 2 * kBorder, int(std::ceil(page.height())) + 2 * kBorder);
}

void TemplateEditorCanvas::templateChanged()
{
    refreshBandPages();
    // Resizing only when the hint really changed avoids a relayout on every edit that leaves the
    // canvas size alone.
    if (size() != sizeHint()) {
        updateGeometry();
        resize(sizeHint());
    }
    update();
}

void TemplateEditorCanvas::refreshBandPages()
{
    // m_pagesRevision starts at the largest quint64, so the first call builds the pages for any
    // other model revision. Later calls rebuild only after an edit has bumped the revision.
    if (m_pagesRevision == m_model.revision())
        return;
    const templates::SlipTemplate &t = m_model.slipTemplate();
    m_bandPages.clear();
    for (int b = 0; b < int(t.bands.size()); ++b)
        m_bandPages.push_back(templates::designBand(t, b));
    m_pagesRevision = m_model.revision();
}

void TemplateEditorCanvas::report(const Status &edit)
{
    // Successful edits stay silent; only a refusal's reason is emitted.
    if (!edit)
        emit editRefused(edit.error());
}

// ---- painting ----

void TemplateEditorCanvas::paintBand(QPainter &painter, int band)
{
    // Guards against a band index that the cached pages do not cover.
    if (band >= int(m_bandPages.size()))
        return;
    const QRectF bandPage = m_model.bandRect(band);
    painter.save();
    painter.translate(toWidget(bandPage.topLeft()));
    // The translate is in widget pixels, while the scale holds only the zoom. Multiplied by the
    // factor passed to paintPage, the result equals pixelsPerMm, so the engine's picture lands
    // exactly where toWidget places the band.
    painter.scale(m_zoom, m_zoom);
    // Fonts on this widget scale by its logical dpi; the zoom scales the rest.
    report::paintPage(painter, m_bandPages[std::size_t(band)], logicalDpiX() / report::units::kMmPerInch);
    painter.restore();
}

// Paints back to front: the desk, a shadow, the white sheet, then each band's grid, picture,
// outlines, edge and tag, then the margins, and finally the band or component selection with any
// drag preview on top.
void TemplateEditorCanvas::paintEvent(QPaintEvent *)
{
    refreshBandPages();
    const templates::SlipTemplate &t = m_model.slipTemplate();
    const templates::Page &page = t.page;
    const double k = pixelsPerMm();

    QPainter painter(this);
    painter.fillRect(rect(), kDesk);
    const QRectF sheet = toWidget(QRectF(QPointF(0, 0), m_model.canvasSize()));
    // A translucent black copy shifted 3 pixels right and down, under the sheet, acts as its
    // shadow.
    painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(sheet, Qt::white);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The page's own bottom edge when the bands run past it.
    if (m_model.canvasSize().height() > page.height()) {
        painter.setPen(QPen(Qt::red, 1, Qt::DashLine));
        const double y = toWidget(QPointF(0, page.height())).y();
        painter.drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
    }

    // Bands: engine picture, grid, edges, tags.
    for (int b = 0; b < int(t.bands.size()); ++b) {
        const QRectF band = toWidget(m_model.bandRect(b));
        if (m_gridVisible) {
            // The grid step converted to pixels. Dots closer than 6 pixels are skipped entirely: a
            // 1 mm grid at 4 px/mm is hidden, but it appears at 8 px/mm.
            const double step = m_model.gridStep() * k;
            if (step >= 6) {
                painter.setPen(QPen(kGrid, 1.5, Qt::SolidLine, Qt::RoundCap));
                // The half-pixel slack lets the last row and column land on the band's edge
                // despite floating-point accumulation.
                for (double y = band.top(); y <= band.bottom() + 0.5; y += step)
                    for (double x = band.left(); x <= band.right() + 0.5; x += step)
                        painter.drawPoint(QPointF(x, y));
            }
        }
        // The band picture is painted after the grid, so components cover the dots.
        paintBand(painter, b);

        // Outlines of the text components, so that empty ones can be found.
        painter.setPen(QPen(kOutline, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Only components with a text style get the dotted outline, since their text may be empty
        // and otherwise invisible.
        for (int i = 0; i < int(t.bands[b].components.size()); ++i)
            if (t.bands[b].components[i].textStyle())
                painter.drawRect(toWidget(m_model.componentRect({b, i})));

        painter.setPen(QPen(kBandEdge, 1, Qt::DashLine));
        painter.drawLine(QPointF(sheet.left(), band.bottom()), QPointF(sheet.right(), band.bottom()));

        // The band's kind, upright in the left margin.
        painter.save();
        QFont tag = font();
        // The tag font follows the zoom within 5 to 11 points: zoom 0.25 gives 1.75, pinned to 5,
        // and zoom 2 gives 14, pinned to 11.
        tag.setPointSizeF(std::clamp(7.0 * m_zoom, 5.0, 11.0));
        painter.setFont(tag);
        // The tag takes the selection colour only when this band is chosen and no component is.
        painter.setPen(b == m_model.currentBand() && !m_model.selection() ? kSelection : kBandTag);
        // Centred within the narrower of the left margin and 18 mm-equivalent pixels, plus 4, and
        // 2 pixels above the band's bottom. The -90 rotation then makes the text run upward along
        // the band.
        painter.translate(sheet.left() + std::min(page.marginLeft * k, 18.0 * m_zoom) / 2 + 4, band.bottom() - 2);
        painter.rotate(-90);
        // The band's height, less 4 pixels, is the length the rotated text may use, and it is
        // never negative. Longer titles are elided to it, and the 16-pixel-high rect is centred on
        // the rotated baseline.
        const double room = std::max(0.0, band.height() - 4);
        painter.drawText(
            QRectF(0, -8, room, 16), Qt::AlignHCenter | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(templates::bandKindTitle(t.bands[b].kind), Qt::ElideRight, int(room)));
        painter.restore();
    }

    // Margins.
    painter.setPen(QPen(kMargin, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // The printable area inside the margins is drawn over the bands, so it stays visible on top of
    // their pictures.
    painter.drawRect(toWidget(QRectF(page.marginLeft, page.marginTop, page.printableWidth(), page.printableHeight())));

    // A band chosen alone.
    if (m_model.currentBand() >= 0 && !m_model.selection()) {
        painter.setPen(QPen(kSelection, 2));
        painter.setBrush(QColor(kSelection.red(), kSelection.green(), kSelection.blue(), 24));
        QRectF band = toWidget(m_model.bandRect(m_model.currentBand()));
        if (m_drag == DragKind::BandHeight && m_dragStarted)
            band.setHeight(m_dragHeight * k);
        painter.drawRect(band);
    } else if (m_drag == DragKind::BandHeight && m_dragStarted) {
        painter.setPen(QPen(kSelection, 2, Qt::DashLine));
        const QRectF band = toWidget(m_model.bandRect(m_dragBand));
        const double y = band.top() + m_dragHeight * k;
        painter.drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
    }

    // The chosen component, where a drag would leave it.
    if (const std::optional<templates::ComponentRef> sel = m_model.selection()) {
        QRectF box = toWidget(m_model.componentRect(*sel));
        if (m_drag == DragKind::Component && m_dragStarted) {
            // m_dragBand is non-negative only while a move points into another band. The preview
            // box is then placed relative to that band's top instead of the origin's.
            const int band = m_dragBand >= 0 ? m_dragBand : sel->band;
            box = toWidget(QRectF(m_model.bandRect(band).topLeft() + QPointF(m_dragBox.left, m_dragBox.top),
                                  QSizeF(m_dragBox.width, m_dragBox.height)));
        }
        painter.setPen(QPen(kSelection, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(kSelection);
        const double h = kHandle / 2.0;
        // Eight handles are drawn: four corners and four edge midpoints. These are the same points
        // handleAt tests, so what is drawn is what can be grabbed.
        for (const QPointF &p : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight(),
                                 QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()),
                                 QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y())})
            painter.drawRect(QRectF(p.x() - h, p.y() - h, kHandle, kHandle));
    }
}

// ---- mouse ----

std::optional<DragHandle> TemplateEditorCanvas::handleAt(QPointF p) const
{
    // Handles exist only for the selected component, and they are measured on its model box, not
    // on a drag preview.
    const std::optional<templates::ComponentRef> sel = m_model.selection();
    if (!sel)
        return std::nullopt;
    const QRectF box = toWidget(m_model.componentRect(*sel));
    // A square reach of 4.5 pixels around each handle centre, one pixel more than the drawn
    // half-side.
    const double reach = kHandle / 2.0 + 1;
    const auto near = [&](QPointF q) { return std::abs(p.x() - q.x()) <= reach && std::abs(p.y() - q.y()) <= reach; };
    const QPointF c = box.center();
    // Corners first: on a small box they win over the edges.
    if (near(box.topLeft()))
        return DragHandle::TopLeft;
    if (near(box.topRight()))
        return DragHandle::TopRight;
    if (near(box.bottomLeft()))
        return DragHandle::BottomLeft;
    if (near(box.bottomRight()))
        return DragHandle::BottomRight;
    if (near({c.x(), box.top()}))
        return DragHandle::Top;
    if (near({c.x(), box.bottom()}))
        return DragHandle::Bottom;
    if (near({box.left(), c.y()}))
        return DragHandle::Left;
    if (near({box.right(), c.y()}))
        return DragHandle::Right;
    return std::nullopt;
}

int TemplateEditorCanvas::bandEdgeAt(QPointF p) const
{
    // The pointer must be within the sheet's width. Bands are tested top to bottom, so where two
    // bottoms lie within 6 pixels of each other, the upper band wins.
    const QRectF sheet = toWidget(QRectF(QPointF(0, 0), m_model.canvasSize()));
    if (p.x() < sheet.left() || p.x() > sheet.right())
        return -1;
    for (int b = 0; b < int(m_model.slipTemplate().bands.size()); ++b)
        if (std::abs(p.y() - toWidget(m_model.bandRect(b)).bottom()) <= kEdgeReach)
            return b;
    return -1;
}

void TemplateEditorCanvas::updateCursor(QPointF p)
{
    // Cursor precedence matches the order in mousePressEvent: a handle, then a band bottom, then a
    // component body, then nothing.
    if (const std::optional<DragHandle> h = handleAt(p)) {
        switch (*h) {
        case DragHandle::TopLeft:
        case DragHandle::BottomRight:
            setCursor(Qt::SizeFDiagCursor);
            return;
        case DragHandle::TopRight:
        case DragHandle::BottomLeft:
            setCursor(Qt::SizeBDiagCursor);
            return;
        case DragHandle::Top:
        case DragHandle::Bottom:
            setCursor(Qt::SizeVerCursor);
            return;
        case DragHandle::Left:
        case DragHandle::Right:
            setCursor(Qt::SizeHorCursor);
            return;
        // handleAt never returns Move, so this case only falls through to the checks below.
        case DragHandle::Move:
            break;
        }
    }
    if (bandEdgeAt(p) >= 0) {
        setCursor(Qt::SplitVCursor);
        return;
    }
    const std::optional<templates::ComponentRef> hit = m_model.componentAt(toPage(p), kPickReach / pixelsPerMm());
    // The move cursor appears only over the component that is already selected. A press on any
    // other component selects it first.
    setCursor(hit && hit == m_model.selection() ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void TemplateEditorCanvas::mousePressEvent(QMouseEvent *event)
{
    // Any button takes keyboard focus, so the arrow keys work right after a click.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // All drag state is reset on each left press, so nothing from an earlier drag leaks into this
    // one.
    const QPointF p = event->position();
    m_pressWidget = p;
    m_dragStarted = false;
    m_dragBand = -1;
    m_drag = DragKind::None;

    // A handle can only be found when there is a selection, so selectedComponent is non-null here.
    if (const std::optional<DragHandle> h = handleAt(p)) {
        m_drag = DragKind::Component;
        m_handle = *h;
        m_startBox = m_model.selectedComponent()->box;
        m_dragBox = m_startBox;
        return;
    }
    if (const int edge = bandEdgeAt(p); edge >= 0) {
        m_drag = DragKind::BandHeight;
        m_dragBand = edge;
        m_startHeight = m_model.slipTemplate().bands[edge].height;
        m_dragHeight = m_startHeight;
        return;
    }
    const QPointF page = toPage(p);
    // A hit selects the component and arms a move at once, so pressing on an unselected component
    // and dragging moves it in one gesture.
    if (const std::optional<templates::ComponentRef> hit = m_model.componentAt(page, kPickReach / pixelsPerMm())) {
        m_model.select(hit);
        m_drag = DragKind::Component;
        m_handle = DragHandle::Move;
        m_startBox = m_model.selectedComponent()->box;
        m_dragBox = m_startBox;
        return;
    }
    // A press on empty sheet selects whatever band bandAt reports under the point.
    m_model.selectBand(m_model.bandAt(page));
}

void TemplateEditorCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF p = event->position();
    // Emitted on every move, even without a button, because mouse tracking is on. The position is
    // in page millimetres.
    emit pointerMoved(toPage(p));
    if (m_drag == DragKind::None) {
        updateCursor(p);
        return;
    }
    // Until the pointer has travelled the platform's drag distance, the press is still a click.
    // Once started, the drag stays started until release.
    if (!m_dragStarted && (p - m_pressWidget).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragStarted = true;
    // The offset is always measured from the press, not from the last event, so draggedBox and
    // draggedBandHeight get the total change applied to the starting values, with no step-by-step
    // drift.
    const QPointF delta = (p - m_pressWidget) / pixelsPerMm();
    if (m_drag == DragKind::BandHeight) {
        m_dragHeight = m_model.draggedBandHeight(m_startHeight, delta.y());
    } else {
        m_dragBox = m_model.draggedBox(m_startBox, m_handle, delta.x(), delta.y());
        // Cleared on every move, so dragging back over the origin band cancels the move into
        // another band.
        m_dragBand = -1;
        if (m_handle == DragHandle::Move) {
            // Dropped on another band, the component moves into it.
            const int origin = m_model.selection()->band;
            const int target = m_model.bandAt(toPage(p));
            if (target >= 0 && target != origin) {
                m_dragBand = target;
                // Keeps the component at the same height on the page while it changes bands. For
                // example, with the origin top at 0, a start top of 35, dy of 10 and the target
                // top at 40, the top in the target is 5, which is then snapped and kept at 0 or
                // more.
                const double top = m_model.bandTop(origin) + m_startBox.top + delta.y() - m_model.bandTop(target);
                m_dragBox.top = std::max(0.0, m_model.snap(top));
            }
        }
    }
    update();
}

void TemplateEditorCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases of other buttons, or with nothing armed, go to QWidget.
    if (event->button() != Qt::LeftButton || m_drag == DragKind::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const DragKind drag = m_drag;
    // Cleared before the model is edited, so any repaint triggered by the edit draws the model's
    // state rather than the preview.
    m_drag = DragKind::None;
    // A press released without moving far enough changes nothing; the repaint only drops any
    // transient drawing.
    if (!m_dragStarted) {
        update();
        return;
    }
    m_dragStarted = false;
    // Exactly one model edit per drag: a band height, a move into another band at the previewed
    // left and top, or the new box in the same band.
    if (drag == DragKind::BandHeight)
        report(m_model.setBandHeight(m_dragBand, m_dragHeight));
    else if (m_dragBand >= 0)
        report(m_model.moveSelectedToBand(m_dragBand, m_dragBox.left, m_dragBox.top));
    else
        report(m_model.setSelectedBox(m_dragBox));
    // The component may now sit under the pointer differently, so the cursor is recomputed.
    updateCursor(event->position());
    update();
}

void TemplateEditorCanvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first press of a double click has already selected the component through
    // mousePressEvent, so this also works on a component that was unselected before.
    const std::optional<templates::ComponentRef> hit = m_model.componentAt(toPage(event->position()),
                                                                           kPickReach / pixelsPerMm());
    if (hit && hit == m_model.selection() && m_model.selectedComponent()->textStyle())
        emit textEditRequested();
}

void TemplateEditorCanvas::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // One step per 120 units of angle, the usual size of a wheel notch. Smaller deltas emit
        // nothing but are still accepted, so a surrounding scroll area does not scroll while Ctrl
        // is held.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            emit zoomStepRequested(steps);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void TemplateEditorCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click on a component selects it first, so Eliminar applies to the component under
    // the pointer.
    const QPointF page = toPage(event->pos());
    if (const std::optional<templates::ComponentRef> hit = m_model.componentAt(page, kPickReach / pixelsPerMm()))
        m_model.select(hit);
    const int band = m_model.bandAt(page);
    // No menu is shown outside every band when there is nothing to delete.
    if (band < 0 && !m_model.selection())
        return;
    QMenu menu(this);
    if (band >= 0) {
        // The insertion point in the band's own coordinates, which is what insertRequested
        // carries.
        const QPointF at = page - m_model.bandRect(band).topLeft();
        QMenu *insert = menu.addMenu(QStringLiteral("Insertar aquí"));
        const std::pair<templates::ComponentKind, QString> kinds[] = {
            {templates::ComponentKind::Label, QStringLiteral("Etiqueta")},
            {templates::ComponentKind::Memo, QStringLiteral("Memo")},
            {templates::ComponentKind::DataField, QStringLiteral("Campo de datos")},
            {templates::ComponentKind::Rectangle, QStringLiteral("Rectángulo")},
            {templates::ComponentKind::Line, QStringLiteral("Línea")},
            {templates::ComponentKind::Image, QStringLiteral("Imagen…")},
        };
        for (const auto &[kind, text] : kinds)
            connect(insert->addAction(text), &QAction::triggered, this,
                    [this, kind = kind, band, at] { emit insertRequested(kind, band, at); });
    }
    if (m_model.selection())
        connect(menu.addAction(QStringLiteral("Eliminar")), &QAction::triggered, this,
                &TemplateEditorCanvas::deleteRequested);
    // Blocks until the menu closes; a chosen action emits its signal during this call.
    menu.exec(event->globalPos());
}

// ---- keys ----

void TemplateEditorCanvas::keyPressEvent(QKeyEvent *event)
{
    // Each arrow key sets one unit direction, and the step size is applied below.
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Escape:
        // Escape first drops a drag in progress without editing anything. Only with no drag does
        // it clear the selection.
        if (m_drag != DragKind::None) {
            m_drag = DragKind::None;
            m_dragStarted = false;
            update();
        } else {
            m_model.clearSelection();
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrows with nothing selected, or during a drag, are ignored so that they reach the parent.
    if (!m_model.selection() || m_drag != DragKind::None) {
        event->ignore();
        return;
    }
    const bool byGrid = event->modifiers() & Qt::ControlModifier;
    const double step = byGrid ? m_model.gridStep() : templates::TemplateEditModel::kStep;
    if (event->modifiers() & Qt::ShiftModifier) {
        // Shift resizes instead of moving, by the grid step when Ctrl is also held.
        report(m_model.growSelected(dx * step, dy * step));
    } else if (byGrid) {
        // A grid step lands on the grid, as a drag does.
        const templates::Box box = m_model.selectedComponent()->box;
        // The new left and top are snapped and kept at 0 or more, so Ctrl+arrow always ends on a
        // grid point.
        report(m_model.moveSelectedTo(std::max(0.0, m_model.snap(box.left + dx * step)),
                                      std::max(0.0, m_model.snap(box.top + dy * step))));
    } else {
        // A plain arrow moves by kStep without snapping.
        report(m_model.nudgeSelected(dx * step, dy * step));
    }
    event->accept();
}

} // namespace irvalta::app
