#pragma once
#include <QObject>

// windows/pxlib, which the Windows build links when Debian's pxlib source
// cannot be fetched, reads every table of the fixtures and the demo office
// as pxlib does.
class TestPxlibSubset : public QObject {
    Q_OBJECT
private slots:
    void sameAsPxlib_data();
    void sameAsPxlib();
    void refusesWhatIsNotATable();
};
