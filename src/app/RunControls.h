#pragma once

#include <QList>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

namespace irvalta::app {

class Prompts;
class TFormMain;

// The parts of the main window that both runs' callers drive
// (WindowRunCaller). The window hands them over, so that a caller reaches
// nothing else; the old names in the comments are the controls' object
// names, the document run's first.
struct RunControls {
    TFormMain *window = nullptr; // its status bar and owners list
    Prompts *prompts = nullptr;
    QPlainTextEdit *log = nullptr;    // Memo1
    QProgressBar *progress = nullptr; // ProgressBar2, ProgressBar1
    QLabel *timeLeft = nullptr;       // LabelTimePDF, LabelTime
    QPushButton *cancel = nullptr;    // BtnCancelarInforme, btnCancelarEnvio
    // What waits while the run works: whatever would change what it reads
    // ("Cancelar envío" stays).
    QList<QWidget *> held;
    QList<QAction *> heldActions;
};

// What the document run's caller drives besides: the rest of step 2.
struct DocumentRunControls {
    RunControls run;
    QPushButton *create = nullptr;     // BtnCrearInforme
    QPushButton *next = nullptr;       // BtnSiguiente
    QTableWidget *owners = nullptr;    // LV1
    QLabel *sendingSummary = nullptr;  // LabelResumen
    QCheckBox *testDocument = nullptr; // CBGenerarPrueba
    QCheckBox *openPdf = nullptr;      // CheckBoxVerPDF
    QCheckBox *openFolder = nullptr;   // CheckBoxAbrirCarpeta
    QCheckBox *selectAll = nullptr;    // CheckBox1
};

// What the sending run's caller drives besides: the closing count.
struct SendingRunControls {
    RunControls run;
    QLabel *summary = nullptr; // LabelResumen
};

} // namespace irvalta::app
