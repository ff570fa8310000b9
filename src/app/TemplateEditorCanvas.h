#pragma once

#include "report/Document.h"
#include "templates/TemplateEditModel.h"

#include <QPointF>
#include <QWidget>
#include <optional>
#include <vector>

namespace irvalta::app {

// The sheet of the slip template editor: the page at scale with its
// margins and bands, each band drawn by the report engine as it prints
// (templates/TemplateDesign.h). The mouse picks, moves and resizes components
// and drags band bottoms; the arrow keys move the chosen component by
// 0.1 mm (with Ctrl by one grid step) and, with Shift, resize it. Every
// change goes to the model; the canvas only shows and forwards.
class TemplateEditorCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TemplateEditorCanvas(templates::TemplateEditModel &model, QWidget *parent = nullptr);

    // 1 shows millimetres at the screen's logical resolution.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool visible);

    // Page millimetres and widget pixels.
    double pixelsPerMm() const;
    QPointF toPage(QPointF widget) const;
    QPointF toWidget(QPointF page) const;
    QRectF toWidget(const QRectF &page) const;
    // The point of the page at the middle of what is visible.
    QPointF visibleCentre() const;

    QSize sizeHint() const override;

signals:
    void pointerMoved(QPointF page);
    // An edit the model refused, with its reason.
    void editRefused(const QString &reason);
    // The context menu's "Insertar aquí": band coordinates.
    void insertRequested(templates::ComponentKind kind, int band, QPointF at);
    void deleteRequested();
    // Double click on a text component: edit its text.
    void textEditRequested();
    // Ctrl + wheel: one step in or out.
    void zoomStepRequested(int steps);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    enum class DragKind { None, Component, BandHeight };

    void templateChanged();
    void refreshBandPages();
    std::optional<templates::DragHandle> handleAt(QPointF widget) const;
    int bandEdgeAt(QPointF widget) const;
    void updateCursor(QPointF widget);
    // Passes a refused edit's reason on to the window.
    void report(const Status &edit);
    void paintBand(class QPainter &painter, int band);

    templates::TemplateEditModel &m_model;
    double m_zoom = 1.0;
    bool m_gridVisible = true;
    std::vector<report::Page> m_bandPages;
    quint64 m_pagesRevision = ~quint64(0);

    // A drag in progress (from the press to the release).
    DragKind m_drag = DragKind::None;
    bool m_dragStarted = false;
    QPointF m_pressWidget;
    templates::DragHandle m_handle = templates::DragHandle::Move;
    templates::Box m_startBox;
    templates::Box m_dragBox;
    int m_dragBand = -1; // the band whose height is dragged, or the target band of a move
    double m_startHeight = 0;
    double m_dragHeight = 0;
};

} // namespace irvalta::app
