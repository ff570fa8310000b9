/*
 * Shows the month's buildings, lets the user tick some, and runs a `month::MonthRun` to create or
 * send their documents. The constructor opens a `data::TDM1` on the tables folder and builds the
 * run with the dialog as its `MonthRunCaller`, so progress arrives through `buildingStarted`,
 * `ownerProgress`, `monthProgress` and `buildingFinished`. A run is one blocking call inside
 * `runMonth`; `processEvents` lets clicks through while it lasts. For that reason, closing the
 * dialog or its parent during a run only cancels and sets a flag, and `runMonth` acts on that flag
 * once the run returns. After a run the summary table fills and can be saved as CSV.
 */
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
    // Made without a parent; adding it to the dialog's layout in buildControls makes the dialog
    // its parent.
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

QTableWidget *makeTable(const QString &name, const QStringList &titles)
{
    // Starts with no rows and one column per title. Cells are read-only and not selectable, and
    // rows are 20 pixels high.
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
    // Reuses a cell's item when it has one, so repeated refreshes change the text rather than
    // stacking items.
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
    // A count of 8 with 10 owners gives "8 de 10".
    return hasSettlement ? QStringLiteral("%1 de %2").arg(count).arg(state.owners) : QString();
}

// What the office should look at in a building: the last run's error, a
// journal that cannot be read, documents changed since they were sent, and
// messages the server may have had.
QString errorsText(const QString &lastError, const month::DiskState &state)
{
    // The parts are joined in this order with "; ". With only changedSinceSent 2 and
    // possiblyDelivered 1 the text is "2 cambiados desde el envío; 1 posiblemente entregados". A
    // building with nothing to report gets an empty text.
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
    // Messages the data module reports while it opens are gathered in `reported` and shown joined
    // by CRLF. Returning here leaves m_run null, so refresh and runMonth do nothing from then on.
    if (!m_dm->DatabaseOK()) {
        m_prompts.message(this, reported.join(QStringLiteral("\r\n")));
        m_createDocumentsButton->setEnabled(false);
        m_sendButton->setEnabled(false);
        return;
    }
    const Warned<data::ConsumerNotice> notice = data::consumerNotice(
        QDir(places.settingsFolder).filePath(QLatin1String(data::kDatabaseSettingsFile)));
    // Warnings about the consumer notice are only shown; the notice is still handed to the run.
    if (!notice.warnings().isEmpty())
        m_prompts.message(this, notice.warningText());
    // The dialog itself is the caller that receives the run's progress calls.
    month::MonthRunCaller &caller = *this;
    m_run = std::make_unique<month::MonthRun>(caller, *m_dm, places, *notice, mail);
    refresh();
}

MonthDialog::~MonthDialog() = default;

