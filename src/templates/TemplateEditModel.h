#pragma once

#include "templates/SlipContract.h"
#include "templates/SlipTemplate.h"
#include "util/Result.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace irvalta::templates {

// Which part of a component's box a mouse drag takes hold of.
enum class DragHandle { Move, Left, Top, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// The slip template editor without its window: the template being edited,
// its file, the selection, an undo and redo stack of edits, whether there
// are unsaved changes, the grid that drags snap to, the page geometry the
// window draws and hit-tests with, and the contract check of its names.
//
// Every edit goes through SlipTemplate's own edits, so the template stays
// one that loads and saves: an edit either applies whole, as one undo step,
// or fails with the Spanish reason and changes nothing.
//
// Units: millimetres. "Band" coordinates are from the band's top-left
// corner (as the file keeps them); "page" coordinates from the sheet's
// top-left corner, with the bands stacked from the top margin down in file
// order, each at its designed height (as the editor shows them).
class TemplateEditModel : public QObject {
    Q_OBJECT
public:
    // Arrow keys move or resize by this much; drags without the grid snap
    // to it too.
    static constexpr double kStep = 0.1;
    // Undo steps kept; the oldest go first.
    static constexpr int kUndoLimit = 1000;

    explicit TemplateEditModel(QObject *parent = nullptr);

    // Starts afresh on this template: nothing to undo, nothing unsaved,
    // nothing selected. `path` is where save() writes (may be empty).
    void setTemplate(const SlipTemplate &slipTemplate, const QString &path = QString());
    // Loads the file; fails with a Spanish message naming the file, the
    // model unchanged, when it is not a template.
    Status open(const QString &path);

    const SlipTemplate &slipTemplate() const { return m_template; }
    const QString &path() const { return m_path; }
    // Grows by one with every change of the template (for caches).
    quint64 revision() const { return m_revision; }

    // Selection: one component, or one band with no component.
    std::optional<ComponentRef> selection() const { return m_selection; }
    const Component *selectedComponent() const;
    // The selected band: that of the selected component, or the band
    // selected alone; -1 when nothing is selected.
    int currentBand() const { return m_band; }
    void select(std::optional<ComponentRef> ref);
    void selectBand(int band);
    // Selects the component of that name (without regard to case).
    bool selectName(QStringView name);
    void clearSelection();

    // Edits of the selected component. `mergeKey`: consecutive edits with
    // the same non-empty key on the same selection make one undo step (the
    // arrow keys, the steps of a spin box).
    Status moveSelectedTo(double left, double top);
    Status nudgeSelected(double dx, double dy);         // move; 0 is the floor
    Status growSelected(double dWidth, double dHeight); // resize; 0 is the floor
    Status setSelectedBox(const Box &box, const QString &description = QString(), const QString &mergeKey = QString());
    // Moves it into another band (drawn over what is there) at the place
    // given in that band's coordinates.
    Status moveSelectedToBand(int band, double left, double top);
    Status renameSelected(const QString &name);
    // Every property at once (what the property panel changes).
    Status replaceSelected(const Component &component, const QString &description, const QString &mergeKey = QString());
    Status removeSelected();

    // A new component of `kind` with the editor's defaults and a free name
    // (labels, memos and data fields are named; other kinds are not), its
    // top-left corner at `at` in band coordinates (snapped). An image needs
    // the PNG or JPEG file's bytes. Adding a data field to a template
    // without dataset gives it the settlement dataset in the same step.
    // The new component is selected.
    Status addComponent(ComponentKind kind, int band, QPointF at, const QByteArray &imageData = QByteArray());
    Component newComponent(ComponentKind kind, QPointF at, const QByteArray &imageData = QByteArray()) const;
    // A name not used in the template and clear of the contract's names.
    QString freeName(ComponentKind kind) const;

    Status setBandHeight(int band, double height, const QString &mergeKey = QString());
    // An invalid colour: transparent.
    Status setBandBackground(int band, const QColor &color);
    Status addBand(BandKind kind, double height);
    Status removeBand(int band);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // What the next undo or redo does, in Spanish ("Mover LabelUF").
    QString undoText() const;
    QString redoText() const;
    void undo();
    void redo();

    // True while the template differs from the one last loaded or saved
    // (undoing back to it makes it false again).
    bool isModified() const { return m_modified; }

    // Writes the template whole through a temporary file beside its path.
    // A failure is a Spanish message naming the file.
    Status save();
    // The same to another path, which becomes the model's path.
    Status saveAs(const QString &path);

    // The grid: drags snap to multiples of the step when snapping is on.
    double gridStep() const { return m_gridStep; }
    void setGridStep(double step);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool snap) { m_snap = snap; }
    // A length as a drag leaves it: on the grid, or to kStep.
    double snap(double mm) const;

    // The box a drag of `handle` by (dx, dy) makes of `start`, snapped:
    // a move snaps the top-left corner, a resize the edges it moves. No
    // coordinate becomes negative and no size less than 0.
    Box draggedBox(const Box &start, DragHandle handle, double dx, double dy) const;
    // The height a drag of the band's bottom edge by dy makes (snapped,
    // between one step and the page's printable height).
    double draggedBandHeight(double start, double dy) const;

    // Page geometry.
    double bandTop(int band) const;
    QRectF bandRect(int band) const;
    QRectF componentRect(ComponentRef ref) const;
    // The page as the editor shows it: the sheet, lengthened when the bands
    // run past its bottom margin.
    QSizeF canvasSize() const;
    // The topmost component whose box (widened by `tolerance` for thin
    // lines) holds the point; nothing when none does.
    std::optional<ComponentRef> componentAt(QPointF page, double tolerance = 0) const;
    // The band under the point (-1 when none).
    int bandAt(QPointF page) const;

    // The remarks on the template's names (SlipContract.h), for the
    // contract panel; recomputed when the template changes.
    const std::vector<ContractWarning> &contractWarnings() const;

signals:
    // After every change of the template: an edit, an undo or redo, a load.
    void templateChanged();
    void selectionChanged();
    void modifiedChanged(bool modified);

private:
    struct State {
        SlipTemplate slipTemplate;
        std::optional<ComponentRef> selection;
        int band = -1;
    };
    struct Step {
        QString description;
        State before;
        State after;
        QString mergeKey;
    };

    State state() const;
    void restore(const State &state);
    // Keeps `edited` as the new template in one undo step.
    void commit(const SlipTemplate &edited, std::optional<ComponentRef> selection, int band, const QString &description,
                const QString &mergeKey);
    void changed();
    QString selectedName() const;

    SlipTemplate m_template;
    SlipTemplate m_saved;
    QString m_path;
    std::optional<ComponentRef> m_selection;
    int m_band = -1;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    bool m_mergeOpen = false;
    bool m_modified = false;
    quint64 m_revision = 0;
    double m_gridStep = 1.0;
    bool m_snap = true;
    mutable std::vector<ContractWarning> m_warnings;
    mutable quint64 m_warningsRevision = ~quint64(0);
};

} // namespace irvalta::templates
