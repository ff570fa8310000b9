/*
 * Keeps a slip template under edit together with its selection, its file path and an undo and redo
 * history. Each edit copies the template, applies SlipTemplate's own operation to the copy and, on
 * success, hands the copy to commit. Commit records the before and after states as one step,
 * clears redo, installs the copy and calls changed, which bumps the revision and compares the
 * template with the last saved one. Consecutive edits with the same merge key fold into the open
 * step while m_mergeOpen holds; selecting, restoring and saving close it. Geometry helpers stack
 * bands from the top margin and map band coordinates to page coordinates for drawing and
 * hit-testing.
 */
#include "templates/TemplateEditModel.h"

#include "templates/SlipTemplateFile.h"
#include "util/Messages.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace irvalta::templates {
namespace {

// The place every edit keeps lengths to (SlipTemplate's own edits too).
double hundredths(double mm)
{
    // Rounds to two decimals: 3.14159 gives 314.159, rounded to 314, then 3.14.
    return std::round(mm * 100) / 100;
}

QString who(const Component &c)
{
    // The label used in undo descriptions: the name, or the kind's name for an unnamed component
    // (freeName leaves rectangles, lines and images unnamed).
    return c.name.isEmpty() ? componentKindName(c.kind()) : c.name;
}

// The refusals of an edit that has nothing to work on.
Failure noSelection()
{
    return Failure{QStringLiteral("no hay un componente elegido")};
}

Failure noBand()
{
    return Failure{QStringLiteral("no hay tal banda")};
}

} // namespace

TemplateEditModel::TemplateEditModel(QObject *parent) : QObject(parent)
{
    // An empty A4 template with one detail band: something to start from.
    Band detail;
    detail.kind = BandKind::Detail;
    detail.height = 60;
    m_template.bands.push_back(detail);
    // Recording the starting template as saved keeps isModified false until the first edit.
    m_saved = m_template;
}

void TemplateEditModel::setTemplate(const SlipTemplate &slipTemplate, const QString &path)
{
    m_template = slipTemplate;
    m_saved = slipTemplate;
    m_path = path;
    // Both stacks are dropped and merging is closed, since their states belong to the previous
    // template.
    m_undo.clear();
    m_redo.clear();
    m_mergeOpen = false;
    m_selection.reset();
    m_band = -1;
    // m_saved was replaced first, so changed finds no difference and the modified flag drops to
    // false; the selection signal follows because the selection was reset.
    changed();
    emit selectionChanged();
}

Status TemplateEditModel::open(const QString &path)
{
    const Result<SlipTemplate> loaded = loadTemplate(path);
    if (!loaded)
        return Failure{loaded.error()};
    setTemplate(*loaded, path);
    return {};
}

const Component *TemplateEditModel::selectedComponent() const
{
    if (!m_selection)
        return nullptr;
    // No bounds check here: it relies on m_selection pointing at an existing component of
    // m_template.
    return &m_template.bands[m_selection->band].components[m_selection->index];
}

void TemplateEditModel::select(std::optional<ComponentRef> ref)
{
    // A ref outside the bands or their components counts as no selection: {band 2, index 0} in a
    // two-band template clears it.
    if (ref
        && (ref->band < 0 || ref->band >= int(m_template.bands.size()) || ref->index < 0
            || ref->index >= int(m_template.bands[ref->band].components.size())))
        ref.reset();
    // Any selection call ends merging, so an arrow-key run on one component never folds into a
    // later run on another.
    m_mergeOpen = false;
    // Returns without a signal when the same component is chosen again; when both are empty it
    // returns at once, leaving any band selected alone as it was.
    if (ref == m_selection && (!ref || m_band == ref->band))
        return;
    m_selection = ref;
    m_band = ref ? ref->band : -1;
    emit selectionChanged();
}

void TemplateEditModel::selectBand(int band)
{
    // An out-of-range band becomes -1, so selectBand(-1) clears everything; clearSelection depends
    // on that.
    if (band < 0 || band >= int(m_template.bands.size()))
        band = -1;
    m_mergeOpen = false;
    // Only a band-only selection of the same band is a no-op; a selected component is dropped even
    // if it lies in this band.
    if (!m_selection && m_band == band)
        return;
    m_selection.reset();
    m_band = band;
    emit selectionChanged();
}

