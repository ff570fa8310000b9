/*
 * Builds the program's main window as three panels in a stack, shown one at a time: choose a
 * building, make its documents, send them to the owners. On first show the window opens the
 * database, loads the mail account and restored column widths, and fills the building list.
 * Choosing a building loads its latest settlement into m_settlement and resets the later panels. A
 * document run is started synchronously from the second panel with the widgets it drives, and
 * m_documentRunning, m_sendingRunning, m_cancelRequested and m_closeAfterRun coordinate cancelling
 * and closing while a run lets events through. Layout settings go to the data module's settings
 * file.
 */
#include "app/FormMain.h"
#include "app/Guarded.h"

#include "app/AboutBox.h"
#include "app/CutCellTips.h"
#include "app/ElidedLabel.h"
#include "app/FormBoletasSetup.h"
#include "app/FormSetup.h"
#include "app/Look.h"
#include "app/Prompts.h"
#include "app/WindowDocumentRunCaller.h"
#include "data/BuildingSelection.h"
#include "data/DataError.h"
#include "data/DataModule.h"
#include "data/Guide.h"
#include "data/ProgramSettings.h"
#include "document/DocumentRun.h"
#include "pages/PageRegistry.h"
#include "slip/SlipFilling.h"
#include "slip/SlipPrintForm.h"
#include "util/Date.h"
#include "mail/MailSettings.h"
#include "util/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace irvalta::app {
namespace {

// The text shown as the settlement name when a building has none; showChosenBuilding compares the
// label against it to decide whether "Siguiente >>" is enabled.
const QString kNoData = messages::noData();

// Where Irvalta.ini keeps the building chosen last, shown first at start-up.
constexpr const char *kWindowSection = "Ventana";
constexpr const char *kLastBuildingKey = "UltimoConsorcio";
// The owners list's column widths as the user left them, in pixels: "80,130,...".
constexpr const char *kColumnWidthsKey = "ColumnasPropietarios";

// The window's smallest size; the controls are placed for it.
constexpr int kWidth = 708;
// anchorControls and resizeEvent measure every growth and move from this size, so a control's
// placement here is its placement at the smallest window.
constexpr int kHeight = 499;
// The top strip's fixed height; the settings icon is centred in it at (49 - 24) / 2 = 12 px from
// the top.
constexpr int kTopStripHeight = 49;
// Content panels: the bottom row of buttons sits at this height.
constexpr int kButtonRowY = 340;

// Creates a named push button at a fixed place on a panel; the panel owns it, and anchorControls
// may move it later.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, QRect geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Enter presses the button that has the focus, as Space does.
    button->setAutoDefault(true);
    return button;
}

// Creates a named check box at a fixed place; the panel owns it.
QCheckBox *makeCheckBox(QWidget *parent, const QString &name, const QString &caption, QRect geometry)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

// Shows a 32×32 standard style icon as a picture beside a button; the label is sized to exactly
// the pixmap.
QLabel *makePicture(QWidget *parent, QStyle::StandardPixmap which, QPoint at)
{
    auto *picture = new QLabel(parent);
    picture->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
    picture->setGeometry(at.x(), at.y(), 32, 32);
    return picture;
}

// The folder itself when it exists, else its closest existing parent: where
// a folder dialog starts.
QString nearestExistingFolder(QString folder)
{
    // Climbs one folder at a time: for "C:/a/b/c" where only "C:/a" exists, it tries "C:/a/b/c",
    // then "C:/a/b", then returns "C:/a". If the climb reaches a root that does not exist (path()
    // returns the same text), or the input is empty, the result is empty.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

} // namespace

// Runs work through app::guarded, with a reporter that shows any message it produces as a warning
// over this window; the bool that app::guarded returns is passed back to the caller.
template <typename Work>
bool TFormMain::guarded(Work &&work)
{
    return app::guarded(work, [this](const QString &message) { m_prompts.warning(this, message); });
}

// The password key is kept for loadMailAccount, which hands it to the mail settings loader when
// the window is first shown.
TFormMain::TFormMain(Prompts &prompts, QByteArray passwordKey, QWidget *parent)
    : QMainWindow(parent), m_prompts(prompts), m_passwordKey(std::move(passwordKey))
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Irvalta"));
    setFont(msSansSerif());
    fillBackground(this, 0xFFFFFF);

    buildMenus();
    auto *central = new QWidget(this);
    fillBackground(central, 0xFFFFFF);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopStrip());
    m_steps = new QStackedWidget(central);
    m_steps->setObjectName(QStringLiteral("Panels"));
    layout->addWidget(m_steps, 1);
    setCentralWidget(central);
    buildStep1();
    buildStep2();
    buildStep3();
    buildStatusBar();
    // The size the controls are placed for is the smallest; a larger window
    // gives its room to the owners list and the log.
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);
    // Must follow resize and the three buildStep calls, since it registers widgets those calls
    // created with the anchors.
    anchorControls();
    // Restarted on every column resize, so a drag that resizes a column many times writes the
    // settings file once, 500 ms after the last change.
    m_saveColumnWidths = new QTimer(this);
    m_saveColumnWidths->setSingleShot(true);
    m_saveColumnWidths->setInterval(500);
    connect(m_saveColumnWidths, &QTimer::timeout, this, &TFormMain::saveColumnWidths);
    // Panel 1 is shown now, before any data is loaded; openOffice shows it again once the
    // buildings are listed.
    showStep(Step1);
}

TFormMain::~TFormMain() = default;

void TFormMain::setDialogs(TFormSetup *setup, TFormBoletasSetup *boletas, TAboutBox *about)
{
    m_setup = setup;
    m_boletas = boletas;
    m_about = about;
}

