#include "app/FormMain.h"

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
#include "util/MailSettings.h"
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

const QString kNoData = messages::noData();

// Where Irvalta.ini keeps the building chosen last, shown first at start-up.
constexpr const char *kWindowSection = "Ventana";
constexpr const char *kLastBuildingKey = "UltimoConsorcio";
// The owners list's column widths as the user left them, in pixels: "80,130,...".
constexpr const char *kColumnWidthsKey = "ColumnasPropietarios";

// The window's smallest size; the controls are placed for it.
constexpr int kWidth = 708;
constexpr int kHeight = 499;
constexpr int kTopStripHeight = 49;
// Content panels: the bottom row of buttons sits at this height.
constexpr int kButtonRowY = 340;

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, QRect geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Enter presses the button that has the focus, as Space does.
    button->setAutoDefault(true);
    return button;
}

QCheckBox *makeCheckBox(QWidget *parent, const QString &name, const QString &caption, QRect geometry)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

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
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return {};
        folder = parent;
    }
    return folder;
}

} // namespace

template <typename Work>
bool TFormMain::guarded(Work &&work)
{
    try {
        work();
        return true;
    } catch (const data::DataError &error) {
        m_prompts.warning(this, error.message());
        return false;
    }
}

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
    Panels = new QStackedWidget(central);
    layout->addWidget(Panels, 1);
    setCentralWidget(central);
    buildStep1();
    buildStep2();
    buildStep3();
    buildStatusBar();
    // The size the controls are placed for is the smallest; a larger window
    // gives its room to the owners list and the log.
    setMinimumSize(kWidth, kHeight);
    resize(kWidth, kHeight);
    anchorControls();
    m_saveColumnWidths = new QTimer(this);
    m_saveColumnWidths->setSingleShot(true);
    m_saveColumnWidths->setInterval(500);
    connect(m_saveColumnWidths, &QTimer::timeout, this, &TFormMain::saveColumnWidths);
    showStep(Step1);
}

TFormMain::~TFormMain() = default;

void TFormMain::setDialogs(TFormSetup *setup, TFormBoletasSetup *boletas, TAboutBox *about)
{
    m_setup = setup;
    m_boletas = boletas;
    m_about = about;
}

void TFormMain::buildMenus()
{
    QMenu *archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    Configurar1 = archivo->addAction(QStringLiteral("&Configurar"));
    Boletas1 = archivo->addAction(QStringLiteral("&Boletas"));
    TodosLosConsorcios1 = archivo->addAction(QStringLiteral("&Todos los consorcios…"), this,
                                             &TFormMain::TodosLosConsorcios1Click);
    archivo->addSeparator();
    Salir1 = archivo->addAction(QStringLiteral("&Salir"));
    // Ctrl+Q everywhere, Windows included (whose standard key for quitting is none).
    Salir1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu *ayuda = menuBar()->addMenu(QStringLiteral("A&yuda"));
    Guia1 = ayuda->addAction(QStringLiteral("&Guía de uso"));
    Guia1->setShortcut(QKeySequence(Qt::Key_F1));
    ayuda->addSeparator();
    Acercade1 = ayuda->addAction(QStringLiteral("Acerca de ..."));
    connect(Guia1, &QAction::triggered, this, &TFormMain::Guia1Click);
    connect(Configurar1, &QAction::triggered, this, &TFormMain::Image3Click);
    connect(Boletas1, &QAction::triggered, this, &TFormMain::Boletas1Click);
    connect(Salir1, &QAction::triggered, this, &TFormMain::Salir1Click);
    connect(Acercade1, &QAction::triggered, this, &TFormMain::Acercade1Click);
}

QWidget *TFormMain::buildTopStrip()
{
    auto *top = new QWidget;
    top->setObjectName(QStringLiteral("PanelTop"));
    top->setFixedHeight(kTopStripHeight);
    fillBackground(top, colors::kBanner);
    makeLabel(top, QStringLiteral("Irvalta"), calibri(12, true), Qt::white)->setGeometry(16, 0, 300, kTopStripHeight);
    Image3 = new QLabel(top);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(gearPixmap(Qt::white));
    Image3->setGeometry(kWidth - 24 - 16, (kTopStripHeight - 24) / 2, 24, 24);
    Image3->setCursor(Qt::PointingHandCursor);
    Image3->setToolTip(QStringLiteral("Configurar"));
    // Reached with Tab like a button, and pressed with Space or Enter.
    Image3->setFocusPolicy(Qt::StrongFocus);
    Image3->setAccessibleName(QStringLiteral("Configurar"));
    Image3->setStyleSheet(QStringLiteral("QLabel#Image3:focus { border: 1px dotted white; }"));
    Image3->installEventFilter(this);
    return top;
}

void TFormMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setStyleSheet(statusBarStyle());
    const auto panel = [&](QLabel *label, int width, Qt::Alignment alignment) {
        label->setFixedWidth(width);
        label->setAlignment(alignment | Qt::AlignVCenter);
        bar->addWidget(label);
        return label;
    };
    // The first panel takes the room a larger window gives; what does not
    // fit ends in "…", and the whole text is its tip.
    StatusPanel1 = new ElidedLabel(bar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setMinimumWidth(300);
    StatusPanel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusPanel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(StatusPanel1, 1);
    panel(new QLabel(bar), 60, Qt::AlignHCenter);
    panel(new QLabel(bar), 50, Qt::AlignLeft);
}

void TFormMain::buildStep1()
{
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    fillBackground(Panel1, 0xFFFFFF);
    addHeading(Panel1, QStringLiteral("SELECCIONAR"), 20, 12, kWidth - 40);

    makeLabel(Panel1, QStringLiteral("Seleccionar el consorcio:"), font())->setGeometry(28, 60, 300, 18);
    CBConsorcios = new QComboBox(Panel1);
    CBConsorcios->setObjectName(QStringLiteral("CBConsorcios"));
    CBConsorcios->setEditable(false);
    CBConsorcios->setFont(calibri(11));
    CBConsorcios->setGeometry(28, 80, 300, 28);
    connect(CBConsorcios, &QComboBox::currentIndexChanged, this, [this] {
        CBConsorciosChange();
        rememberBuilding();
    });

    makeLabel(Panel1, QStringLiteral("Consorcio seleccionado:"), font())->setGeometry(372, 60, 308, 18);
    auto *box = new QWidget(Panel1);
    box->setObjectName(QStringLiteral("PanelSeleccionado"));
    box->setGeometry(372, 80, 308, 120);
    fillBackground(box, colors::kGreyBox);
    QFont bold = font();
    bold.setBold(true);
    LabelConsorcioName = makeLabel(box, QStringLiteral("NOMBRE"), bold);
    LabelConsorcioName->setObjectName(QStringLiteral("LabelConsorcioName"));
    LabelConsorcioName->setGeometry(14, 14, 284, 18);
    makeLabel(box, QStringLiteral("Ultima liquidación:"), font())->setGeometry(14, 50, 110, 18);
    LabelLiquidacionName = makeLabel(box, QStringLiteral("Liquidacion nombre"), font());
    LabelLiquidacionName->setObjectName(QStringLiteral("LabelLiquidacionName"));
    LabelLiquidacionName->setGeometry(124, 50, 176, 18);
    makeLabel(box, QStringLiteral("Vencimiento:"), font())->setGeometry(14, 78, 110, 18);
    LabelVence = makeLabel(box, QStringLiteral("Liquidacion vence"), font());
    LabelVence->setObjectName(QStringLiteral("LabelVence"));
    LabelVence->setGeometry(124, 78, 176, 18);

    BitBtn2 = makeButton(Panel1, QStringLiteral("BitBtn2"), QStringLiteral("Siguiente >>"),
                         QRect(580, kButtonRowY, 100, 28));
    // Enabled once a settlement is shown.
    BitBtn2->setEnabled(false);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormMain::BitBtn2Click);
    Panels->addWidget(Panel1);
}

