#pragma once
#include <QObject>

// The windows as a person sees them, on the demo office: sizes and the
// colours of their strips, boxes and rules read back from grabbed images.
// With IRVALTA_SCREENSHOTS set to a folder, the images are also saved there.
class TestLook : public QObject {
    Q_OBJECT
private slots:
    void mainWindowSteps();
    void settingsDialog();
    void slipTemplateDialog();
};
