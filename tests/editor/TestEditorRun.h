/*
 * Declares the Qt Test slots that run the template editor as the application opens it, and its
 * per-suite setup and cleanup.
 */
#pragma once

#include <QObject>

class TestEditorRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void editarBoletaMessages();
    void editedTemplateChangesTheOwnersPdf();
    void mainWindowGoesWithTheEditorOpen();
    void slipTemplateDialogOpensTheChosenRow();
    void newTemplateFromAStandardOne();
    void relativeTemplateIsTheOffices();
};