void TFormMain::buildStep2()
{
    Panel2 = new QWidget;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    fillBackground(Panel2, 0xFFFFFF);
    addHeading(Panel2, QStringLiteral("GENERAR BOLETAS"), 20, 12, kWidth - 40);
    QFont bold = font();
    bold.setBold(true);

    makeLabel(Panel2, QStringLiteral("Consorcio:"), font())->setGeometry(28, 52, 110, 18);
    LabelConsorcioName2 = makeLabel(Panel2, QString(), bold);
    LabelConsorcioName2->setObjectName(QStringLiteral("LabelConsorcioName2"));
    LabelConsorcioName2->setGeometry(140, 52, 540, 18);
    makeLabel(Panel2, QStringLiteral("Ultima liquidación:"), font())->setGeometry(28, 72, 110, 18);
    LabelLiquidacionName2 = makeLabel(Panel2, QString(), font());
    LabelLiquidacionName2->setObjectName(QStringLiteral("LabelLiquidacionName2"));
    LabelLiquidacionName2->setGeometry(140, 72, 540, 18);

    makePicture(Panel2, QStyle::SP_FileIcon, QPoint(28, 104));
    BtnCrearInforme = makeButton(Panel2, QStringLiteral("BtnCrearInforme"), QStringLiteral("Crear informe"),
                                 QRect(68, 106, 160, 28));
    CBGenerarPrueba = makeCheckBox(Panel2, QStringLiteral("CBGenerarPrueba"), QStringLiteral("Generar una prueba"),
                                   QRect(28, 148, 220, 20));
    CheckBoxVerPDF = makeCheckBox(Panel2, QStringLiteral("CheckBoxVerPDF"),
                                  QStringLiteral("Ver el último PDF al terminar"), QRect(28, 172, 220, 20));
    CheckBoxAbrirCarpeta = makeCheckBox(Panel2, QStringLiteral("CheckBoxAbrirCarpeta"),
                                        QStringLiteral("Abrir carpeta contenedora al terminar"),
                                        QRect(28, 196, 220, 20));

    makePicture(Panel2, QStyle::SP_FileDialogContentsView, QPoint(28, 232));
    Button1 = makeButton(Panel2, QStringLiteral("Button1"), QStringLiteral("Ver Boleta"), QRect(68, 234, 78, 28));
    Button2 = makeButton(Panel2, QStringLiteral("Button2"), QStringLiteral("Editar Boleta"), QRect(150, 234, 78, 28));
    connect(Button1, &QPushButton::clicked, this, &TFormMain::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormMain::Button2Click);

    makeLabel(Panel2, QStringLiteral("Progreso:"), font())->setGeometry(260, 104, 200, 18);
    Memo1 = new QPlainTextEdit(Panel2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Tab goes on to the next control, the log holds no tabs to type.
    Memo1->setTabChangesFocus(true);
    Memo1->setFont(calibri(11));
    Memo1->setGeometry(260, 124, 420, 160);
    ProgressBar2 = new QProgressBar(Panel2);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setGeometry(260, 290, 310, 16);
    ProgressBar2->setTextVisible(false);
    ProgressBar2->hide();
    // The run is cancelled from here, where the user waits for it; shown
    // while it works.
    BtnCancelarInforme = makeButton(Panel2, QStringLiteral("BtnCancelarInforme"), QStringLiteral("Cancelar"),
                                    QRect(580, 285, 100, 26));
    BtnCancelarInforme->hide();
    connect(BtnCancelarInforme, &QPushButton::clicked, this, &TFormMain::btnCancelarEnvioClick);
    LabelTimePDF = makeLabel(Panel2, QString(), font());
    LabelTimePDF->setObjectName(QStringLiteral("LabelTimePDF"));
    LabelTimePDF->setGeometry(260, 313, 420, 18);

    BitBtn4 = makeButton(Panel2, QStringLiteral("BitBtn4"), QStringLiteral("<< Anterior"),
                         QRect(472, kButtonRowY, 100, 28));
    BtnSiguiente = makeButton(Panel2, QStringLiteral("BtnSiguiente"), QStringLiteral("Siguiente >>"),
                              QRect(580, kButtonRowY, 100, 28));
    // Enabled by a document run that made its last PDF.
    BtnSiguiente->setEnabled(false);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormMain::BitBtn4Click);
    connect(BtnSiguiente, &QPushButton::clicked, this, &TFormMain::BtnSiguienteClick);
    connect(BtnCrearInforme, &QPushButton::clicked, this, &TFormMain::BtnCrearInformeClick);
    Panels->addWidget(Panel2);
}

