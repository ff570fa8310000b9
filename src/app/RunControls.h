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

// The parts of the main window that the document run's caller drives. The
// window hands them over, so that the caller reaches nothing else; the old
// names in the comments are the controls' object names.
struct DocumentRunControls {
    TFormMain *window = nullptr; // its status bar and owners list
    Prompts *prompts = nullptr;
    QPlainTextEdit *log = nullptr;     // Memo1
    QProgressBar *progress = nullptr;  // ProgressBar2
    QLabel *timeLeft = nullptr;        // LabelTimePDF
    QPushButton *create = nullptr;     // BtnCrearInforme
    QPushButton *next = nullptr;       // BtnSiguiente
    QPushButton *cancel = nullptr;     // BtnCancelarInforme
    QTableWidget *owners = nullptr;    // LV1
    QLabel *sendingSummary = nullptr;  // LabelResumen
    QCheckBox *testDocument = nullptr; // CBGenerarPrueba
    QCheckBox *openPdf = nullptr;      // CheckBoxVerPDF
    QCheckBox *openFolder = nullptr;   // CheckBoxAbrirCarpeta
    QCheckBox *selectAll = nullptr;    // CheckBox1
    // What waits while the run works: whatever would change what it reads.
    QList<QWidget *> held;
    QList<QAction *> heldActions;
};

// The parts of the main window that the sending run's caller drives.
struct SendingRunControls {
    TFormMain *window = nullptr; // its status bar and owners list
    Prompts *prompts = nullptr;
    QPlainTextEdit *log = nullptr;    // Memo1
    QProgressBar *progress = nullptr; // ProgressBar1
    QLabel *timeLeft = nullptr;       // LabelTime
    QLabel *summary = nullptr;        // LabelResumen
    QPushButton *cancel = nullptr;    // btnCancelarEnvio
    // What waits while the run works; "Cancelar envío" stays.
    QList<QWidget *> held;
    QList<QAction *> heldActions;
};

} // namespace irvalta::app
