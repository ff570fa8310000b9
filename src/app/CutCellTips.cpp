/*
 * Works out a cell's tooltip: the cell's own tip, with its whole display text in front of it when
 * the column is too narrow to show that text. The delegate answers tooltip events with that
 * result.
 */
#include "app/CutCellTips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace irvalta::app {

QString CutCellTips::tipFor(const QAbstractItemView *view, const QModelIndex &index) const
{
    const QString own = index.data(Qt::ToolTipRole).toString();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return own;
    // The room the style gives the text once the check box and margins are
    // laid out, as the cell paints it.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    initStyleOption(&option, index);
    const QStyle *style = view->style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    // One pixel past the focus-frame margin is kept free on each side of the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // The text counts as cut when its width exceeds the text rectangle less both margins.
    const bool cut = option.fontMetrics.horizontalAdvance(text) > room.width() - 2 * margin;
    // A text that fits, or one identical to the own tip, adds nothing, so the own tip alone is
    // shown.
    if (!cut || own == text)
        return own;
    return own.isEmpty() ? text : text + QLatin1Char('\n') + own;
}

bool CutCellTips::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                            const QModelIndex &index)
{
    // Events other than tooltips, and invalid cells, get the base class's handling.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = tipFor(view, index);
    // An empty tip hides any tooltip still showing.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, view, view->visualRect(index));
    // The tooltip event counts as handled in both cases.
    return true;
}

} // namespace irvalta::app
