#pragma once

#include <QString>

namespace irvalta {

// What the two long runs (the documents of "Crear informe", the mail of
// "Enviar Informes") both need from whoever starts them: the main window,
// irvalta-cli on a terminal, or a test that records. Each run adds its own
// needs in an interface derived from this one. Everything is called on the
// caller's thread, in the order of the run.
class RunCaller {
public:
    virtual ~RunCaller() = default;

    // A line for the progress log of the generation step.
    virtual void appendLog(const QString &line) = 0;
    // The status line.
    virtual void showStatus(const QString &text) = 0;
    // A message box with an OK button.
    virtual void showMessage(const QString &text) = 0;
    // A message box for an error: the cause of a stop, a missing template.
    // A plain message unless the caller marks errors (the window shows them
    // with the error icon).
    virtual void showError(const QString &text) { showMessage(text); }
    // The run's progress bar at `position`, from 0 to `maximum`.
    virtual void setProgress(int position, int maximum) = 0;
    // "Tiempo estimado para terminar: ..."; an empty text clears it.
    virtual void setTimeEstimate(const QString &text) = 0;
    // Let pending events run (repaint, the "Cancelar envío" click, a check box).
    virtual void processEvents() = 0;
};

} // namespace irvalta