void TFormMain::buildStep3()
{
    Panel3 = new QWidget;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    fillBackground(Panel3, 0xFFFFFF);
    addHeading(Panel3, QStringLiteral("ENVIAR"), 20, 12, kWidth - 40);

    makeLabel(Panel3, QStringLiteral("Propietarios"), font())->setGeometry(28, 52, 200, 18);
    CheckBox1 = makeCheckBox(Panel3, QStringLiteral("CheckBox1"), QStringLiteral("Seleccionar todos"),
                             QRect(318, 50, 140, 20));
    CheckBox1->setChecked(true);
    LV1 = new QTableWidget(0, 5, Panel3);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setGeometry(28, 74, 430, 206);
    LV1->setFont(QFont(QStringLiteral("Arial"), 9));
    LV1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Mail"),
                                    QStringLiteral("Total"), QStringLiteral("Envío")});
    // "Código" holds a check box and the owner's code. The office's old
    // list did it in 55 px; Qt's check box takes more, so the column grows to
    // what a six-digit code needs and "Nombre" and "Mail" give up the rest.
    const int margin = LV1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, LV1) + 1;
    const int codeWidth = std::max(55,
                                   LV1->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, LV1)
                                       + QFontMetrics(LV1->font()).horizontalAdvance(QStringLiteral("000000"))
                                       + 4 * margin);
    const int shared = 130 - (codeWidth - 55 + 1) / 2;
    // "Envío" (what the send journal says) comes after them, seen by scrolling
    // sideways; its rows' colour shows it at a glance.
    const int widths[] = {codeWidth, shared, 260 - shared - (codeWidth - 55), 80, 180};
    for (int column = 0; column < 5; ++column)
        LV1->setColumnWidth(column, widths[column]);
    LV1->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LV1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LV1->horizontalHeader()->setHighlightSections(false);
    LV1->verticalHeader()->hide();
    LV1->verticalHeader()->setDefaultSectionSize(20);
    LV1->setShowGrid(true);
    LV1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV1->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the list for the buttons beside it; the arrows move within.
    LV1->setTabKeyNavigation(false);
    LV1->setItemDelegate(new CutCellTips(LV1));
    connect(LV1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (m_columnWidthsShown)
            m_saveColumnWidths->start();
    });

    m_sendPicture = makePicture(Panel3, QStyle::SP_DialogYesButton, QPoint(476, 74));
    BitBtn1 = makeButton(Panel3, QStringLiteral("BitBtn1"), QStringLiteral("Enviar Informes"), QRect(516, 76, 164, 28));
    BitBtn3 = makeButton(Panel3, QStringLiteral("BitBtn3"), QStringLiteral("Publicar Informes"),
                         QRect(516, 112, 164, 28));
    BitBtn3->setEnabled(false); // publishing does not exist
    CBPruebaMail = makeCheckBox(Panel3, QStringLiteral("CBPruebaMail"), QStringLiteral("Enviarme una prueba"),
                                QRect(476, 152, 204, 20));
    // The progress and the estimate under the list, as wide as it: the
    // column beside it is too narrow for the estimate's text.
    ProgressBar1 = new QProgressBar(Panel3);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(28, 290, 430, 16);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide(); // shown while a sending run is busy
    LabelTime = makeLabel(Panel3, QString(), font());
    LabelTime->setObjectName(QStringLiteral("LabelTime"));
    LabelTime->setGeometry(28, 313, 430, 18);
    // The last run's count, on the button row beside "<< Anterior".
    LabelResumen = makeLabel(Panel3, QString(), font());
    LabelResumen->setObjectName(QStringLiteral("LabelResumen"));
    LabelResumen->setGeometry(28, kButtonRowY + 5, 540, 18);
    btnCancelarEnvio = makeButton(Panel3, QStringLiteral("btnCancelarEnvio"), QStringLiteral("Cancelar envío"),
                                  QRect(516, 186, 164, 28));
    btnCancelarEnvio->hide();
    connect(btnCancelarEnvio, &QPushButton::clicked, this, &TFormMain::btnCancelarEnvioClick);
    connect(CheckBox1, &QCheckBox::toggled, this, &TFormMain::CheckBox1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormMain::BitBtn1Click);

    BitBtn5 = makeButton(Panel3, QStringLiteral("BitBtn5"), QStringLiteral("<< Anterior"),
                         QRect(580, kButtonRowY, 100, 28));
    connect(BitBtn5, &QPushButton::clicked, this, &TFormMain::BitBtn5Click);
    Panels->addWidget(Panel3);
}

int TFormMain::currentStep() const
{
    return Panels->currentIndex() + 1;
}

