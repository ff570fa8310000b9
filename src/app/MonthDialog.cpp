#include "app/MonthDialog.h"

#include "app/Prompts.h"
#include "data/DataModule.h"
#include "data/ProgramSettings.h"
#include "util/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace irvalta::app {
namespace {

QPushButton *makeButton(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

QTableWidget *makeTable(const QString &name, const QStringList &titles)
{
    auto *table = new QTableWidget(0, int(titles.size()));
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setHighlightSections(false);
    return table;
}

void setCell(QTableWidget *table, int row, int column, const QString &text)
{
    auto *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    item->setText(text);
}

// "8 de 10"; empty for a building without a settlement.
QString countOf(int count, const month::DiskState &state, bool hasSettlement)
{
    return hasSettlement ? QStringLiteral("%1 de %2").arg(count).arg(state.owners) : QString();
}

// What the office should look at in a building: the last run's error, a
// journal that cannot be read, documents changed since they were sent, and
// messages the server may have had.
QString errorsText(const QString &lastError, const month::DiskState &state)
{
    QStringList parts;
    if (!lastError.isEmpty())
        parts.append(lastError);
    if (!state.problem.isEmpty())
        parts.append(state.problem);
    if (state.changedSinceSent > 0)
        parts.append(QStringLiteral("%1 cambiados desde el envío").arg(state.changedSinceSent));
    if (state.possiblyDelivered > 0)
        parts.append(QStringLiteral("%1 posiblemente entregados").arg(state.possiblyDelivered));
    return parts.join(QStringLiteral("; "));
}

} // namespace

MonthDialog::MonthDialog(Prompts &prompts, const QString &tablesFolder, const month::MonthPlaces &places,
                         const mailsettings::MailSettings &mail, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_places(places)
{
    setObjectName(QStringLiteral("FormTodosLosConsorcios"));
    setWindowTitle(QStringLiteral("Todos los consorcios"));
    buildControls();
    if (parent)
        parent->installEventFilter(this);

    QStringList reported;
    data::TDM1::Options options;
    options.workingDir = places.settingsFolder;
    options.databaseDir = tablesFolder;
    m_dm = std::make_unique<data::TDM1>(options, [&reported](const QString &text) { reported.append(text); });
    m_dm->DataModuleCreate();
    if (!m_dm->DatabaseOK()) {
        m_prompts.message(this, reported.join(QStringLiteral("\r\n")));
        BtnCrearInformes->setEnabled(false);
        BtnEnviar->setEnabled(false);
        return;
    }
    QString noticeError;
    const data::ConsumerNotice notice = data::consumerNotice(
        QDir(places.settingsFolder).filePath(QLatin1String(data::kDatabaseSettingsFile)), &noticeError);
    if (!noticeError.isEmpty())
        m_prompts.message(this, noticeError);
    month::MonthRunCaller &caller = *this;
    m_run = std::make_unique<month::MonthRun>(caller, *m_dm, places, notice, mail);
    refresh();
}

MonthDialog::~MonthDialog() = default;

void MonthDialog::buildControls()
{
    LVConsorcios = makeTable(QStringLiteral("LVConsorcios"),
                             {QStringLiteral("Consorcio"), QStringLiteral("Nombre"), QStringLiteral("Liquidación"),
                              QStringLiteral("PDF creados"), QStringLiteral("Enviados"), QStringLiteral("Errores")});
    LVConsorcios->horizontalHeader()->setStretchLastSection(true);
    CheckBoxTodos = new QCheckBox(QStringLiteral("Seleccionar todos"));
    CheckBoxTodos->setObjectName(QStringLiteral("CheckBoxTodos"));
    BtnCrearInformes = makeButton(QStringLiteral("BtnCrearInformes"), QStringLiteral("Crear informes"));
    BtnEnviar = makeButton(QStringLiteral("BtnEnviar"), QStringLiteral("Enviar"));
    BtnCancelar = makeButton(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"));
    BtnCancelar->setEnabled(false);
    BtnActualizar = makeButton(QStringLiteral("BtnActualizar"), QStringLiteral("Actualizar"));
    LabelConsorcio = new QLabel;
    LabelConsorcio->setObjectName(QStringLiteral("LabelConsorcio"));
    ProgressConsorcio = new QProgressBar;
    ProgressConsorcio->setObjectName(QStringLiteral("ProgressConsorcio"));
    ProgressMes = new QProgressBar;
    ProgressMes->setObjectName(QStringLiteral("ProgressMes"));
    LabelTiempo = new QLabel;
    LabelTiempo->setObjectName(QStringLiteral("LabelTiempo"));
    LVResumen = makeTable(QStringLiteral("LVResumen"), month::summaryTitles());
    BtnGuardarResumen = makeButton(QStringLiteral("BtnGuardarResumen"), QStringLiteral("Guardar resumen…"));
    BtnGuardarResumen->setEnabled(false);
    BtnCerrar = makeButton(QStringLiteral("BtnCerrar"), QStringLiteral("Cerrar"));

    auto *runButtons = new QHBoxLayout;
    runButtons->addWidget(CheckBoxTodos);
    runButtons->addWidget(BtnActualizar);
    runButtons->addStretch(1);
    for (QPushButton *button : {BtnCrearInformes, BtnEnviar, BtnCancelar})
        runButtons->addWidget(button);
    auto *progress = new QGridLayout;
    progress->addWidget(new QLabel(QStringLiteral("Consorcio:")), 0, 0);
    progress->addWidget(ProgressConsorcio, 0, 1);
    progress->addWidget(LabelConsorcio, 0, 2);
    progress->addWidget(new QLabel(QStringLiteral("Mes:")), 1, 0);
    progress->addWidget(ProgressMes, 1, 1);
    progress->addWidget(LabelTiempo, 1, 2);
    progress->setColumnStretch(1, 1);
    progress->setColumnStretch(2, 1);
    auto *closeButtons = new QHBoxLayout;
    closeButtons->addStretch(1);
    closeButtons->addWidget(BtnGuardarResumen);
    closeButtons->addWidget(BtnCerrar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LVConsorcios, 3);
    layout->addLayout(runButtons);
    layout->addLayout(progress);
    layout->addWidget(new QLabel(QStringLiteral("Resumen")));
    layout->addWidget(LVResumen, 2);
    layout->addLayout(closeButtons);
    resize(900, 600);

    connect(CheckBoxTodos, &QCheckBox::clicked, this, [this](bool checked) {
        for (int row = 0; row < LVConsorcios->rowCount(); ++row)
            LVConsorcios->item(row, ColBuilding)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    });
    connect(BtnCrearInformes, &QPushButton::clicked, this, &MonthDialog::BtnCrearInformesClick);
    connect(BtnEnviar, &QPushButton::clicked, this, &MonthDialog::BtnEnviarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &MonthDialog::BtnCancelarClick);
    connect(BtnActualizar, &QPushButton::clicked, this, &MonthDialog::refresh);
    connect(BtnGuardarResumen, &QPushButton::clicked, this, &MonthDialog::BtnGuardarResumenClick);
    connect(BtnCerrar, &QPushButton::clicked, this, &MonthDialog::reject);
}

void MonthDialog::refresh()
{
    if (!m_run || isRunning())
        return;
    const QStringList checked = checkedBuildings();
    m_buildings = month::planMonth(*m_dm);
    LVConsorcios->setRowCount(int(m_buildings.size()));
    for (int row = 0; row < m_buildings.size(); ++row) {
        const month::PlannedBuilding &building = m_buildings[row];
        auto *code = new QTableWidgetItem(building.code);
        code->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        code->setCheckState(checked.contains(building.code) ? Qt::Checked : Qt::Unchecked);
        LVConsorcios->setItem(row, ColBuilding, code);
        setCell(LVConsorcios, row, ColName, building.name.trimmed());
        setCell(LVConsorcios, row, ColSettlement,
                building.hasSettlement ? building.settlementName : messages::noData());
        showState(row);
    }
    LVConsorcios->resizeColumnsToContents();
}

void MonthDialog::showState(int row)
{
    const month::PlannedBuilding &building = m_buildings[row];
    const month::DiskState state = month::readDiskState(m_places.workFolder, building);
    setCell(LVConsorcios, row, ColDocuments, countOf(state.documents, state, building.hasSettlement));
    setCell(LVConsorcios, row, ColSent, countOf(state.sent, state, building.hasSettlement));
    setCell(LVConsorcios, row, ColErrors, errorsText(m_errors.value(building.code), state));
}

QStringList MonthDialog::checkedBuildings() const
{
    QStringList codes;
    for (int row = 0; row < LVConsorcios->rowCount(); ++row) {
        const QTableWidgetItem *item = LVConsorcios->item(row, ColBuilding);
        if (item && item->checkState() == Qt::Checked)
            codes.append(item->text());
    }
    return codes;
}

void MonthDialog::BtnCrearInformesClick()
{
    runMonth(month::MonthTask::Generate);
}

void MonthDialog::BtnEnviarClick()
{
    runMonth(month::MonthTask::Send);
}

void MonthDialog::BtnCancelarClick()
{
    if (isRunning())
        m_run->cancel();
}

void MonthDialog::runMonth(month::MonthTask task)
{
    // Pending events run between owners: a second click must not start a
    // second run inside the first.
    if (!m_run || isRunning())
        return;
    const QStringList codes = checkedBuildings();
    if (codes.isEmpty()) {
        m_prompts.message(this, QStringLiteral("Marque los consorcios a procesar."));
        return;
    }
    setRunning(true);
    m_summary = m_run->run(task, month::planMonth(*m_dm, codes));
    setRunning(false);
    LabelConsorcio->setText(month::MonthRun::allDone(m_summary) ? QStringLiteral("Terminado.")
                                                                : QStringLiteral("Terminado con errores."));
    LabelTiempo->clear();
    showSummary();
    if (m_closeParentWhenDone && parentWidget())
        QTimer::singleShot(0, parentWidget(), &QWidget::close);
    if (m_closeWhenDone || m_closeParentWhenDone)
        QDialog::reject();
}

void MonthDialog::setRunning(bool running)
{
    if (running) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        ProgressConsorcio->setValue(0);
        ProgressMes->setValue(0);
        LabelTiempo->clear();
    } else {
        QApplication::restoreOverrideCursor();
    }
    for (QWidget *control : std::initializer_list<QWidget *>{LVConsorcios, CheckBoxTodos, BtnActualizar,
                                                             BtnCrearInformes, BtnEnviar, BtnGuardarResumen})
        control->setEnabled(!running);
    BtnCancelar->setEnabled(running);
}

void MonthDialog::showSummary()
{
    LVResumen->setRowCount(int(m_summary.size()));
    for (int row = 0; row < m_summary.size(); ++row) {
        const QStringList fields = month::summaryFields(m_summary[row]);
        for (int column = 0; column < fields.size(); ++column)
            setCell(LVResumen, row, column, fields[column]);
    }
    LVResumen->resizeColumnsToContents();
    BtnGuardarResumen->setEnabled(!m_summary.isEmpty());
}

void MonthDialog::BtnGuardarResumenClick()
{
    if (m_summary.isEmpty())
        return;
    const QString path = m_prompts.chooseFileToSave(this,
                                                    QDir(m_places.workFolder).filePath(QStringLiteral("Resumen.csv")),
                                                    QStringLiteral("Resumen (*.csv)"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    if (const Status written = month::writeSummaryCsv(path, m_summary); !written)
        m_prompts.warning(this, written.error());
}

void MonthDialog::reject()
{
    if (isRunning()) {
        m_closeWhenDone = true;
        m_run->cancel();
        return;
    }
    QDialog::reject();
}

bool MonthDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Close && isRunning()) {
        m_closeParentWhenDone = true;
        m_run->cancel();
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MonthDialog::buildingStarted(int index, int count, const month::PlannedBuilding &building)
{
    QString text = QStringLiteral("%1 %2").arg(building.code, building.name.trimmed());
    if (!building.settlementName.isEmpty())
        text += QStringLiteral(", ") + building.settlementName;
    LabelConsorcio->setText(text + QStringLiteral(" (%1 de %2)").arg(index + 1).arg(count));
    ProgressConsorcio->setValue(0);
}

void MonthDialog::ownerProgress(int position, int maximum)
{
    ProgressConsorcio->setRange(0, maximum);
    ProgressConsorcio->setValue(position);
}

void MonthDialog::monthEstimate(const QString &text)
{
    LabelTiempo->setText(text);
}

void MonthDialog::monthProgress(qint64 done, qint64 total)
{
    ProgressMes->setRange(0, int(total));
    ProgressMes->setValue(int(done));
}

void MonthDialog::buildingFinished(const month::BuildingSummary &row)
{
    m_errors.insert(row.building, row.error);
    for (int r = 0; r < m_buildings.size(); ++r)
        if (m_buildings[r].code == row.building)
            showState(r);
}

void MonthDialog::processEvents()
{
    QCoreApplication::processEvents();
}

} // namespace irvalta::app
