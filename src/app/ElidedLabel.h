#pragma once

#include <QLabel>

namespace irvalta::app {

// A one-line label that, when its text is wider than itself, shows it cut
// with "…" at the end; text() keeps the whole of it.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The text as it is painted now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace irvalta::app
