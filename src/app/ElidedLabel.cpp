#include "app/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace irvalta::app {

QString ElidedLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin() - 2 * indent();
    return fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, room));
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    // The frame and background as QLabel draws them, the text here.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin() + indent(), margin(), -margin() - indent(), -margin());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

} // namespace irvalta::app
