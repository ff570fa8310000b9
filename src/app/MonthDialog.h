#pragma once

#include "month/MonthRun.h"

#include <QDialog>
#include <QHash>
#include <QList>

#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace irvalta::data {
class TDM1;
}

namespace irvalta::app {

class Prompts;

// "Archivo → Todos los consorcios…": every listed building with its latest
// settlement and what that settlement's folder holds on disk, and the
// month's run over the checked ones. The tables are read through a data
// module of the dialog's own, so the building the main window shows stays as
// it was. Like the window's runs, the month's run lets pending events run
// between owners: the dialog stays responsive and "Cancelar" stops the run
// after the current owner.
class MonthDialog : public QDialog, private month::MonthRunCaller {
    Q_OBJECT
public:
    // The tables of `tablesFolder`; the documents under places.workFolder;
    // `mail` is the stored account, for "Enviar".
    MonthDialog(Prompts &prompts, const QString &tablesFolder, const month::MonthPlaces &places,
                const mailsettings::MailSettings &mail, QWidget *parent = nullptr);
    ~MonthDialog() override;

    // The building list and each settlement's state, read again.
    void refresh();
    // Handlers, named for what they do; each comment names its control.
    // "Crear informes" (BtnCrearInformes) and "Enviar" (BtnEnviar): the
    // month's run over the checked buildings.
    void createDocuments();
    void sendDocuments();
    // "Cancelar" (BtnCancelar): the run stops after the current owner.
    void cancelRun();
    // "Guardar resumen…" (BtnGuardarResumen): the last run's summary as CSV.
    void saveSummary();
    bool isRunning() const { return m_run && m_run->isRunning(); }

    // The columns of the building list (LVConsorcios).
    enum Column { ColBuilding, ColName, ColSettlement, ColDocuments, ColSent, ColErrors, ColumnCount };

public slots:
    // Closing while the run works cancels it; the dialog closes when it ends.
    void reject() override;

protected:
    // The same for the main window: it goes once the run has ended.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void runMonth(month::MonthTask task);
    void setRunning(bool running);
    // The row of the building with `code` shown again from the disk.
    void showState(int row);
    void showSummary();
    QStringList checkedBuildings() const;

    // MonthRunCaller
    void buildingStarted(int index, int count, const month::PlannedBuilding &building) override;
    void ownerProgress(int position, int maximum) override;
    void monthEstimate(const QString &text) override;
    void monthProgress(qint64 done, qint64 total) override;
    void buildingFinished(const month::BuildingSummary &row) override;
    void processEvents() override;

    Prompts &m_prompts;
    month::MonthPlaces m_places;
    std::unique_ptr<data::TDM1> m_dm;
    std::unique_ptr<month::MonthRun> m_run;
    QList<month::PlannedBuilding> m_buildings; // the building list's rows
    QHash<QString, QString> m_errors;          // the last run's error per building code
    QList<month::BuildingSummary> m_summary;
    bool m_closeWhenDone = false;
    bool m_closeParentWhenDone = false;

    // The controls. Each keeps the name it has always had as its object
    // name: the tests find it by that name.
    // One row per listed building; the first cell holds its check box and code.
    QTableWidget *m_buildingList = nullptr;
    QCheckBox *m_selectAllBox = nullptr;
    QPushButton *m_createDocumentsButton = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_refreshButton = nullptr; // the states read again (after a run of irvalta-cli)
    QLabel *m_buildingUnderWay = nullptr;   // the building under way, "3 de 11"
    QProgressBar *m_buildingProgress = nullptr;
    QProgressBar *m_monthProgress = nullptr;
    QLabel *m_monthTimeLeft = nullptr;     // the month's estimate
    QTableWidget *m_summaryList = nullptr; // the last run's summary
    QPushButton *m_saveSummaryButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace irvalta::app