// The menu actions open the same dialogs as the settings icon; m_settingsAction and
// m_slipTemplatesAction are later handed to document runs as actions to hold while the run works.
void TFormMain::buildMenus()
{
    QMenu *archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    m_settingsAction = archivo->addAction(QStringLiteral("&Configurar"));
    m_slipTemplatesAction = archivo->addAction(QStringLiteral("&Boletas"));
    // This overload of addAction connects the month action to openMonth at once; the other actions
    // are connected at the end of this method.
    m_monthAction = archivo->addAction(QStringLiteral("&Todos los consorcios…"), this, &TFormMain::openMonth);
    archivo->addSeparator();
    m_quitAction = archivo->addAction(QStringLiteral("&Salir"));
    // Ctrl+Q everywhere, Windows included (whose standard key for quitting is none).
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu *ayuda = menuBar()->addMenu(QStringLiteral("A&yuda"));
    m_guideAction = ayuda->addAction(QStringLiteral("&Guía de uso"));
    m_guideAction->setShortcut(QKeySequence(Qt::Key_F1));
    ayuda->addSeparator();
    m_aboutAction = ayuda->addAction(QStringLiteral("Acerca de ..."));
    m_settingsAction->setObjectName(QStringLiteral("Configurar1"));
    m_slipTemplatesAction->setObjectName(QStringLiteral("Boletas1"));
    m_monthAction->setObjectName(QStringLiteral("TodosLosConsorcios1"));
    m_quitAction->setObjectName(QStringLiteral("Salir1"));
    m_guideAction->setObjectName(QStringLiteral("Guia1"));
    m_aboutAction->setObjectName(QStringLiteral("Acercade1"));
    connect(m_guideAction, &QAction::triggered, this, &TFormMain::openGuide);
    connect(m_settingsAction, &QAction::triggered, this, &TFormMain::openSettings);
    connect(m_slipTemplatesAction, &QAction::triggered, this, &TFormMain::openSlipTemplates);
    connect(m_quitAction, &QAction::triggered, this, &TFormMain::exitProgram);
    connect(m_aboutAction, &QAction::triggered, this, &TFormMain::showAbout);
}

// The banner above the panels; it is not part of the stack, so it stays visible on every step.
QWidget *TFormMain::buildTopStrip()
{
    auto *top = new QWidget;
    top->setObjectName(QStringLiteral("PanelTop"));
    top->setFixedHeight(kTopStripHeight);
    fillBackground(top, colors::kBanner);
    makeLabel(top, QStringLiteral("Irvalta"), calibri(12, true), Qt::white)->setGeometry(16, 0, 300, kTopStripHeight);
    m_settingsIcon = new QLabel(top);
    m_settingsIcon->setObjectName(QStringLiteral("Image3"));
    m_settingsIcon->setPixmap(gearPixmap(Qt::white));
    // Placed 16 px from the right edge of the smallest window; anchorControls moves it right as
    // the window widens.
    m_settingsIcon->setGeometry(kWidth - 24 - 16, (kTopStripHeight - 24) / 2, 24, 24);
    m_settingsIcon->setCursor(Qt::PointingHandCursor);
    m_settingsIcon->setToolTip(QStringLiteral("Configurar"));
    // Reached with Tab like a button, and pressed with Space or Enter.
    m_settingsIcon->setFocusPolicy(Qt::StrongFocus);
    m_settingsIcon->setAccessibleName(QStringLiteral("Configurar"));
    m_settingsIcon->setStyleSheet(QStringLiteral("QLabel#Image3:focus { border: 1px dotted white; }"));
    // A QLabel has no clicked signal; eventFilter turns a left click or Space/Return/Enter on it
    // into openSettings.
    m_settingsIcon->installEventFilter(this);
    return top;
}

// The bar holds the elided text panel and two unnamed fixed-width panels of 60 and 50 px.
void TFormMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setStyleSheet(statusBarStyle());
    // Fixes a panel's width, aligns it and adds it with no stretch, so only m_statusText grows
    // with the window.
    const auto panel = [&](QLabel *label, int width, Qt::Alignment alignment) {
        label->setFixedWidth(width);
        label->setAlignment(alignment | Qt::AlignVCenter);
        bar->addWidget(label);
        return label;
    };
    // The first panel takes the room a larger window gives; what does not
    // fit ends in "…", and the whole text is its tip.
    m_statusText = new ElidedLabel(bar);
    m_statusText->setObjectName(QStringLiteral("StatusPanel1"));
    m_statusText->setMinimumWidth(300);
    m_statusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_statusText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(m_statusText, 1);
    panel(new QLabel(bar), 60, Qt::AlignHCenter);
    panel(new QLabel(bar), 50, Qt::AlignLeft);
}