bool TemplateEditModel::selectName(QStringView name)
{
    const std::optional<ComponentRef> ref = m_template.locate(name);
    if (ref)
        select(ref);
    // False when no component has the name, and the selection is then left as it was.
    return ref.has_value();
}

void TemplateEditModel::clearSelection()
{
    selectBand(-1);
}

QString TemplateEditModel::selectedName() const
{
    const Component *c = selectedComponent();
    // Empty when nothing is selected or only a band is.
    return c ? who(*c) : QString();
}

// ---- edits ----

Status TemplateEditModel::moveSelectedTo(double left, double top)
{
    const Component *c = selectedComponent();
    if (!c)
        return noSelection();
    // Unlike nudgeSelected, the coordinates are neither rounded nor floored here; setSelectedBox
    // passes them to SlipTemplate::moveTo as given.
    Box box = c->box;
    box.left = left;
    box.top = top;
    return setSelectedBox(box, QStringLiteral("Mover ") + who(*c));
}

Status TemplateEditModel::nudgeSelected(double dx, double dy)
{
    const Component *c = selectedComponent();
    if (!c)
        return noSelection();
    Box box = c->box;
    // Rounded before flooring at 0: left 0.05 nudged by -0.1 gives hundredths(-0.05) = -0.05, then
    // 0.
    box.left = std::max(0.0, hundredths(box.left + dx));
    box.top = std::max(0.0, hundredths(box.top + dy));
    // The "nudge" key folds a run of arrow-key moves into one undo step until the selection
    // changes or an edit with another or no key comes between.
    return setSelectedBox(box, QStringLiteral("Mover ") + who(*c), QStringLiteral("nudge"));
}

Status TemplateEditModel::growSelected(double dWidth, double dHeight)
{
    const Component *c = selectedComponent();
    if (!c)
        return noSelection();
    Box box = c->box;
    // Sizes stop at 0: a width of 2.0 grown by -5 gives 0.
    box.width = std::max(0.0, hundredths(box.width + dWidth));
    box.height = std::max(0.0, hundredths(box.height + dHeight));
    return setSelectedBox(box, QStringLiteral("Cambiar tamaño de ") + who(*c), QStringLiteral("grow"));
}

Status TemplateEditModel::setSelectedBox(const Box &box, const QString &description, const QString &mergeKey)
{
    const Component *c = selectedComponent();
    if (!c)
        return noSelection();
    // An unchanged box adds no undo step and emits nothing.
    if (box == c->box)
        return {};
    // Moving and resizing are separate SlipTemplate edits, each applied only when its half of the
    // box changed. If moveTo succeeds but resize fails, the copy is dropped and m_template is
    // untouched.
    const bool moves = box.left != c->box.left || box.top != c->box.top;
    const bool sizes = box.width != c->box.width || box.height != c->box.height;
    SlipTemplate edited = m_template;
    if (moves)
        if (Status moved = edited.moveTo(*m_selection, box.left, box.top); !moved)
            return moved;
    if (sizes)
        if (Status resized = edited.resize(*m_selection, box.width, box.height); !resized)
            return resized;
    QString text = description;
    // With no description given, any size change reads as resizing, even when the box also moved.
    if (text.isEmpty())
        text = (sizes ? QStringLiteral("Cambiar tamaño de ") : QStringLiteral("Mover ")) + who(*c);
    commit(edited, m_selection, m_band, text, mergeKey);
    return {};
}

Status TemplateEditModel::moveSelectedToBand(int band, double left, double top)
{
    const Component *c = selectedComponent();
    if (!c)
        return noSelection();
    if (band < 0 || band >= int(m_template.bands.size()))
        return noBand();
    // Within the same band this is an ordinary move, and the component keeps its index.
    if (band == m_selection->band) {
        Box box = c->box;
        box.left = left;
        box.top = top;
        return setSelectedBox(box, QStringLiteral("Mover ") + who(*c));
    }
    Component moved = *c;
    moved.box.left = left;
    moved.box.top = top;
    SlipTemplate edited = m_template;
    // Remove, then add: removing may shift indices in the old band, so the ref returned by add
    // becomes the selection, not the old index.
    if (Status removed = edited.remove(*m_selection); !removed)
        return removed;
    const Result<ComponentRef> added = edited.add(band, moved);
    if (!added)
        return Failure{added.error()};
    // The place is applied again through moveTo after adding, so it goes through SlipTemplate's
    // own move rules.
    if (Status placed = edited.moveTo(*added, left, top); !placed)
        return placed;
    commit(edited, *added, band, QStringLiteral("Mover ") + who(moved), QString());
    return {};
}