void TFormMain::showStep(Step step)
{
    Panels->setCurrentIndex(step - 1);
    // Each step opens on what is done next in it.
    QWidget *const first[] = {CBConsorcios, BtnCrearInforme, BitBtn1};
    if (first[step - 1]->isEnabled())
        first[step - 1]->setFocus(Qt::OtherFocusReason);
    else
        Panels->currentWidget()->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void TFormMain::anchorControls()
{
    // The lists, the log and the bars under them take the room; the
    // buttons keep to the right and bottom edges.
    const std::pair<QWidget *, int> anchored[] = {
        {LabelConsorcioName2, GrowWidth},
        {LabelLiquidacionName2, GrowWidth},
        {BitBtn2, MoveRight | MoveDown},
        {Memo1, GrowWidth | GrowHeight},
        {ProgressBar2, GrowWidth | MoveDown},
        {BtnCancelarInforme, MoveRight | MoveDown},
        {LabelTimePDF, GrowWidth | MoveDown},
        {BitBtn4, MoveRight | MoveDown},
        {BtnSiguiente, MoveRight | MoveDown},
        {CheckBox1, MoveRight},
        {LV1, GrowWidth | GrowHeight},
        {BitBtn1, MoveRight},
        {BitBtn3, MoveRight},
        {CBPruebaMail, MoveRight},
        {btnCancelarEnvio, MoveRight},
        {ProgressBar1, GrowWidth | MoveDown},
        {LabelTime, GrowWidth | MoveDown},
        {LabelResumen, GrowWidth | MoveDown},
        {BitBtn5, MoveRight | MoveDown},
        {Image3, MoveRight},
    };
    for (const auto &[widget, anchor] : anchored)
        m_anchors.add(widget, anchor);
    // The headings and their rules reach the right edge, and the pictures
    // beside the buttons that move go with them.
    for (QWidget *panel : {Panel1, Panel2, Panel3}) {
        for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->objectName() == QLatin1String("Heading") || child->objectName() == QLatin1String("HeadingRule"))
                m_anchors.add(child, GrowWidth);
        }
    }
    m_anchors.add(m_sendPicture, MoveRight);
}

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_anchors.apply(size() - minimumSize());
}

QString TFormMain::settingsFile() const
{
    return m_dm ? m_dm->settingsFilePath() : QString();
}

void TFormMain::showColumnWidths()
{
    m_columnWidthsShown = false;
    const std::optional<QString> kept = data::readProgramSetting(settingsFile(), QLatin1String(kWindowSection),
                                                                 QLatin1String(kColumnWidthsKey));
    const QStringList widths = kept.value_or(QString()).split(QLatin1Char(','));
    if (widths.size() == LV1->columnCount()) {
        for (int column = 0; column < widths.size(); ++column) {
            bool isNumber = false;
            const int width = widths[column].trimmed().toInt(&isNumber);
            if (isNumber && width > 0)
                LV1->setColumnWidth(column, width);
        }
    }
    m_columnWidthsShown = true;
}

void TFormMain::saveColumnWidths()
{
    m_saveColumnWidths->stop();
    if (!m_dm)
        return;
    QStringList widths;
    for (int column = 0; column < LV1->columnCount(); ++column)
        widths.append(QString::number(LV1->columnWidth(column)));
    // A convenience, like the building chosen last: a settings file that
    // cannot be written has been reported at start-up already.
    (void)data::writeProgramSetting(settingsFile(), QLatin1String(kWindowSection), QLatin1String(kColumnWidthsKey),
                                    widths.join(QLatin1Char(',')));
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    centreOnScreen(this);
    FormShow();
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    // The runs let events through between owners: closing now would hide the
    // window while the run goes on writing PDFs or mailing them.
    if (m_documentRunning || m_sendingRunning) {
        m_state.CancelRequested = true;
        m_closeAfterRun = true;
        ShowStatus(QStringLiteral("Cancelando... la ventana se cerrará al terminar."));
        event->ignore();
        return;
    }
    if (m_saveColumnWidths->isActive())
        saveColumnWidths();
    QMainWindow::closeEvent(event);
}