// Panel 1: the building list on the left, the chosen building's settlement in a grey box on the
// right, and "Siguiente >>".
void TFormMain::buildStep1()
{
    m_buildingStep = new QWidget;
    m_buildingStep->setObjectName(QStringLiteral("Panel1"));
    fillBackground(m_buildingStep, 0xFFFFFF);
    addHeading(m_buildingStep, QStringLiteral("SELECCIONAR"), 20, 12, kWidth - 40);

    makeLabel(m_buildingStep, QStringLiteral("Seleccionar el consorcio:"), font())->setGeometry(28, 60, 300, 18);
    m_buildingList = new QComboBox(m_buildingStep);
    m_buildingList->setObjectName(QStringLiteral("CBConsorcios"));
    m_buildingList->setEditable(false);
    m_buildingList->setFont(calibri(11));
    m_buildingList->setGeometry(28, 80, 300, 28);
    // showChosenBuilding runs first because it loads m_settlement, whose buildingCode
    // rememberBuilding then writes to the settings file.
    connect(m_buildingList, &QComboBox::currentIndexChanged, this, [this] {
        showChosenBuilding();
        rememberBuilding();
    });

    makeLabel(m_buildingStep, QStringLiteral("Consorcio seleccionado:"), font())->setGeometry(372, 60, 308, 18);
    auto *box = new QWidget(m_buildingStep);
    box->setObjectName(QStringLiteral("PanelSeleccionado"));
    box->setGeometry(372, 80, 308, 120);
    fillBackground(box, colors::kGreyBox);
    QFont bold = font();
    bold.setBold(true);
    m_buildingName = makeLabel(box, QStringLiteral("NOMBRE"), bold);
    m_buildingName->setObjectName(QStringLiteral("LabelConsorcioName"));
    m_buildingName->setGeometry(14, 14, 284, 18);
    makeLabel(box, QStringLiteral("Ultima liquidación:"), font())->setGeometry(14, 50, 110, 18);
    m_settlementName = makeLabel(box, QStringLiteral("Liquidacion nombre"), font());
    m_settlementName->setObjectName(QStringLiteral("LabelLiquidacionName"));
    m_settlementName->setGeometry(124, 50, 176, 18);
    makeLabel(box, QStringLiteral("Vencimiento:"), font())->setGeometry(14, 78, 110, 18);
    m_dueDate = makeLabel(box, QStringLiteral("Liquidacion vence"), font());
    m_dueDate->setObjectName(QStringLiteral("LabelVence"));
    m_dueDate->setGeometry(124, 78, 176, 18);

    m_toDocumentsButton = makeButton(m_buildingStep, QStringLiteral("BitBtn2"), QStringLiteral("Siguiente >>"),
                                     QRect(580, kButtonRowY, 100, 28));
    // Enabled once a settlement is shown.
    m_toDocumentsButton->setEnabled(false);
    // Going on copies the shown names to panel 2 and looks up the slip template before the panel
    // is shown.
    connect(m_toDocumentsButton, &QPushButton::clicked, this, &TFormMain::goToDocuments);
    m_steps->addWidget(m_buildingStep);
}

// Panel 2: the building and settlement names, the run's options, the slip buttons, and the run's
// log, progress bar, cancel button and time estimate.
void TFormMain::buildStep2()
{
    m_documentsStep = new QWidget;
    m_documentsStep->setObjectName(QStringLiteral("Panel2"));
    fillBackground(m_documentsStep, 0xFFFFFF);
    addHeading(m_documentsStep, QStringLiteral("GENERAR BOLETAS"), 20, 12, kWidth - 40);
    QFont bold = font();
    bold.setBold(true);

    makeLabel(m_documentsStep, QStringLiteral("Consorcio:"), font())->setGeometry(28, 52, 110, 18);
    m_documentsBuildingName = makeLabel(m_documentsStep, QString(), bold);
    m_documentsBuildingName->setObjectName(QStringLiteral("LabelConsorcioName2"));
    m_documentsBuildingName->setGeometry(140, 52, 540, 18);
    makeLabel(m_documentsStep, QStringLiteral("Ultima liquidación:"), font())->setGeometry(28, 72, 110, 18);
    m_documentsSettlementName = makeLabel(m_documentsStep, QString(), font());
    m_documentsSettlementName->setObjectName(QStringLiteral("LabelLiquidacionName2"));
    m_documentsSettlementName->setGeometry(140, 72, 540, 18);

    makePicture(m_documentsStep, QStyle::SP_FileIcon, QPoint(28, 104));
    m_createDocumentsButton = makeButton(m_documentsStep, QStringLiteral("BtnCrearInforme"),
                                         QStringLiteral("Crear informe"), QRect(68, 106, 160, 28));
    m_testDocumentBox = makeCheckBox(m_documentsStep, QStringLiteral("CBGenerarPrueba"),
                                     QStringLiteral("Generar una prueba"), QRect(28, 148, 220, 20));
    m_openPdfBox = makeCheckBox(m_documentsStep, QStringLiteral("CheckBoxVerPDF"),
                                QStringLiteral("Ver el último PDF al terminar"), QRect(28, 172, 220, 20));
    m_openFolderBox = makeCheckBox(m_documentsStep, QStringLiteral("CheckBoxAbrirCarpeta"),
                                   QStringLiteral("Abrir carpeta contenedora al terminar"), QRect(28, 196, 220, 20));

    makePicture(m_documentsStep, QStyle::SP_FileDialogContentsView, QPoint(28, 232));
    m_showSlipButton = makeButton(m_documentsStep, QStringLiteral("Button1"), QStringLiteral("Ver Boleta"),
                                  QRect(68, 234, 78, 28));
    m_editSlipButton = makeButton(m_documentsStep, QStringLiteral("Button2"), QStringLiteral("Editar Boleta"),
                                  QRect(150, 234, 78, 28));
    connect(m_showSlipButton, &QPushButton::clicked, this, &TFormMain::showSlip);
    connect(m_editSlipButton, &QPushButton::clicked, this, &TFormMain::editSlip);

    makeLabel(m_documentsStep, QStringLiteral("Progreso:"), font())->setGeometry(260, 104, 200, 18);
    m_progressLog = new QPlainTextEdit(m_documentsStep);
    m_progressLog->setObjectName(QStringLiteral("Memo1"));
    m_progressLog->setReadOnly(true);
    // Tab goes on to the next control, the log holds no tabs to type.
    m_progressLog->setTabChangesFocus(true);
    m_progressLog->setFont(calibri(11));
    m_progressLog->setGeometry(260, 124, 420, 160);
    // Hidden until a run is busy; the run's controls object receives it.
    m_documentsProgress = new QProgressBar(m_documentsStep);
    m_documentsProgress->setObjectName(QStringLiteral("ProgressBar2"));
    m_documentsProgress->setGeometry(260, 290, 310, 16);
    m_documentsProgress->setTextVisible(false);
    m_documentsProgress->hide();
    // The run is cancelled from here, where the user waits for it; shown
    // while it works.
    m_cancelDocumentsButton = makeButton(m_documentsStep, QStringLiteral("BtnCancelarInforme"),
                                         QStringLiteral("Cancelar"), QRect(580, 285, 100, 26));
    m_cancelDocumentsButton->hide();
    // Both cancel buttons only set m_cancelRequested, which the runs hold; the run decides where
    // it stops.
    connect(m_cancelDocumentsButton, &QPushButton::clicked, this, &TFormMain::cancelRun);
    m_documentsTimeLeft = makeLabel(m_documentsStep, QString(), font());
    m_documentsTimeLeft->setObjectName(QStringLiteral("LabelTimePDF"));
    m_documentsTimeLeft->setGeometry(260, 313, 420, 18);

    m_backToBuildingButton = makeButton(m_documentsStep, QStringLiteral("BitBtn4"), QStringLiteral("<< Anterior"),
                                        QRect(472, kButtonRowY, 100, 28));
    m_toSendingButton = makeButton(m_documentsStep, QStringLiteral("BtnSiguiente"), QStringLiteral("Siguiente >>"),
                                   QRect(580, kButtonRowY, 100, 28));
    // Enabled by a document run that made its last PDF.
    m_toSendingButton->setEnabled(false);
    connect(m_backToBuildingButton, &QPushButton::clicked, this, &TFormMain::backToBuilding);
    connect(m_toSendingButton, &QPushButton::clicked, this, &TFormMain::goToSending);
    connect(m_createDocumentsButton, &QPushButton::clicked, this, &TFormMain::createDocuments);
    m_steps->addWidget(m_documentsStep);
}

