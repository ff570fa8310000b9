#pragma once

#include "util/Version.h"

#include <QDialog>

namespace irvalta::app {

// The version is the one the command line shows (util/Version.h).
using irvalta::buildVersion;
using irvalta::programVersion;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr, const QString &version = buildVersion());

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace irvalta::app
