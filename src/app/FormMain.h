#pragma once

#include "app/Anchors.h"
#include "app/RunControls.h"
#include "data/BuildingSelection.h"
#include "document/DocumentContext.h"
#include "mail/MailSettings.h"
#include "util/RecipientRow.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QWidget;

namespace irvalta::data {
class TDM1;
}
namespace irvalta::pages {
class PageRegistry;
}
namespace irvalta::slip {
class SlipTemplateLoader;
}

namespace irvalta::app {

class Prompts;
class TAboutBox;
class TFormBoletasSetup;
class TFormSetup;
class TemplateEditorPrompts;

// The main window: three steps (choose the building, make the owners'
// documents, send them), its menus and status bar. It owns the shared state
// and hands it by reference to whatever reads it; the work itself is done by
// the non-GUI units it calls.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    enum Step { Step1 = 1, Step2 = 2, Step3 = 3 };

    // Created before the data module and the dialogs; nothing here touches
    // the database until the window is first shown.
    TFormMain(Prompts &prompts, QByteArray passwordKey, QWidget *parent = nullptr);
    ~TFormMain() override;

    void setDataModule(data::TDM1 *dm) { m_dm = dm; }
    void setDialogs(TFormSetup *setup, TFormBoletasSetup *boletas, TAboutBox *about);

    // The chosen building's settlement as step 1 shows it: what the runs are given.
    data::ShownSettlement &shownSettlement() { return m_settlement; }
    const data::ShownSettlement &shownSettlement() const { return m_settlement; }
    // The buildings the drop-down lists, in its order.
    const QList<data::BuildingEntry> &listedBuildings() const { return m_buildings; }
    // The six stored mail values, as the settings dialog edits them (the
    // password in plain: never log or show it).
    mailsettings::MailSettings &mailSettings() { return m_mail; }
    // Whether a cancel is pending for the run in progress or the next one.
    bool cancelRequested() const { return m_cancelRequested; }
    // Where relative slip templates are found (data/OfficeFolder.h).
    void setOfficeFolders(const QString &officeFolder, const QString &standardTemplatesFolder);
    int currentStep() const;

    // Handlers, named for what they do; each comment names its control.
    // The window's first showing: opens the database and lists the buildings.
    void openOffice();
    // Reads the mail account of the working folder (IrvaMailer.dat).
    void loadMailAccount();
    // The buildings list (CBConsorcios): shows the chosen building's settlement.
    void showChosenBuilding();
    // Step 1's "Siguiente >>".
    void goToDocuments();
    // Step 2's "<< Anterior".
    void backToBuilding();
    // Step 2's "Siguiente >>".
    void goToSending();
    // Step 3's "<< Anterior".
    void backToDocuments();
    // The gear of the top strip ("Configurar") and the menu entry of that name.
    void openSettings();
    // Menu "Archivo" > "Boletas".
    void openSlipTemplates();
    // Menu "Archivo" > "Todos los consorcios…": the month's dialog (MonthDialog).
    void openMonth();
    // Menu "Archivo" > "Salir".
    void exitProgram();
    // Menu "Ayuda" > "Acerca de ...".
    void showAbout();
    // Menu "Ayuda" > "Guía de uso" (F1): the guide in the browser, or what
    // is missing.
    void openGuide();
    // The guide "Guía de uso" opens (app/Guide.h), for the program's folder:
    // the running program's unless another is set (tests).
    QString guideFile() const;
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    // The first panel of the status bar, repainted at once.
    void showStatus(const QString &text);
    // "Crear informe": the document run over the window's controls.
    void createDocuments();
    // "Ver Boleta": the building's slip template filled for the settlement's
    // first owner, in a preview window that stays open beside this one.
    void showSlip();
    // "Editar Boleta": the building's slip template in the template editor,
    // a window of its own; the button waits until it closes.
    void editSlip();
    // The editor's questions and dialogs (the real ones unless set: tests).
    void setTemplateEditorPrompts(TemplateEditorPrompts *prompts) { m_editorPrompts = prompts; }
    // "Cancelar envío", and "Cancelar" of step 2: both runs stop before
    // their next owner.
    void cancelRun();
    // "Seleccionar todos": every row of the owners list takes the box's state.
    void selectAllOwners();
    // "Enviar Informes": the sending run over the owners list (or to a test
    // address with "Enviarme una prueba"), with the account of IrvaMailer.dat
    // and Irvalta.ini and the message of Body.dat of the working folder.
    void sendDocuments();