void TFormMain::buildStep3()
{
    m_sendingStep = new QWidget;
    m_sendingStep->setObjectName(QStringLiteral("Panel3"));
    fillBackground(m_sendingStep, 0xFFFFFF);
    addHeading(m_sendingStep, QStringLiteral("ENVIAR"), 20, 12, kWidth - 40);

    makeLabel(m_sendingStep, QStringLiteral("Propietarios"), font())->setGeometry(28, 52, 200, 18);
    m_selectAllBox = makeCheckBox(m_sendingStep, QStringLiteral("CheckBox1"), QStringLiteral("Seleccionar todos"),
                                  QRect(318, 50, 140, 20));
    m_selectAllBox->setChecked(true);
    // Panel 3: the owners list with five columns, the send buttons, and the sending progress,
    // estimate and summary under the list.
    m_ownersList = new QTableWidget(0, 5, m_sendingStep);
    m_ownersList->setObjectName(QStringLiteral("LV1"));
    m_ownersList->setGeometry(28, 74, 430, 206);
    m_ownersList->setFont(QFont(QStringLiteral("Arial"), 9));
    m_ownersList->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Mail"),
                                             QStringLiteral("Total"), QStringLiteral("Envío")});
    // "Código" holds a check box and the owner's code. The office's old
    // list did it in 55 px; Qt's check box takes more, so the column grows to
    // what a six-digit code needs and "Nombre" and "Mail" give up the rest.
    const int margin = m_ownersList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_ownersList) + 1;
    // The code column is the wider of 55 px and the check box, six digits and four focus margins;
    // for example 13 + 42 + 4 × 2 = 63 px.
    const int codeWidth = std::max(55,
                                   m_ownersList->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_ownersList)
                                       + QFontMetrics(m_ownersList->font()).horizontalAdvance(QStringLiteral("000000"))
                                       + 4 * margin);
    // "Nombre" gives up half of what the code column grows (rounded down), "Mail" the rest. With
    // codeWidth 63: shared = 130 - 9 / 2 = 126, and Mail = 260 - 126 - 8 = 126, so the first three
    // columns always add up to 55 + 130 + 130 = 315 px.
    const int shared = 130 - (codeWidth - 55 + 1) / 2;
    // "Envío" (what the send journal says) comes after them, seen by scrolling
    // sideways; its rows' colour shows it at a glance.
    const int widths[] = {codeWidth, shared, 260 - shared - (codeWidth - 55), 80, 180};
    // These are the defaults; showColumnWidths later replaces any of them with the widths kept in
    // the settings file.
    for (int column = 0; column < 5; ++column)
        m_ownersList->setColumnWidth(column, widths[column]);
    m_ownersList->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_ownersList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_ownersList->horizontalHeader()->setHighlightSections(false);
    m_ownersList->verticalHeader()->hide();
    m_ownersList->verticalHeader()->setDefaultSectionSize(20);
    m_ownersList->setShowGrid(true);
    m_ownersList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ownersList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ownersList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the list for the buttons beside it; the arrows move within.
    m_ownersList->setTabKeyNavigation(false);
    m_ownersList->setItemDelegate(new CutCellTips(m_ownersList));
    // m_columnWidthsShown is false while showColumnWidths applies the kept widths, so restoring
    // them does not write them straight back.
    connect(m_ownersList->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (m_columnWidthsShown)
            m_saveColumnWidths->start();
    });

    m_sendPicture = makePicture(m_sendingStep, QStyle::SP_DialogYesButton, QPoint(476, 74));
    m_sendButton = makeButton(m_sendingStep, QStringLiteral("BitBtn1"), QStringLiteral("Enviar Informes"),
                              QRect(516, 76, 164, 28));
    m_publishButton = makeButton(m_sendingStep, QStringLiteral("BitBtn3"), QStringLiteral("Publicar Informes"),
                                 QRect(516, 112, 164, 28));
    m_publishButton->setEnabled(false); // publishing does not exist
    m_testMailBox = makeCheckBox(m_sendingStep, QStringLiteral("CBPruebaMail"), QStringLiteral("Enviarme una prueba"),
                                 QRect(476, 152, 204, 20));
    // The progress and the estimate under the list, as wide as it: the
    // column beside it is too narrow for the estimate's text.
    m_sendingProgress = new QProgressBar(m_sendingStep);
    m_sendingProgress->setObjectName(QStringLiteral("ProgressBar1"));
    m_sendingProgress->setGeometry(28, 290, 430, 16);
    m_sendingProgress->setTextVisible(false);
    m_sendingProgress->hide(); // shown while a sending run is busy
    m_sendingTimeLeft = makeLabel(m_sendingStep, QString(), font());
    m_sendingTimeLeft->setObjectName(QStringLiteral("LabelTime"));
    m_sendingTimeLeft->setGeometry(28, 313, 430, 18);
    // The last run's count, on the button row beside "<< Anterior".
    m_sendingSummary = makeLabel(m_sendingStep, QString(), font());
    m_sendingSummary->setObjectName(QStringLiteral("LabelResumen"));
    m_sendingSummary->setGeometry(28, kButtonRowY + 5, 540, 18);
    m_cancelSendingButton = makeButton(m_sendingStep, QStringLiteral("btnCancelarEnvio"),
                                       QStringLiteral("Cancelar envío"), QRect(516, 186, 164, 28));
    m_cancelSendingButton->hide();
    connect(m_cancelSendingButton, &QPushButton::clicked, this, &TFormMain::cancelRun);
    connect(m_selectAllBox, &QCheckBox::toggled, this, &TFormMain::selectAllOwners);
    connect(m_sendButton, &QPushButton::clicked, this, &TFormMain::sendDocuments);

    m_backToDocumentsButton = makeButton(m_sendingStep, QStringLiteral("BitBtn5"), QStringLiteral("<< Anterior"),
                                         QRect(580, kButtonRowY, 100, 28));
    connect(m_backToDocumentsButton, &QPushButton::clicked, this, &TFormMain::backToDocuments);
    m_steps->addWidget(m_sendingStep);
}