void TFormMain::runEnded()
{
    if (m_closeAfterRun) {
        m_closeAfterRun = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Image3 || !Image3->isEnabled())
        return QMainWindow::eventFilter(watched, event);
    const bool clicked = event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const auto isPressKey = [](int key) {
        return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    };
    const bool pressed = event->type() == QEvent::KeyPress && isPressKey(static_cast<QKeyEvent *>(event)->key());
    if (clicked || pressed) {
        Image3Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::FormShow()
{
    if (!m_dm || !openDatabase()) {
        m_prompts.warning(this, messages::programWillClose());
        // Closed once the show has finished; closing the last window ends the program.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    LoadSettings();
    showColumnWidths();
    showStep(Step1);
    {
        const QSignalBlocker blocker(CBConsorcios);
        CBConsorcios->clear();
        m_state.BuildingNames.clear();
        m_state.BuildingCodes.clear();
        m_state.BuildingIndex = -1;
        guarded([&] { data::listBuildingsInto(m_dm->Edificios, m_state); });
        CBConsorcios->addItems(m_state.BuildingNames);
        if (const int remembered = m_state.BuildingCodes.indexOf(lastBuildingCode()); remembered >= 0)
            m_state.BuildingIndex = remembered;
        CBConsorcios->setCurrentIndex(m_state.BuildingIndex);
    }
    CBConsorciosChange();
}

bool TFormMain::openDatabase()
{
    // The data module has already said what failed; the office may have
    // moved the tables, so it is offered to choose their folder.
    while (!m_dm->DatabaseOK()) {
        if (!m_prompts.askYesNo(this, QStringLiteral("¿Desea elegir la carpeta de las tablas de la base de datos?")))
            return false;
        const QString folder = m_prompts.chooseFolder(this, QStringLiteral("Carpeta de las tablas de la base de datos"),
                                                      nearestExistingFolder(m_dm->DatabaseDir()));
        if (folder.isEmpty())
            return false;
        useDatabaseFolder(folder);
    }
    return true;
}

void TFormMain::useDatabaseFolder(const QString &folder)
{
    if (const Status kept = data::writeProgramSetting(m_dm->settingsFilePath(), QStringLiteral("BaseDeDatos"),
                                                      QStringLiteral("Irva"), folder);
        !kept)
        m_prompts.message(this,
                          kept.error() + QStringLiteral("\r\rLa carpeta elegida se usará hasta cerrar el programa."));
    m_dm->OpenDatabaseDir(folder);
}

QString TFormMain::lastBuildingCode() const
{
    const std::optional<QString> code = data::readProgramSetting(
        m_dm->settingsFilePath(), QLatin1String(kWindowSection), QLatin1String(kLastBuildingKey));
    return code.value_or(QString());
}

void TFormMain::rememberBuilding()
{
    // A convenience only: a settings file that cannot be written has been
    // reported at start-up already, so a failure here says nothing.
    if (m_dm)
        (void)data::writeProgramSetting(m_dm->settingsFilePath(), QLatin1String(kWindowSection),
                                        QLatin1String(kLastBuildingKey), m_state.selectedBuildingCode());
}

void TFormMain::LoadSettings()
{
    const mailsettings::LoadResult result = mailsettings::LoadSettings(mailsettings::settingsFileName(), m_passwordKey,
                                                                       m_state.Mail, m_state.SettingsLines);
    if (result == mailsettings::LoadResult::Failed)
        m_prompts.warning(this, messages::configFileProblem());
}

void TFormMain::CBConsorciosChange()
{
    if (CBConsorcios->count() == 0 || !m_dm)
        return;
    m_state.BuildingIndex = CBConsorcios->currentIndex();
    data::SelectionResult result = data::SelectionResult::NoSettlement;
    guarded(
        [&] { result = data::showBuildingSettlement(m_dm->Edificios, m_dm->CtaEdificio, m_dm->IrvaMailer, m_state); });
    LabelConsorcioName->setText(m_state.BuildingName);
    if (result == data::SelectionResult::Shown) {
        LabelLiquidacionName->setText(m_state.SettlementName);
        LabelVence->setText(QLocale().toString(dates::toQDate(m_state.SelectedDueDate), QLocale::ShortFormat));
    } else {
        LabelLiquidacionName->setText(kNoData);
        LabelVence->clear();
    }
    // Every building starts without documents made in this window.
    BitBtn2->setEnabled(LabelLiquidacionName->text() != kNoData);
    BtnSiguiente->setEnabled(false);
    Memo1->clear();
    LV1->setRowCount(0);
    LabelResumen->clear();
    BtnCrearInforme->setEnabled(true);
}

void TFormMain::lookUpSlipTemplate()
{
    if (!m_dm)
        return;
    guarded([&] { m_state.SlipTemplatePath = data::lookUpSlipTemplateFile(m_dm->IrvaMailer, m_state); });
}

void TFormMain::BitBtn2Click()
{
    LabelConsorcioName2->setText(LabelConsorcioName->text());
    LabelLiquidacionName2->setText(LabelLiquidacionName->text());
    lookUpSlipTemplate();
    showStep(Step2);
}

void TFormMain::BitBtn4Click()
{
    showStep(Step1);
}

void TFormMain::BtnSiguienteClick()
{
    showStep(Step3);
    showSentMarks();
}

void TFormMain::BitBtn5Click()
{
    showStep(Step2);
}

void TFormMain::Image3Click()
{
    if (m_setup)
        m_setup->exec();
}

void TFormMain::Boletas1Click()
{
    if (m_boletas)
        m_boletas->exec();
}

void TFormMain::Salir1Click()
{
    close();
}

void TFormMain::Acercade1Click()
{
    if (m_about)
        m_about->exec();
}

QString TFormMain::guideFile() const
{
    return data::guideFile(m_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_programFolder);
}

void TFormMain::Guia1Click()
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

void TFormMain::ShowStatus(const QString &text)
{
    StatusPanel1->setText(text);
    // A long text (a mail error's cause) is cut by the panel; the whole of it
    // shows when the mouse rests there.
    StatusPanel1->setToolTip(text);
    statusBar()->repaint();
}

QString TFormMain::documentsFolder() const
{
    return m_documentsFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_documentsFolder;
}

void TFormMain::btnCancelarEnvioClick()
{
    m_state.CancelRequested = true;
}

void TFormMain::addRecipientRow(const RecipientRow &row)
{
    const int r = LV1->rowCount();
    LV1->insertRow(r);
    auto *code = new QTableWidgetItem(row.code);
    if (row.made()) {
        code->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        code->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
    } else {
        // No check box: there is nothing to send him.
        code->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    LV1->setItem(r, 0, code);
    const auto cell = [&](int column, const QString &text, Qt::Alignment align) {
        auto *item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setTextAlignment(align | Qt::AlignVCenter);
        LV1->setItem(r, column, item);
    };
    cell(1, row.name, Qt::AlignLeft);
    cell(2, row.mail, Qt::AlignLeft);
    cell(3, row.total, Qt::AlignRight);
    cell(4, QString(), Qt::AlignLeft);
    if (!row.made())
        markNotMade(r, row.notMade);
}

QList<RecipientRow> TFormMain::recipientRows() const
{
    QList<RecipientRow> rows;
    for (int r = 0; r < LV1->rowCount(); ++r) {
        const auto text = [&](int column) { return LV1->item(r, column) ? LV1->item(r, column)->text() : QString(); };
        RecipientRow row;
        row.code = text(0);
        row.name = text(1);
        row.mail = text(2);
        row.total = text(3);
        row.notMade = notMadeCause(r);
        row.checked = row.made() && LV1->item(r, 0) && LV1->item(r, 0)->checkState() == Qt::Checked;
        // Checked by hand although the journal has him: sent again on purpose.
        row.resend = row.checked && shownAsSent(r);
        rows.append(row);
    }
    return rows;
}

void TFormMain::BtnCrearInformeClick()
{
    // Pending events run between owners: a second click must not start a
    // second run inside the first, nor inside a sending run.
    if (!m_dm || m_documentRunning || m_sendingRunning)
        return;

    if (!m_pages) {
        QString error;
        const data::ConsumerNotice notice = data::consumerNotice(
            QDir::current().filePath(QLatin1String(data::kDatabaseSettingsFile)), &error);
        if (!error.isEmpty())
            m_prompts.message(this, error);
        m_pages = std::make_unique<pages::PageRegistry>(pages::PageContext{*m_dm, m_state, notice});
        m_slips = std::make_unique<slip::SlipTemplateLoader>(*m_dm);
    }
    WindowDocumentRunCaller caller(*this);
    document::DocumentRun run(caller, *m_dm, m_state, *m_pages, *m_slips);
    // The slip filling (ReportDesignerDialog1BandBeforePrint) fills each
    // owner's slip and leaves OwnerTotal for the owners list.
    slip::SlipFilling filling(*m_dm, m_state, [&caller](const QString &line) { caller.appendLog(line); });
    run.setSlipBandHook(filling.slipFormHook());
    m_documentRunning = true;
    run.run({documentsFolder()});
    m_documentRunning = false;
    runEnded();
}

} // namespace irvalta::app
