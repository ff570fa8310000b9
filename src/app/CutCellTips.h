#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace irvalta::app {

// The tip of a list's cell: its whole text when the column cuts it, before
// the cell's own tip (the send journal's word on the row).
class CutCellTips : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The tip the cell at `index` shows in `view`; empty when none.
    QString tipFor(const QAbstractItemView *view, const QModelIndex &index) const;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

} // namespace irvalta::app