// Counts steps from 1: the stack's first panel is step 1.
int TFormMain::currentStep() const
{
    return m_steps->currentIndex() + 1;
}

// step counts from 1 like currentStep, so step - 1 is both the stack index and the index into
// first[]; the value must name one of the three panels.
void TFormMain::showStep(Step step)
{
    m_steps->setCurrentIndex(step - 1);
    // Each step opens on what is done next in it.
    QWidget *const first[] = {m_buildingList, m_createDocumentsButton, m_sendButton};
    // When the panel's main control is disabled (for example "Enviar Informes" during a run),
    // focus goes to the control after the panel widget in the focus chain.
    if (first[step - 1]->isEnabled())
        first[step - 1]->setFocus(Qt::OtherFocusReason);
    else
        m_steps->currentWidget()->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

// Each widget registered here is adjusted by resizeEvent through m_anchors; widgets not registered
// keep their place at the top left.
void TFormMain::anchorControls()
{
    // The lists, the log and the bars under them take the room; the
    // buttons keep to the right and bottom edges.
    const std::pair<QWidget *, int> anchored[] = {
        {m_documentsBuildingName, GrowWidth},
        {m_documentsSettlementName, GrowWidth},
        {m_toDocumentsButton, MoveRight | MoveDown},
        {m_progressLog, GrowWidth | GrowHeight},
        {m_documentsProgress, GrowWidth | MoveDown},
        {m_cancelDocumentsButton, MoveRight | MoveDown},
        {m_documentsTimeLeft, GrowWidth | MoveDown},
        {m_backToBuildingButton, MoveRight | MoveDown},
        {m_toSendingButton, MoveRight | MoveDown},
        {m_selectAllBox, MoveRight},
        {m_ownersList, GrowWidth | GrowHeight},
        {m_sendButton, MoveRight},
        {m_publishButton, MoveRight},
        {m_testMailBox, MoveRight},
        {m_cancelSendingButton, MoveRight},
        {m_sendingProgress, GrowWidth | MoveDown},
        {m_sendingTimeLeft, GrowWidth | MoveDown},
        {m_sendingSummary, GrowWidth | MoveDown},
        {m_backToDocumentsButton, MoveRight | MoveDown},
        {m_settingsIcon, MoveRight},
    };
    for (const auto &[widget, anchor] : anchored)
        m_anchors.add(widget, anchor);
    // The headings and their rules reach the right edge, and the pictures
    // beside the buttons that move go with them.
    for (QWidget *panel : {m_buildingStep, m_documentsStep, m_sendingStep}) {
        // Only direct children of each panel whose object name is "Heading" or "HeadingRule" are
        // picked up, which is how the headings from addHeading are found.
        for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->objectName() == QLatin1String("Heading") || child->objectName() == QLatin1String("HeadingRule"))
                m_anchors.add(child, GrowWidth);
        }
    }
    // Registered apart from the list because it is created in buildStep3 as a picture, not kept as
    // a button.
    m_anchors.add(m_sendPicture, MoveRight);
}

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Passes the window's excess over its smallest size: a window of 808 × 599 gives (100, 100),
    // and the smallest window gives (0, 0).
    m_anchors.apply(size() - minimumSize());
}

// Empty until the data module is set; the settings reads and writes below are then given an empty
// path.
QString TFormMain::settingsFile() const
{
    return m_dm ? m_dm->settingsFilePath() : QString();
}

// Reads the widths saved as "80,130,130,80,180" and applies them only when there is exactly one
// entry per column, five here. A missing setting splits into one empty entry and changes nothing;
// within a matching list, an entry that is not a number or is 0 or less leaves that column as it
// is.
void TFormMain::showColumnWidths()
{
    m_columnWidthsShown = false;
    const std::optional<QString> kept = data::readProgramSetting(settingsFile(), QLatin1String(kWindowSection),
                                                                 QLatin1String(kColumnWidthsKey));
    const QStringList widths = kept.value_or(QString()).split(QLatin1Char(','));
    if (widths.size() == m_ownersList->columnCount()) {
        for (int column = 0; column < widths.size(); ++column) {
            bool isNumber = false;
            const int width = widths[column].trimmed().toInt(&isNumber);
            if (isNumber && width > 0)
                m_ownersList->setColumnWidth(column, width);
        }
    }
    // From here on user resizes start the save timer.
    m_columnWidthsShown = true;
}