void MonthDialog::buildControls()
{
    m_buildingList = makeTable(QStringLiteral("LVConsorcios"),
                               {QStringLiteral("Consorcio"), QStringLiteral("Nombre"), QStringLiteral("Liquidación"),
                                QStringLiteral("PDF creados"), QStringLiteral("Enviados"), QStringLiteral("Errores")});
    // The last column, Errores, takes the spare width.
    m_buildingList->horizontalHeader()->setStretchLastSection(true);
    m_selectAllBox = new QCheckBox(QStringLiteral("Seleccionar todos"));
    m_selectAllBox->setObjectName(QStringLiteral("CheckBoxTodos"));
    m_createDocumentsButton = makeButton(QStringLiteral("BtnCrearInformes"), QStringLiteral("Crear informes"));
    m_sendButton = makeButton(QStringLiteral("BtnEnviar"), QStringLiteral("Enviar"));
    m_cancelButton = makeButton(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"));
    m_cancelButton->setEnabled(false);
    m_refreshButton = makeButton(QStringLiteral("BtnActualizar"), QStringLiteral("Actualizar"));
    m_buildingUnderWay = new QLabel;
    m_buildingUnderWay->setObjectName(QStringLiteral("LabelConsorcio"));
    m_buildingProgress = new QProgressBar;
    m_buildingProgress->setObjectName(QStringLiteral("ProgressConsorcio"));
    m_monthProgress = new QProgressBar;
    m_monthProgress->setObjectName(QStringLiteral("ProgressMes"));
    m_monthTimeLeft = new QLabel;
    m_monthTimeLeft->setObjectName(QStringLiteral("LabelTiempo"));
    m_summaryList = makeTable(QStringLiteral("LVResumen"), month::summaryTitles());
    m_saveSummaryButton = makeButton(QStringLiteral("BtnGuardarResumen"), QStringLiteral("Guardar resumen…"));
    m_saveSummaryButton->setEnabled(false);
    m_closeButton = makeButton(QStringLiteral("BtnCerrar"), QStringLiteral("Cerrar"));

    auto *runButtons = new QHBoxLayout;
    runButtons->addWidget(m_selectAllBox);
    runButtons->addWidget(m_refreshButton);
    runButtons->addStretch(1);
    for (QPushButton *button : {m_createDocumentsButton, m_sendButton, m_cancelButton})
        runButtons->addWidget(button);
    auto *progress = new QGridLayout;
    progress->addWidget(new QLabel(QStringLiteral("Consorcio:")), 0, 0);
    progress->addWidget(m_buildingProgress, 0, 1);
    progress->addWidget(m_buildingUnderWay, 0, 2);
    progress->addWidget(new QLabel(QStringLiteral("Mes:")), 1, 0);
    progress->addWidget(m_monthProgress, 1, 1);
    progress->addWidget(m_monthTimeLeft, 1, 2);
    progress->setColumnStretch(1, 1);
    progress->setColumnStretch(2, 1);
    auto *closeButtons = new QHBoxLayout;
    closeButtons->addStretch(1);
    closeButtons->addWidget(m_saveSummaryButton);
    closeButtons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_buildingList, 3);
    layout->addLayout(runButtons);
    layout->addLayout(progress);
    layout->addWidget(new QLabel(QStringLiteral("Resumen")));
    layout->addWidget(m_summaryList, 2);
    layout->addLayout(closeButtons);
    resize(900, 600);

    connect(m_selectAllBox, &QCheckBox::clicked, this, [this](bool checked) {
        // Sets every row's tick to the box's state; ticking rows one by one does not change the
        // box.
        for (int row = 0; row < m_buildingList->rowCount(); ++row)
            m_buildingList->item(row, ColBuilding)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    });
    connect(m_createDocumentsButton, &QPushButton::clicked, this, &MonthDialog::createDocuments);
    connect(m_sendButton, &QPushButton::clicked, this, &MonthDialog::sendDocuments);
    connect(m_cancelButton, &QPushButton::clicked, this, &MonthDialog::cancelRun);
    connect(m_refreshButton, &QPushButton::clicked, this, &MonthDialog::refresh);
    connect(m_saveSummaryButton, &QPushButton::clicked, this, &MonthDialog::saveSummary);
    // Cerrar goes through the overridden reject, so during a run it cancels instead of closing at
    // once.
    connect(m_closeButton, &QPushButton::clicked, this, &MonthDialog::reject);
}

void MonthDialog::refresh()
{
    // Ignored before the data module opened and while a run is under way.
    if (!m_run || isRunning())
        return;
    // Ticks are taken by building code before the rows are rebuilt, so they survive a refresh even
    // if the order changes; codes no longer planned drop out.
    const QStringList checked = checkedBuildings();
    m_buildings = month::planMonth(*m_dm);
    m_buildingList->setRowCount(int(m_buildings.size()));
    for (int row = 0; row < m_buildings.size(); ++row) {
        const month::PlannedBuilding &building = m_buildings[row];
        auto *code = new QTableWidgetItem(building.code);
        // The code cell can only be ticked: it is neither editable nor selectable.
        code->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        code->setCheckState(checked.contains(building.code) ? Qt::Checked : Qt::Unchecked);
        m_buildingList->setItem(row, ColBuilding, code);
        setCell(m_buildingList, row, ColName, building.name.trimmed());
        setCell(m_buildingList, row, ColSettlement,
                building.hasSettlement ? building.settlementName : messages::noData());
        showState(row);
    }
    m_buildingList->resizeColumnsToContents();
}

void MonthDialog::showState(int row)
{
    const month::PlannedBuilding &building = m_buildings[row];
    // Read afresh from the work folder each time, so the counts reflect files written by the run.
    const month::DiskState state = month::readDiskState(m_places.workFolder, building);
    setCell(m_buildingList, row, ColDocuments, countOf(state.documents, state, building.hasSettlement));
    setCell(m_buildingList, row, ColSent, countOf(state.sent, state, building.hasSettlement));
    // A building without a recorded error gets an empty string from value().
    setCell(m_buildingList, row, ColErrors, errorsText(m_errors.value(building.code), state));
}

