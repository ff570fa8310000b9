#pragma once
#include <QList>
#include <QObject>
#include <QUrl>

// "Crear informe" in the main window: the document run over step 2's
// controls and the owners list of step 3.
class TestCrearInforme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void makesTheDocumentsAndTheOwnersList();
    void testModeAndCancel();
    void cancelFromStep2();
    void closingDuringTheRun();
    void checkBoxesChangedDuringTheRun();
    void whatCouldMoveTheTablesWaits();
    void tableWalkDuringTheRun();
    void labelsFitTheEstimate();
};

// Stands in for the file manager and the PDF viewer: what the window asks
// to open is recorded, nothing is started.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls();
    ~OpenedUrls() override;
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};