// Also called directly by closeEvent, so it stops the timer itself to avoid a second write.
void TFormMain::saveColumnWidths()
{
    m_saveColumnWidths->stop();
    if (!m_dm)
        return;
    // Widths are written in column order, the order showColumnWidths reads them back.
    QStringList widths;
    for (int column = 0; column < m_ownersList->columnCount(); ++column)
        widths.append(QString::number(m_ownersList->columnWidth(column)));
    // A convenience, like the building chosen last: a settings file that
    // cannot be written has been reported at start-up already.
    (void)data::writeProgramSetting(settingsFile(), QLatin1String(kWindowSection), QLatin1String(kColumnWidthsKey),
                                    widths.join(QLatin1Char(',')));
}

// Only the first show loads the office data; later shows (after a minimize, for instance) pass
// through.
void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    centreOnScreen(this);
    openOffice();
}

// A close during a run is turned into a cancel request and remembered in m_closeAfterRun; runEnded
// then closes the window once the run has returned.
void TFormMain::closeEvent(QCloseEvent *event)
{
    // The runs let events through between owners: closing now would hide the
    // window while the run goes on writing PDFs or mailing them.
    if (m_documentRunning || m_sendingRunning) {
        // Setting m_cancelRequested asks the running loop to stop; the window stays open until it
        // does.
        m_cancelRequested = true;
        m_closeAfterRun = true;
        showStatus(QStringLiteral("Cancelando... la ventana se cerrará al terminar."));
        event->ignore();
        return;
    }
    // A resize less than 500 ms old would otherwise be lost with the window.
    if (m_saveColumnWidths->isActive())
        saveColumnWidths();
    QMainWindow::closeEvent(event);
}