Status TemplateEditModel::renameSelected(const QString &name)
{
    const Component *c = selectedComponent();
    if (!c)
        return noSelection();
    if (name == c->name)
        return {};
    // Taken before renaming, so the description names the component as the user knew it.
    const QString before = who(*c);
    SlipTemplate edited = m_template;
    if (Status renamed = edited.rename(*m_selection, name); !renamed)
        return renamed;
    commit(edited, m_selection, m_band, QStringLiteral("Cambiar el nombre de ") + before, QString());
    return {};
}

Status TemplateEditModel::replaceSelected(const Component &component, const QString &description,
                                          const QString &mergeKey)
{
    const Component *c = selectedComponent();
    if (!c)
        return noSelection();
    // A panel that sends back an unchanged component adds no undo step.
    if (component == *c)
        return {};
    SlipTemplate edited = m_template;
    if (Status replaced = edited.replace(*m_selection, component); !replaced)
        return replaced;
    commit(edited, m_selection, m_band, description.isEmpty() ? QStringLiteral("Cambiar ") + who(*c) : description,
           mergeKey);
    return {};
}

Status TemplateEditModel::removeSelected()
{
    const Component *c = selectedComponent();
    if (!c)
        return noSelection();
    const QString text = QStringLiteral("Eliminar ") + who(*c);
    SlipTemplate edited = m_template;
    if (Status removed = edited.remove(*m_selection); !removed)
        return removed;
    // The component selection goes, but its band stays current.
    commit(edited, std::nullopt, m_band, text, QString());
    return {};
}

QString TemplateEditModel::freeName(ComponentKind kind) const
{
    // Tries prefix1, prefix2 and so on, returning the first that is neither in the template nor
    // related to a contract name; kinds without names get an empty string.
    QString prefix;
    switch (kind) {
    case ComponentKind::Label:
        prefix = QStringLiteral("Label");
        break;
    case ComponentKind::Memo:
        prefix = QStringLiteral("Memo");
        break;
    case ComponentKind::DataField:
        prefix = QStringLiteral("Data");
        break;
    case ComponentKind::Rectangle:
    case ComponentKind::Line:
    case ComponentKind::Image:
        return {};
    }
    // The loop has no bound of its own; it ends once a number gives a name that passes both tests.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!m_template.find(name) && matchContractName(name).match == NameMatch::Unrelated)
            return name;
    }
}

Component TemplateEditModel::newComponent(ComponentKind kind, QPointF at, const QByteArray &imageData) const
{
    Component c;
    c.name = freeName(kind);
    // The corner is snapped to the grid (or kStep) and floored at 0, as a drag would leave it.
    c.box.left = std::max(0.0, snap(at.x()));
    c.box.top = std::max(0.0, snap(at.y()));
    switch (kind) {
    case ComponentKind::Label:
        c.box.width = 30;
        c.box.height = 5;
        c.content = Label{QStringLiteral("Etiqueta"), {}};
        break;
    case ComponentKind::Memo:
        c.box.width = 60;
        c.box.height = 20;
        c.content = Memo{};
        break;
    case ComponentKind::DataField:
        c.box.width = 40;
        c.box.height = 5;
        // PROPIETARI is in every settlement row: a field that always shows.
        c.content = DataField{QStringLiteral("PROPIETARI"), QString(), {}};
        break;
    case ComponentKind::Rectangle:
        c.box.width = 40;
        c.box.height = 20;
        c.content = Rectangle{};
        break;
    case ComponentKind::Line:
        c.box.width = 40;
        c.box.height = 0;
        c.content = Line{};
        break;
    case ComponentKind::Image: {
        const QImage image = QImage::fromData(imageData);
        c.box.width = 30;
        // Keeps the aspect ratio at 30 mm wide: a 200×100 image gives 30*100/200 = 15 mm tall,
        // held between 1 and 100 mm; undecodable data gets a 30 mm square.
        c.box.height = image.isNull() || image.width() == 0
            ? 30
            : hundredths(std::clamp(30.0 * image.height() / image.width(), 1.0, 100.0));
        c.content = Image{imageData, true};
        break;
    }
    }
    return c;
}