    // The owners list of step 3 (LV1): a row per owner whose document the
    // last run made, with its check box.
    void addRecipientRow(const RecipientRow &row);
    QList<RecipientRow> recipientRows() const;
    // The "Envío" column from the send journal of the settlement: owners
    // already sent to are marked, and unchecked when first found so, so that
    // "Enviar Informes" after a stopped run sends only the rest; an owner
    // whose PDF changed since is marked as such and may be checked again.
    void showSentMarks();
    // Whether the owners list shows the row's owner as in the send journal.
    bool shownAsSent(int row) const;
    // Why the last run made no document for the row's owner; empty when it did.
    QString notMadeCause(int row) const;
    // Why an owner got nothing in the last run (refused, too large), in his row.
    void noteRecipient(const QString &code, const QString &note);
    // Where the building folders of the documents are made: the program's
    // folder unless another is set (tests).
    QString documentsFolder() const;
    void setDocumentsFolder(const QString &folder) { m_documentsFolder = folder; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Closing while a run works stops the run at its next owner and closes
    // the window when it has ended.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What each run's caller drives, and nothing more.
    DocumentRunControls documentRunControls();
    SendingRunControls sendingRunControls();

    void buildMenus();
    QWidget *buildTopStrip();
    void buildStatusBar();
    void buildStep1();
    void buildStep2();
    void buildStep3();
    void showStep(Step step);
    // How each control follows a window made larger than its smallest size.
    void anchorControls();
    // The owners list's column widths as Irvalta.ini keeps them, and kept
    // there once the user has changed them.
    void showColumnWidths();
    void saveColumnWidths();
    QString settingsFile() const;
    void lookUpSlipTemplate();
    // The row of an owner without his document: greyed, no check box, "Sin
    // informe" in "Envío" and the cause in its tip.
    void markNotMade(int row, const QString &cause);
    // Until every table has opened, offers to choose the tables' folder;
    // false when the user declines.
    bool openDatabase();
    // Opens the tables from `folder` and keeps it in Irvalta.ini as "Irva".
    void useDatabaseFolder(const QString &folder);
    // The building chosen last, as Irvalta.ini keeps it; empty when none.
    QString lastBuildingCode() const;
    void rememberBuilding();
    // Runs a handler's table work; a failure of the table layer is shown as
    // its message instead of escaping the event loop.
    template <typename Work>
    bool guarded(Work &&work);

    Prompts &m_prompts;
    QByteArray m_passwordKey;
    QList<data::BuildingEntry> m_buildings;
    data::ShownSettlement m_settlement;
    // What the pages and the slip filling read while a document is made.
    document::DocumentContext m_document;
    mailsettings::MailSettings m_mail;
    bool m_cancelRequested = false; // set by the cancel buttons and closing, read by the runs
    data::TDM1 *m_dm = nullptr;
    TFormSetup *m_setup = nullptr;
    TFormBoletasSetup *m_boletas = nullptr;
    TAboutBox *m_about = nullptr;
    bool m_shown = false;
    // The report pages and the slip loader of the document run, made at its
    // first run and kept, as the program keeps one instance of each page.
    std::unique_ptr<pages::PageRegistry> m_pages;
    std::unique_ptr<slip::SlipTemplateLoader> m_slips;
    bool m_documentRunning = false;
    bool m_sendingRunning = false;
    bool m_closeAfterRun = false;
    // What every run does when it has ended: the close asked for meanwhile.
    void runEnded();
    QString m_documentsFolder;
    QString m_programFolder;
    Anchors m_anchors;
    QLabel *m_sendPicture = nullptr;
    // Widths are saved a moment after the user stops dragging a column's edge.
    QTimer *m_saveColumnWidths = nullptr;
    bool m_columnWidthsShown = false;
    TemplateEditorPrompts *m_editorPrompts = nullptr;

    // The controls. Each keeps the name the office's program gives it as
    // its object name: the tests and the guide find it by that name.
    // Top strip and status bar.
    QLabel *m_settingsIcon = nullptr;
    QLabel *m_statusText = nullptr;
    QStackedWidget *m_steps = nullptr;
    QWidget *m_buildingStep = nullptr;
    QWidget *m_documentsStep = nullptr;
    QWidget *m_sendingStep = nullptr;
    QAction *m_settingsAction = nullptr;
    QAction *m_slipTemplatesAction = nullptr;
    QAction *m_monthAction = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_guideAction = nullptr;

    // Step 1, the building: its list and the settlement it shows.
    QComboBox *m_buildingList = nullptr;
    QLabel *m_buildingName = nullptr;
    QLabel *m_settlementName = nullptr;
    QLabel *m_dueDate = nullptr;
    QPushButton *m_toDocumentsButton = nullptr;

    // Step 2, the documents: "Crear informe", its check boxes, log and progress.
    QLabel *m_documentsBuildingName = nullptr;
    QLabel *m_documentsSettlementName = nullptr;
    QPushButton *m_createDocumentsButton = nullptr;
    QCheckBox *m_testDocumentBox = nullptr;
    QCheckBox *m_openPdfBox = nullptr;
    QCheckBox *m_openFolderBox = nullptr;
    QPlainTextEdit *m_progressLog = nullptr;
    QProgressBar *m_documentsProgress = nullptr;
    QPushButton *m_cancelDocumentsButton = nullptr; // stops the document run before its next owner
    QLabel *m_documentsTimeLeft = nullptr;
    QPushButton *m_showSlipButton = nullptr;
    QPushButton *m_editSlipButton = nullptr;
    QPushButton *m_backToBuildingButton = nullptr;
    QPushButton *m_toSendingButton = nullptr;

    // Step 3, the sending: the owners list and the sending controls.
    QTableWidget *m_ownersList = nullptr;
    QCheckBox *m_selectAllBox = nullptr;
    QPushButton *m_sendButton = nullptr;
    QPushButton *m_publishButton = nullptr;
    QCheckBox *m_testMailBox = nullptr;
    QProgressBar *m_sendingProgress = nullptr;
    QLabel *m_sendingTimeLeft = nullptr;
    QLabel *m_sendingSummary = nullptr; // the last run's count of sent, refused and left out
    QPushButton *m_cancelSendingButton = nullptr;
    QPushButton *m_backToDocumentsButton = nullptr;
};

} // namespace irvalta::app