// Called when a run has returned; the close is queued so it happens after the run's call stack has
// unwound, and closeEvent then finds both running flags false and lets the window close.
void TFormMain::runEnded()
{
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

// Handles only the settings icon, and only while it is enabled; document runs hold it, so a click
// during a run does nothing here and goes on to the base class.
bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_settingsIcon || !m_settingsIcon->isEnabled())
        return QMainWindow::eventFilter(watched, event);
    // A release rather than a press, as a button does; a right click or another key falls through.
    const bool clicked = event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const auto isPressKey = [](int key) {
        return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    };
    // Space, Return and the keypad Enter all open the settings, matching the focus style set in
    // buildTopStrip.
    const bool pressed = event->type() == QEvent::KeyPress && isPressKey(static_cast<QKeyEvent *>(event)->key());
    if (clicked || pressed) {
        openSettings();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Runs once from showEvent: database, mail account, column widths, then the building list and the
// chosen building.
void TFormMain::openOffice()
{
    // Without a data module or an open database the program cannot work; the close is queued
    // because this runs inside the show.
    if (!m_dm || !openDatabase()) {
        m_prompts.warning(this, messages::programWillClose());
        // Closed once the show has finished; closing the last window ends the program.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    loadMailAccount();
    showColumnWidths();
    showStep(Step1);
    {
        // While the list is refilled, clear and addItem would fire currentIndexChanged, loading
        // each building and writing its code as the last one; blocking keeps that to the single
        // showChosenBuilding call below.
        const QSignalBlocker blocker(m_buildingList);
        m_buildingList->clear();
        m_buildings.clear();
        // A failed listing is shown as a warning and leaves m_buildings empty, so the list stays
        // empty.
        guarded([&] { m_buildings = data::listBuildings(m_dm->Edificios); });
        const QString remembered = lastBuildingCode();
        // Starts on the first building, or -1 for an empty list. With buildings A, B, C and the
        // remembered code of B, chosen becomes 1; if the code matches none, A is chosen; if two
        // entries share it, the later one wins.
        int chosen = m_buildings.isEmpty() ? -1 : 0;
        for (const data::BuildingEntry &building : std::as_const(m_buildings)) {
            m_buildingList->addItem(building.name);
            if (building.code == remembered)
                chosen = m_buildingList->count() - 1;
        }
        m_buildingList->setCurrentIndex(chosen);
    }
    // Called by hand because the blocked list sent no currentIndexChanged for the new index.
    showChosenBuilding();
}

// Returns true once the data module reports the database open; false when the user declines or
// cancels the folder choice, after which openOffice closes the window.
bool TFormMain::openDatabase()
{
    // The data module has already said what failed; the office may have
    // moved the tables, so it is offered to choose their folder.
    while (!m_dm->DatabaseOK()) {
        // Asked again on each round, so a folder that still does not open the database brings the
        // question back.
        if (!m_prompts.askYesNo(this, QStringLiteral("¿Desea elegir la carpeta de las tablas de la base de datos?")))
            return false;
        // The dialog starts at the configured folder, or its nearest existing parent when it has
        // gone.
        const QString folder = m_prompts.chooseFolder(this, QStringLiteral("Carpeta de las tablas de la base de datos"),
                                                      nearestExistingFolder(m_dm->DatabaseDir()));
        if (folder.isEmpty())
            return false;
        // Opening the folder changes what DatabaseOK reports, which ends or repeats the loop.
        useDatabaseFolder(folder);
    }
    return true;
}

// The folder is written to the settings file for later start-ups; if that fails the user is told,
// and the folder is still opened for this session.
void TFormMain::useDatabaseFolder(const QString &folder)
{
    if (const Status kept = data::writeProgramSetting(m_dm->settingsFilePath(), QStringLiteral("BaseDeDatos"),
                                                      QStringLiteral("Irva"), folder);
        !kept)
        m_prompts.message(this,
                          kept.error() + QStringLiteral("\r\rLa carpeta elegida se usará hasta cerrar el programa."));
    m_dm->OpenDatabaseDir(folder);
}

// Needs m_dm set; returns an empty code when the setting is absent, which matches no building.
QString TFormMain::lastBuildingCode() const
{
    const std::optional<QString> code = data::readProgramSetting(
        m_dm->settingsFilePath(), QLatin1String(kWindowSection), QLatin1String(kLastBuildingKey));
    return code.value_or(QString());
}

// Writes m_settlement.buildingCode, so it relies on showChosenBuilding having loaded the
// settlement first.
void TFormMain::rememberBuilding()
{
    // A convenience only: a settings file that cannot be written has been
    // reported at start-up already, so a failure here says nothing.
    if (m_dm)
        (void)data::writeProgramSetting(m_dm->settingsFilePath(), QLatin1String(kWindowSection),
                                        QLatin1String(kLastBuildingKey), m_settlement.buildingCode);
}

// Only a Failed result is reported; any other result keeps whatever the loader left in m_mail.
void TFormMain::loadMailAccount()
{
    QStringList lines;
    const mailsettings::LoadResult result = mailsettings::LoadSettings(mailsettings::settingsFileName(), m_passwordKey,
                                                                       m_mail, lines);
    if (result == mailsettings::LoadResult::Failed)
        m_prompts.warning(this, messages::configFileProblem());
}

// Loads the list's current building into m_settlement and shows it, then resets panels 2 and 3,
// since their content belonged to the building shown before.
void TFormMain::showChosenBuilding()
{
    // An empty list or no data module leaves the labels and later panels as they are.
    if (m_buildingList->count() == 0 || !m_dm)
        return;
    const int chosen = m_buildingList->currentIndex();
    data::SelectionResult result = data::SelectionResult::NoSettlement;
    // An index of -1 or past m_buildings leaves result at NoSettlement without loading anything.
    if (chosen >= 0 && chosen < m_buildings.size()) {
        guarded([&] {
            result = data::showBuildingSettlement(m_dm->Edificios, m_dm->CtaEdificio, m_dm->IrvaMailer,
                                                  m_buildings.at(chosen), m_settlement);
        });
    }
    // The name is shown whatever the result, so a building with no settlement still shows its name
    // beside "no data".
    m_buildingName->setText(m_settlement.buildingName);
    // Only Shown fills the settlement labels; the due date uses the system locale's short format.
    if (result == data::SelectionResult::Shown) {
        m_settlementName->setText(m_settlement.name);
        m_dueDate->setText(QLocale().toString(dates::toQDate(m_settlement.dueDate), QLocale::ShortFormat));
    } else {
        m_settlementName->setText(kNoData);
        m_dueDate->clear();
    }
    // Every building starts without documents made in this window.
    m_toDocumentsButton->setEnabled(m_settlementName->text() != kNoData);
    // Every building starts without documents made in this window, so going on to sending waits
    // for a new run.
    m_toSendingButton->setEnabled(false);
    m_progressLog->clear();
    m_ownersList->setRowCount(0);
    m_sendingSummary->clear();
    m_createDocumentsButton->setEnabled(true);
}

// Stores the slip template file found for the current settlement in m_settlement; a failure is
// shown as a warning by guarded.
void TFormMain::lookUpSlipTemplate()
{
    if (!m_dm)
        return;
    guarded([&] { m_settlement.slipTemplatePath = data::lookUpSlipTemplateFile(m_dm->IrvaMailer, m_settlement); });
}

// Panel 2 copies panel 1's labels rather than reading m_settlement, so it shows exactly what the
// user confirmed.
void TFormMain::goToDocuments()
{
    m_documentsBuildingName->setText(m_buildingName->text());
    m_documentsSettlementName->setText(m_settlementName->text());
    // Looked up on each visit, so a change to the slip templates since the last visit is picked
    // up.
    lookUpSlipTemplate();
    showStep(Step2);
}

void TFormMain::backToBuilding()
{
    showStep(Step1);
}

// The step is shown first so the owners list is on screen when showSentMarks updates it.
void TFormMain::goToSending()
{
    showStep(Step3);
    showSentMarks();
}

void TFormMain::backToDocuments()
{
    showStep(Step2);
}

// The three dialogs are set later by setDialogs and may be null; each opener then does nothing.
void TFormMain::openSettings()
{
    if (m_setup)
        m_setup->exec();
}

void TFormMain::openSlipTemplates()
{
    if (m_boletas)
        m_boletas->exec();
}

void TFormMain::exitProgram()
{
    close();
}

void TFormMain::showAbout()
{
    if (m_about)
        m_about->exec();
}

// Looks for the guide under m_programFolder, or the application's folder when that is empty.
QString TFormMain::guideFile() const
{
    return data::guideFile(m_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_programFolder);
}

// Tells two failures apart: a guide file that is missing, and one the desktop could not open.
void TFormMain::openGuide()
{
    const QString guide = guideFile();
    if (!QFileInfo(guide).isFile()) {
        m_prompts.warning(this,
                          QStringLiteral("No se encontró la guía de uso en %1. Vuelva a instalar el programa "
                                         "para tenerla.")
                              .arg(QDir::toNativeSeparators(guide)));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
        m_prompts.warning(this,
                          QStringLiteral("No se pudo abrir la guía de uso (%1): no hay un navegador para "
                                         "abrirla.")
                              .arg(QDir::toNativeSeparators(guide)));
}

// The text also becomes the tooltip, so whatever the elided panel cuts off can still be read.
void TFormMain::showStatus(const QString &text)
{
    m_statusText->setText(text);
    // A long text (a mail error's cause) is cut by the panel; the whole of it
    // shows when the mouse rests there.
    m_statusText->setToolTip(text);
    // repaint paints at once instead of queueing an update, so the text shows right away even
    // inside a long run.
    statusBar()->repaint();
}

// Where document runs write; the application's folder when no folder has been set.
QString TFormMain::documentsFolder() const
{
    return m_documentsFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_documentsFolder;
}

// Both folders live in m_settlement, so they are kept when the list loads another building only if
// the settlement loader keeps them.
void TFormMain::setOfficeFolders(const QString &officeFolder, const QString &standardTemplatesFolder)
{
    m_settlement.officeFolder = officeFolder;
    m_settlement.standardTemplatesFolder = standardTemplatesFolder;
}

// Only raises the flag; the running loop checks it.
void TFormMain::cancelRun()
{
    m_cancelRequested = true;
}

// Appends one owner to the end of the list. Only an owner whose documents were made gets a check
// box in the code column; the others are marked with their cause through markNotMade.
void TFormMain::addRecipientRow(const RecipientRow &row)
{
    const int r = m_ownersList->rowCount();
    m_ownersList->insertRow(r);
    auto *code = new QTableWidgetItem(row.code);
    // The check box starts as the row says, so a run can leave owners already in the journal
    // unchecked.
    if (row.made()) {
        code->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        code->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
    } else {
        // No check box: there is nothing to send him.
        code->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    m_ownersList->setItem(r, 0, code);
    const auto cell = [&](int column, const QString &text, Qt::Alignment align) {
        auto *item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setTextAlignment(align | Qt::AlignVCenter);
        m_ownersList->setItem(r, column, item);
    };
    cell(1, row.name, Qt::AlignLeft);
    cell(2, row.mail, Qt::AlignLeft);
    cell(3, row.total, Qt::AlignRight);
    cell(4, QString(), Qt::AlignLeft);
    // Done after every cell exists, since marking a row may change all its cells.
    if (!row.made())
        markNotMade(r, row.notMade);
}

// Reads the list back into rows in display order; recipientRows() after addRecipientRow(row) gives
// back the same code, name, mail and total.
QList<RecipientRow> TFormMain::recipientRows() const
{
    QList<RecipientRow> rows;
    for (int r = 0; r < m_ownersList->rowCount(); ++r) {
        const auto text = [&](int column) {
            // A missing item reads as empty text rather than failing.
            return m_ownersList->item(r, column) ? m_ownersList->item(r, column)->text() : QString();
        };
        RecipientRow row;
        row.code = text(0);
        row.name = text(1);
        row.mail = text(2);
        row.total = text(3);
        row.notMade = notMadeCause(r);
        // An owner without a check box is never checked, whatever his item says.
        row.checked = row.made() && m_ownersList->item(r, 0) && m_ownersList->item(r, 0)->checkState() == Qt::Checked;
        // Checked by hand although the journal has him: sent again on purpose.
        row.resend = row.checked && shownAsSent(r);
        rows.append(row);
    }
    return rows;
}

// Runs the whole document run synchronously; the run lets events through between owners, which is
// why the guards and the running flag are needed.
void TFormMain::createDocuments()
{
    // Pending events run between owners: a second click must not start a
    // second run inside the first, nor inside a sending run.
    if (!m_dm || m_documentRunning || m_sendingRunning)
        return;

    // The page registry and slip loader are built on the first run and kept for later runs, so the
    // consumer notice is read, and its warnings shown, once per window.
    if (!m_pages) {
        // The notice file is looked up in the current directory, not in the documents folder.
        const Warned<data::ConsumerNotice> notice = data::consumerNotice(
            QDir::current().filePath(QLatin1String(data::kDatabaseSettingsFile)));
        if (!notice.warnings().isEmpty())
            m_prompts.message(this, notice.warningText());
        m_pages = std::make_unique<pages::PageRegistry>(pages::PageContext{*m_dm, m_document, *notice});
        m_slips = std::make_unique<slip::SlipTemplateLoader>(*m_dm);
    }
    // The caller gets the window's controls for panels 2 and 3 and reports the run's log, progress
    // and results through them.
    WindowDocumentRunCaller caller(documentRunControls());
    // The run holds m_cancelRequested, so both cancel buttons and closeEvent reach it.
    document::DocumentRun run(caller, *m_dm, m_document, *m_pages, *m_slips, m_cancelRequested);
    // The slip filling (ReportDesignerDialog1BandBeforePrint) fills each
    // owner's slip and leaves the owner's total for the owners list.
    slip::SlipFilling filling(*m_dm, m_document, [&caller](const QString &line) { caller.appendLog(line); });
    run.setSlipBandHook(filling.slipFormHook());
    // Set only while run.run is inside, so closeEvent and a second click see it during the run.
    m_documentRunning = true;
    run.run(m_settlement, {documentsFolder()});
    m_documentRunning = false;
    // Carries out a close the user asked for during the run.
    runEnded();
}

// Gathers the widgets a document run drives: where it logs and shows progress, the controls it
// disables while busy, and the create, next, owners-list and option controls it reads or updates
// when it ends.
DocumentRunControls TFormMain::documentRunControls()
{
    // Pending events run between owners: going back to step 1 (and choosing
    // another building), the slip template and the dialogs (the slip-template
    // dialog walks Edificio.DB and changes the assignments) would change
    // what the run is reading.
    return {.run = {.window = this,
                    .prompts = &m_prompts,
                    .log = m_progressLog,
                    .progress = m_documentsProgress,
                    .timeLeft = m_documentsTimeLeft,
                    .cancel = m_cancelDocumentsButton,
                    .held = {m_backToBuildingButton, m_showSlipButton, m_editSlipButton, m_settingsIcon},
                    .heldActions = {m_settingsAction, m_slipTemplatesAction}},
            .create = m_createDocumentsButton,
            .next = m_toSendingButton,
            .owners = m_ownersList,
            .sendingSummary = m_sendingSummary,
            .testDocument = m_testDocumentBox,
            .openPdf = m_openPdfBox,
            .openFolder = m_openFolderBox,
            .selectAll = m_selectAllBox};
}

} // namespace irvalta::app