Status TemplateEditModel::addComponent(ComponentKind kind, int band, QPointF at, const QByteArray &imageData)
{
    // An empty template reports the shared no-bands message before the band index is judged.
    if (m_template.bands.empty())
        return Failure{messages::slipHasNoBands()};
    if (band < 0 || band >= int(m_template.bands.size()))
        return Failure{QStringLiteral("elija primero la banda")};
    const Component c = newComponent(kind, at, imageData);
    SlipTemplate edited = m_template;
    // The dataset is set on the same copy as the new field, so one undo removes both.
    if (kind == ComponentKind::DataField && !edited.dataset)
        if (Status given = edited.setDataset(Dataset()); !given)
            return given;
    const Result<ComponentRef> added = edited.add(band, c);
    if (!added)
        return Failure{added.error()};
    commit(edited, *added, band, QStringLiteral("Agregar ") + who(c), QString());
    return {};
}

Status TemplateEditModel::setBandHeight(int band, double height, const QString &mergeKey)
{
    if (band < 0 || band >= int(m_template.bands.size()))
        return noBand();
    // Compared after rounding: 59.996 becomes 60.0 and matches a 60 mm band, so no step is made.
    if (hundredths(height) == m_template.bands[band].height)
        return {};
    SlipTemplate edited = m_template;
    if (Status set = edited.setBandHeight(band, height); !set)
        return set;
    commit(edited, m_selection, m_band,
           QStringLiteral("Cambiar el alto de la banda %1").arg(bandKindName(m_template.bands[band].kind)), mergeKey);
    return {};
}

Status TemplateEditModel::setBandBackground(int band, const QColor &color)
{
    if (band < 0 || band >= int(m_template.bands.size()))
        return noBand();
    if (m_template.bands[band].background == color)
        return {};
    SlipTemplate edited = m_template;
    edited.bands[band].background = color;
    // The background has no SlipTemplate edit of its own, so the copy is changed directly and
    // check() vets it before committing.
    if (Status sound = edited.check(); !sound)
        return sound;
    commit(edited, m_selection, m_band,
           QStringLiteral("Cambiar el fondo de la banda %1").arg(bandKindName(m_template.bands[band].kind)), QString());
    return {};
}

Status TemplateEditModel::addBand(BandKind kind, double height)
{
    SlipTemplate edited = m_template;
    if (Status added = edited.addBand(kind, height); !added)
        return added;
    // The band left current is the one bandOf reports for that kind in the edited template, or
    // none.
    commit(edited, std::nullopt, edited.bandOf(kind).value_or(-1),
           QStringLiteral("Agregar la banda %1").arg(bandKindName(kind)), QString());
    return {};
}

Status TemplateEditModel::removeBand(int band)
{
    if (band < 0 || band >= int(m_template.bands.size()))
        return noBand();
    const QString text = QStringLiteral("Quitar la banda %1").arg(bandKindName(m_template.bands[band].kind));
    SlipTemplate edited = m_template;
    if (Status removed = edited.removeBand(band); !removed)
        return removed;
    // Later bands shift down by one, so both the component selection and the current band are
    // dropped.
    commit(edited, std::nullopt, -1, text, QString());
    return {};
}

// ---- undo ----

TemplateEditModel::State TemplateEditModel::state() const
{
    return {m_template, m_selection, m_band};
}

void TemplateEditModel::restore(const State &s)
{
    m_template = s.slipTemplate;
    m_selection = s.selection;
    m_band = s.band;
    // The selection signal fires every time, since the restored selection may differ from the
    // present one.
    m_mergeOpen = false;
    changed();
    emit selectionChanged();
}

