#pragma once

#include <QDialog>

class QLabel;

namespace irvalta::app {

// The program's version as four numbers joined by "." from a version text
// such as the build's project version ("0.1.0" gives "0.1.0.0"); "0.0.0.0"
// when the text is empty or not a version.
QString programVersion(const QString &version);

// The build's own version as programVersion gives it.
QString buildVersion();

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr, const QString &version = buildVersion());

    QLabel *Version = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace irvalta::app