QStringList MonthDialog::checkedBuildings() const
{
    QStringList codes;
    for (int row = 0; row < m_buildingList->rowCount(); ++row) {
        const QTableWidgetItem *item = m_buildingList->item(row, ColBuilding);
        if (item && item->checkState() == Qt::Checked)
            codes.append(item->text());
    }
    return codes;
}

void MonthDialog::createDocuments()
{
    runMonth(month::MonthTask::Generate);
}

void MonthDialog::sendDocuments()
{
    runMonth(month::MonthTask::Send);
}

void MonthDialog::cancelRun()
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
    // Planned again from the ticked codes so the run uses the current tables. The call blocks
    // until the run ends or is cancelled, and the progress methods below are called from inside
    // it.
    m_summary = m_run->run(task, month::planMonth(*m_dm, codes));
    setRunning(false);
    m_buildingUnderWay->setText(month::MonthRun::allDone(m_summary) ? QStringLiteral("Terminado.")
                                                                    : QStringLiteral("Terminado con errores."));
    m_monthTimeLeft->clear();
    showSummary();
    // The parent's earlier close was refused in eventFilter. A zero-delay timer repeats it once
    // control is back in the event loop, after this dialog has closed.
    if (m_closeParentWhenDone && parentWidget())
        QTimer::singleShot(0, parentWidget(), &QWidget::close);
    // Calls the base reject directly: the override would only cancel again.
    if (m_closeWhenDone || m_closeParentWhenDone)
        QDialog::reject();
}

void MonthDialog::setRunning(bool running)
{
    if (running) {
        // Pushed once at a run's start and popped at its end, so each setRunning(true) needs its
        // setRunning(false).
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_buildingProgress->setValue(0);
        m_monthProgress->setValue(0);
        m_monthTimeLeft->clear();
    } else {
        QApplication::restoreOverrideCursor();
    }
    // Everything that could start or change a run is disabled. Cerrar stays enabled because it
    // cancels through reject.
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_buildingList, m_selectAllBox, m_refreshButton, m_createDocumentsButton,
                                          m_sendButton, m_saveSummaryButton})
        control->setEnabled(!running);
    m_cancelButton->setEnabled(running);
}

void MonthDialog::showSummary()
{
    m_summaryList->setRowCount(int(m_summary.size()));
    for (int row = 0; row < m_summary.size(); ++row) {
        // One row per summary entry, with the cells in the order summaryFields gives.
        const QStringList fields = month::summaryFields(m_summary[row]);
        for (int column = 0; column < fields.size(); ++column)
            setCell(m_summaryList, row, column, fields[column]);
    }
    m_summaryList->resizeColumnsToContents();
    m_saveSummaryButton->setEnabled(!m_summary.isEmpty());
}

void MonthDialog::saveSummary()
{
    if (m_summary.isEmpty())
        return;
    // Offers Resumen.csv in the work folder. An empty path means the user cancelled.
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
    // Escape, Cerrar and the close box during a run cancel it and mark the dialog to close once
    // runMonth's call returns.
    if (isRunning()) {
        m_closeWhenDone = true;
        m_run->cancel();
        return;
    }
    QDialog::reject();
}

bool MonthDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The parent's close during a run is refused and turned into a cancel; runMonth closes the
    // parent after the run.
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
    // The index counts from zero: index 2 of 5 shows "(3 de 5)".
    m_buildingUnderWay->setText(text + QStringLiteral(" (%1 de %2)").arg(index + 1).arg(count));
    m_buildingProgress->setValue(0);
}

void MonthDialog::ownerProgress(int position, int maximum)
{
    // The range is set on every call, since each building has its own number of owners.
    m_buildingProgress->setRange(0, maximum);
    m_buildingProgress->setValue(position);
}

void MonthDialog::monthEstimate(const QString &text)
{
    m_monthTimeLeft->setText(text);
}

void MonthDialog::monthProgress(qint64 done, qint64 total)
{
    // The 64-bit counts are narrowed to int for QProgressBar.
    m_monthProgress->setRange(0, int(total));
    m_monthProgress->setValue(int(done));
}

void MonthDialog::buildingFinished(const month::BuildingSummary &row)
{
    // The latest error replaces the earlier one for that code, even when it is empty. Then every
    // row with that code has its state read again.
    m_errors.insert(row.building, row.error);
    for (int r = 0; r < m_buildings.size(); ++r)
        if (m_buildings[r].code == row.building)
            showState(r);
}

void MonthDialog::processEvents()
{
    // Called by the run between owners so clicks, Cancelar and repaints are handled. This is why
    // runMonth refuses a second start while a run is under way.
    QCoreApplication::processEvents();
}

} // namespace irvalta::app