void TemplateEditModel::commit(const SlipTemplate &edited, std::optional<ComponentRef> selection, int band,
                               const QString &description, const QString &mergeKey)
{
    // Merging needs a non-empty key, an open run and the same key on the top step; that step keeps
    // its description and before state, and only its after state is replaced.
    const bool merge = !mergeKey.isEmpty() && m_mergeOpen && !m_undo.empty() && m_undo.back().mergeKey == mergeKey;
    const bool selectionMoves = selection != m_selection || band != m_band;
    State after{edited, selection, band};
    if (merge) {
        m_undo.back().after = after;
        // Steps that cancel out (right, then left) leave nothing to undo.
        m_mergeOpen = !(m_undo.back().before.slipTemplate == edited);
        // Popping also ends the run, so the next nudge starts a new step.
        if (!m_mergeOpen)
            m_undo.pop_back();
    } else {
        // state() is read before m_template is replaced below, so before holds the template as it
        // was.
        m_undo.push_back({description, state(), after, mergeKey});
        // Past kUndoLimit steps the oldest goes: the 1001st push erases the first.
        if (int(m_undo.size()) > kUndoLimit)
            m_undo.erase(m_undo.begin());
        m_mergeOpen = !mergeKey.isEmpty();
    }
    // Any new edit discards the redo history.
    m_redo.clear();
    m_template = edited;
    m_selection = selection;
    m_band = band;
    changed();
    if (selectionMoves)
        emit selectionChanged();
}

QString TemplateEditModel::undoText() const
{
    return m_undo.empty() ? QString() : m_undo.back().description;
}

QString TemplateEditModel::redoText() const
{
    return m_redo.empty() ? QString() : m_redo.back().description;
}

void TemplateEditModel::undo()
{
    if (m_undo.empty())
        return;
    // Copied before pop_back so the step survives being moved to the other stack.
    Step step = m_undo.back();
    m_undo.pop_back();
    m_redo.push_back(step);
    restore(step.before);
}

void TemplateEditModel::redo()
{
    if (m_redo.empty())
        return;
    Step step = m_redo.back();
    m_redo.pop_back();
    m_undo.push_back(step);
    restore(step.after);
}

void TemplateEditModel::changed()
{
    ++m_revision;
    // Modified is measured by content, not by history: undoing back to the saved template makes it
    // false.
    const bool modified = !(m_template == m_saved);
    const bool flips = modified != m_modified;
    m_modified = modified;
    emit templateChanged();
    if (flips)
        emit modifiedChanged(m_modified);
}

// ---- files ----

Status TemplateEditModel::save()
{
    if (m_path.isEmpty())
        return Failure{QStringLiteral("La boleta todavía no tiene archivo: use \"Guardar como\".")};
    return saveAs(m_path);
}

Status TemplateEditModel::saveAs(const QString &path)
{
    // m_path and m_saved change only after saveTemplate succeeds, so a failed save-as keeps the
    // old path.
    if (Status saved = saveTemplate(m_template, path); !saved)
        return saved;
    m_path = path;
    m_saved = m_template;
    // Closing the run makes a nudge after saving start its own undo step.
    m_mergeOpen = false;
    // No templateChanged and no revision bump here, as the template itself is unchanged.
    if (m_modified) {
        m_modified = false;
        emit modifiedChanged(false);
    }
    return {};
}

// ---- grid and geometry ----

void TemplateEditModel::setGridStep(double step)
{
    // NaN, infinities and steps below kStep are ignored and the old step kept, which also keeps
    // snap from dividing by zero.
    if (std::isfinite(step) && step >= kStep)
        m_gridStep = step;
}

double TemplateEditModel::snap(double mm) const
{
    // With the 1 mm grid, 12.6 becomes 13; with snapping off, 12.63 becomes round(126.3)*0.1 =
    // 12.6, rounded to hundredths to shed floating error.
    const double step = m_snap ? m_gridStep : kStep;
    return hundredths(std::round(mm / step) * step);
}

