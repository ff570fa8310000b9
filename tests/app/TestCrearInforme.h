#pragma once
#include <QObject>

// "Crear informe" in the main window: the document run over step 2's
// controls and the owners list of step 3.
class TestCrearInforme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void makesTheDocumentsAndTheOwnersList();
    void testModeAndCancel();
};