Box TemplateEditModel::draggedBox(const Box &start, DragHandle handle, double dx, double dy) const
{
    // A move snaps the new corner, floors it at 0 and keeps the size.
    if (handle == DragHandle::Move)
        return {std::max(0.0, snap(start.left + dx)), std::max(0.0, snap(start.top + dy)), start.width, start.height};
    // A resize works on edges: each handle moves one or two of left, right, top and bottom, and
    // the sizes are taken from them at the end.
    double left = start.left, top = start.top;
    double right = start.left + start.width, bottom = start.top + start.height;
    const bool movesLeft = handle == DragHandle::Left || handle == DragHandle::TopLeft
        || handle == DragHandle::BottomLeft;
    const bool movesRight = handle == DragHandle::Right || handle == DragHandle::TopRight
        || handle == DragHandle::BottomRight;
    const bool movesTop = handle == DragHandle::Top || handle == DragHandle::TopLeft || handle == DragHandle::TopRight;
    const bool movesBottom = handle == DragHandle::Bottom || handle == DragHandle::BottomLeft
        || handle == DragHandle::BottomRight;
    if (movesLeft)
        left = std::clamp(snap(left + dx), 0.0, right);
    if (movesRight)
        right = std::max(snap(right + dx), left);
    if (movesTop)
        top = std::clamp(snap(top + dy), 0.0, bottom);
    if (movesBottom)
        bottom = std::max(snap(bottom + dy), top);
    return {hundredths(left), hundredths(top), hundredths(right - left), hundredths(bottom - top)};
}

double TemplateEditModel::draggedBandHeight(double start, double dy) const
{
    // The least height is one grid step when snapping, else kStep; the greatest is the page's
    // printable height.
    const double least = m_snap ? m_gridStep : kStep;
    return std::clamp(snap(start + dy), least, m_template.page.printableHeight());
}

double TemplateEditModel::bandTop(int band) const
{
    // Bands stack from the top margin; an index at or past the end sums every band, which
    // canvasSize uses to find the bottom of the last one.
    double top = m_template.page.marginTop;
    for (int b = 0; b < band && b < int(m_template.bands.size()); ++b)
        top += m_template.bands[b].height;
    return top;
}

QRectF TemplateEditModel::bandRect(int band) const
{
    if (band < 0 || band >= int(m_template.bands.size()))
        return {};
    return QRectF(m_template.page.marginLeft, bandTop(band), m_template.page.printableWidth(),
                  m_template.bands[band].height);
}

QRectF TemplateEditModel::componentRect(ComponentRef ref) const
{
    if (ref.band < 0 || ref.band >= int(m_template.bands.size()) || ref.index < 0
        || ref.index >= int(m_template.bands[ref.band].components.size()))
        return {};
    const Box &b = m_template.bands[ref.band].components[ref.index].box;
    return QRectF(m_template.page.marginLeft + b.left, bandTop(ref.band) + b.top, b.width, b.height);
}

QSizeF TemplateEditModel::canvasSize() const
{
    const Page &page = m_template.page;
    // The top margin, every band and the bottom margin; the canvas is the taller of that and the
    // sheet.
    const double used = bandTop(int(m_template.bands.size())) + page.marginBottom;
    return QSizeF(page.width(), std::max(page.height(), used));
}

std::optional<ComponentRef> TemplateEditModel::componentAt(QPointF p, double tolerance) const
{
    // Scans everything and keeps the last hit, so a component drawn later wins over earlier ones,
    // across bands too.
    std::optional<ComponentRef> hit;
    for (int b = 0; b < int(m_template.bands.size()); ++b)
        for (int i = 0; i < int(m_template.bands[b].components.size()); ++i) {
            const QRectF r = componentRect({b, i});
            if (p.x() >= r.left() - tolerance && p.x() <= r.right() + tolerance && p.y() >= r.top() - tolerance
                && p.y() <= r.bottom() + tolerance)
                hit = ComponentRef{b, i}; // later ones are drawn over earlier ones
        }
    return hit;
}

int TemplateEditModel::bandAt(QPointF p) const
{
    // Points beside the sheet are outside every band; within it a band spans the full sheet width,
    // margins included, although bandRect covers only the printable width.
    if (p.x() < 0 || p.x() > m_template.page.width())
        return -1;
    for (int b = 0; b < int(m_template.bands.size()); ++b) {
        const double top = bandTop(b);
        // Half-open: a point on the line between two bands belongs to the lower one.
        if (p.y() >= top && p.y() < top + m_template.bands[b].height)
            return b;
    }
    return -1;
}

const std::vector<ContractWarning> &TemplateEditModel::contractWarnings() const
{
    // Warnings are cached against m_revision; the starting value ~0, which m_revision does not
    // reach by counting up from 0, forces the first call to compute them.
    if (m_warningsRevision != m_revision) {
        m_warnings = checkContract(m_template);
        m_warningsRevision = m_revision;
    }
    return m_warnings;
}

} // namespace irvalta::templates
