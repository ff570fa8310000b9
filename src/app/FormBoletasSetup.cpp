/*
 * Builds the fixed-size dialog that pairs each building with a slip template path held in the
 * IrvaMailer table, and keeps the grid, the path field and the table's edit state in step. Each
 * showing adds an empty row for every building that lacks one, then fills the grid from the table.
 * Choosing a grid row moves the table to that building's code, first posting or cancelling any
 * pending edit. Typing only puts the row into edit; the text is written by saveTypedPath after its
 * length check. The table's state-change handler, installed by setDataModule and cleared by the
 * destructor, enables or disables "Guardar".
 */
#include "app/FormBoletasSetup.h"
#include "app/Guarded.h"

#include "app/Look.h"
#include "app/Prompts.h"
#include "data/BuildingSelection.h"
#include "data/DataError.h"
#include "data/DataModule.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>

namespace irvalta::app {
namespace {

constexpr int kWidth = 658;
constexpr int kHeight = 426;
constexpr int kTopStripHeight = 41;
constexpr int kColumnWidth = 225;

const QString kBoleta = QStringLiteral("BOLETA");

} // namespace

// Any failure inside `work` is shown as a message with this dialog as parent; the returned bool is
// what callers treat as success.
template <typename Work>
bool TFormBoletasSetup::guarded(Work &&work)
{
    return app::guarded(work, [this](const QString &message) { m_prompts.message(this, message); });
}

TFormBoletasSetup::TFormBoletasSetup(Prompts &prompts, QWidget *parent) : QDialog(parent), m_prompts(prompts)
{
    setObjectName(QStringLiteral("FormBoletasSetup"));
    setWindowTitle(QStringLiteral("Boletas"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    setFont(msSansSerif());
    fillBackground(this, 0xFFFFFF);
    QFont bold = font();
    bold.setBold(true);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("PanelTop"));
    top->setGeometry(0, 0, kWidth, kTopStripHeight);
    fillBackground(top, colors::kBanner);
    makeLabel(top, QStringLiteral("Configuración de boletas asociadas a cada consorcio"), bold, Qt::white)
        ->setGeometry(12, 0, 500, kTopStripHeight);
    m_closeLabel = makeLabel(top, QStringLiteral("Cerrar"), bold, Qt::white);
    m_closeLabel->setObjectName(QStringLiteral("Label3"));
    m_closeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is 60 wide at x 586, so its right-aligned text ends 12 pixels from the window's
    // right edge.
    m_closeLabel->setGeometry(kWidth - 72, 0, 60, kTopStripHeight);
    m_closeLabel->setCursor(Qt::PointingHandCursor);
    // A label has no click signal; eventFilter turns a left-button release on it into closeDialog.
    m_closeLabel->installEventFilter(this);

    makeLabel(this, QStringLiteral("Consorcios"), bold)->setGeometry(12, 52, 200, 16);
    makeRule(this, QColor(0xC0, 0xC0, 0xC0), 12, 70, kColumnWidth - 24, 1);
    m_buildingList = new QTableWidget(0, 1, this);
    m_buildingList->setObjectName(QStringLiteral("DBGrid1"));
    // Height 426 − 76 − 28 = 322, so the grid ends at y 398, clear of the status bar at y 406.
    m_buildingList->setGeometry(12, 76, kColumnWidth - 20, kHeight - 76 - 28);
    m_buildingList->setFrameShape(QFrame::NoFrame);
    m_buildingList->horizontalHeader()->hide();
    m_buildingList->verticalHeader()->hide();
    m_buildingList->verticalHeader()->setDefaultSectionSize(18);
    m_buildingList->setColumnWidth(0, 200);
    m_buildingList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_buildingList->setShowGrid(true);
    m_buildingList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_buildingList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_buildingList->setSelectionMode(QAbstractItemView::SingleSelection);
    {
        // The chosen row stays marked when the grid loses the focus.
        QPalette palette = m_buildingList->palette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        m_buildingList->setPalette(palette);
    }
    // The filter catches Ctrl+Delete on the grid to delete the current row.
    m_buildingList->installEventFilter(this);
    // currentCellChanged passes the new row first; only that is used.
    connect(m_buildingList, &QTableWidget::currentCellChanged, this, [this](int row) { rowChosen(row); });

    makeRule(this, QColor(0xC0, 0xC0, 0xC0), kColumnWidth, kTopStripHeight, 1, kHeight - kTopStripHeight - 20);
    // The right-hand column starts at x 241, 16 pixels past the vertical rule at x 225.
    const int x = kColumnWidth + 16;
    makeLabel(this, QStringLiteral("Boleta"), bold)->setGeometry(x, 52, 200, 16);
    m_templateField = new QLineEdit(this);
    m_templateField->setObjectName(QStringLiteral("DBEditBoleta"));
    m_templateField->setGeometry(x, 74, 355, 21);
    // textEdited fires only for user typing, not for setText in showCurrentRow, so showing a row
    // never puts it into edit.
    connect(m_templateField, &QLineEdit::textEdited, this, [this] { fieldEdited(); });
    m_chooseFileButton = new QToolButton(this);
    m_chooseFileButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_chooseFileButton->setText(QStringLiteral("..."));
    m_chooseFileButton->setAutoRaise(true); // flat
    m_chooseFileButton->setGeometry(x + 359, 74, 21, 21);
    connect(m_chooseFileButton, &QToolButton::clicked, this, &TFormBoletasSetup::chooseTemplateFile);

    auto *note = makeLabel(this,
                           QStringLiteral("La boleta seleccionada será utilizada para fabricar el archivo pdf y "
                                          "enviarse por mail. Cada edificio puede tener su propio modelo de boleta."),
                           font());
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setGeometry(x, 108, 380, 44);

    m_saveButton = new QPushButton(QStringLiteral("Guardar"), this);
    m_saveButton->setObjectName(QStringLiteral("BtnGuardar"));
    m_saveButton->setGeometry(x, 164, 85, 27);
    m_saveButton->setDefault(true);
    // It stays disabled until followTableState finds the row in edit or insert.
    m_saveButton->setEnabled(false);
    connect(m_saveButton, &QPushButton::clicked, this, &TFormBoletasSetup::saveRow);
    m_editTemplateButton = new QPushButton(QStringLiteral("Editar boleta"), this);
    m_editTemplateButton->setObjectName(QStringLiteral("BtnEditarBoleta"));
    m_editTemplateButton->setGeometry(x + 91, 164, 105, 27);
    connect(m_editTemplateButton, &QPushButton::clicked, this, &TFormBoletasSetup::editTemplate);
    m_newTemplateButton = new QPushButton(QStringLiteral("Nueva boleta..."), this);
    m_newTemplateButton->setObjectName(QStringLiteral("BtnNuevaBoleta"));
    m_newTemplateButton->setGeometry(x + 202, 164, 110, 27);
    connect(m_newTemplateButton, &QPushButton::clicked, this, &TFormBoletasSetup::newTemplate);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->setStyleSheet(statusBarStyle());
    status->setGeometry(0, kHeight - 20, kWidth, 20);
}

TFormBoletasSetup::~TFormBoletasSetup()
{
    // Clears the handler so the table no longer calls into a destroyed dialog.
    if (m_dm)
        m_dm->IrvaMailer.setStateChangeHandler({});
}

void TFormBoletasSetup::setDataModule(data::TDM1 *dm)
{
    m_dm = dm;
    if (m_dm)
        m_dm->IrvaMailer.setStateChangeHandler([this] { followTableState(); });
}

bool TFormBoletasSetup::editing() const
{
    // Dereferences m_dm without checking it; every caller checks m_dm first.
    const data::Table::State state = m_dm->IrvaMailer.state();
    return state == data::Table::State::Edit || state == data::Table::State::Insert;
}

void TFormBoletasSetup::followTableState()
{
    // Without a data module, with the database closed, or while the dialog is hidden, the button
    // is left as it is.
    if (!m_dm || !m_dm->DatabaseOK() || !isVisible())
        return;
    m_saveButton->setEnabled(editing());
}

void TFormBoletasSetup::showEvent(QShowEvent *event)
{
    centreOnScreen(this);
    QDialog::showEvent(event);
    // The table is completed and the grid reloaded on every showing, after the base class has
    // shown the dialog.
    showBuildingTemplates();
}

void TFormBoletasSetup::showBuildingTemplates()
{
    if (!m_dm || !m_dm->DatabaseOK())
        return;
    // Both steps share one guard, so a failure while completing the table skips the move to the
    // first row; the grid is refreshed either way.
    guarded([&] {
        completeTable();
        m_dm->IrvaMailer.first();
    });
    refreshGrid();
    followTableState();
}

void TFormBoletasSetup::completeTable()
{
    data::Table &edificios = m_dm->Edificios;
    data::Table &irvaMailer = m_dm->IrvaMailer;
    for (edificios.first(); !edificios.eof(); edificios.next()) {
        const qint32 code = edificios.asInteger(QStringLiteral("COD"));
        // A building gets no row when getsSlipTemplateRow rejects its name and code, or when
        // IrvaMailer already holds a row for its code.
        if (!data::getsSlipTemplateRow(edificios.asText(QStringLiteral("NOMBRE")), code)
            || irvaMailer.findKey({QVariant(code)}))
            continue;
        // The new row carries only the building code and an empty template path.
        irvaMailer.insert();
        irvaMailer.setValue(QStringLiteral("CONSORCIO"), code);
        irvaMailer.setValue(kBoleta, QString());
        irvaMailer.post();
    }
}

void TFormBoletasSetup::refreshGrid()
{
    // Walks the table and comes back to the row it stood on.
    data::Table &irvaMailer = m_dm->IrvaMailer;
    // Clearing and refilling the grid and setting its current cell all fire currentCellChanged;
    // m_refreshing makes rowChosen ignore those calls.
    m_refreshing = true;
    m_codes.clear();
    m_buildingList->setRowCount(0);
    int current = -1;
    guarded([&] {
        // The current row's code is read before the walk moves the table; −1 stands for an empty
        // table.
        const int currentCode = irvaMailer.isEmpty() ? -1 : irvaMailer.asInteger(QStringLiteral("CONSORCIO"));
        QStringList names;
        for (irvaMailer.first(); !irvaMailer.eof(); irvaMailer.next()) {
            const int code = irvaMailer.asInteger(QStringLiteral("CONSORCIO"));
            // The grid index of the row the table stood on, found during the walk.
            if (code == currentCode)
                current = int(m_codes.size());
            m_codes.append(code);
            names.append(irvaMailer.asText(QStringLiteral("Nombre")));
        }
        m_buildingList->setRowCount(int(names.size()));
        for (int row = 0; row < names.size(); ++row)
            m_buildingList->setItem(row, 0, new QTableWidgetItem(names.at(row)));
        // Puts the table back on its former row after the walk has run it to the end; when that
        // code was not found, the table stays where the walk ended.
        if (current >= 0)
            irvaMailer.findKey({QVariant(m_codes.at(current))});
    });
    if (current >= 0)
        m_buildingList->setCurrentCell(current, 0);
    m_refreshing = false;
    showCurrentRow();
}

void TFormBoletasSetup::showCurrentRow()
{
    // With no open table or no rows, the field is cleared and its controls disabled.
    const bool hasRow = m_dm && m_dm->IrvaMailer.isOpen() && !m_dm->IrvaMailer.isEmpty();
    QString path;
    if (hasRow)
        guarded([&] { path = m_dm->IrvaMailer.asText(kBoleta); });
    m_templateField->setText(path);
    m_templateField->setEnabled(hasRow);
    m_chooseFileButton->setEnabled(hasRow);
    m_newTemplateButton->setEnabled(hasRow);
}

void TFormBoletasSetup::rowChosen(int row)
{
    // Ignores calls during a refresh, without a data module, and rows outside the codes list, such
    // as −1 while the grid is empty.
    if (m_refreshing || !m_dm || row < 0 || row >= m_codes.size())
        return;
    // A pending path is saved before the move; one that cannot be saved is cancelled so that
    // findKey can move the table.
    if (editing() && !saveTypedPath())
        m_dm->IrvaMailer.cancel();
    guarded([&] { m_dm->IrvaMailer.findKey({QVariant(m_codes.at(row))}); });
    showCurrentRow();
}

void TFormBoletasSetup::fieldEdited()
{
    // The row enters edit only once, and only when it exists.
    if (!m_dm || editing() || m_dm->IrvaMailer.isEmpty())
        return;
    // The typed text goes into the row when it is saved, after its length
    // is checked: the table would cut it silently.
    guarded([&] { m_dm->IrvaMailer.edit(); });
}

QString TFormBoletasSetup::tooLongMessage(const QString &path) const
{
    // A 120-character path reads "tiene 120 caracteres y la boleta admite hasta 100", followed by
    // the path itself.
    return QStringLiteral("La ruta del archivo tiene %1 caracteres y la boleta admite hasta %2:\r\n%3\r\n"
                          "Mueva el archivo a una carpeta con una ruta más corta y vuelva a elegirlo.")
        .arg(path.size())
        .arg(kMaxPathLength)
        .arg(path);
}

bool TFormBoletasSetup::saveTypedPath()
{
    // With nothing pending there is nothing to save, so it counts as saved.
    if (!editing())
        return true;
    const QString path = m_templateField->text();
    // A path that is too long leaves the row in edit; each caller decides whether to cancel it.
    if (path.size() > kMaxPathLength) {
        m_prompts.message(this, tooLongMessage(path));
        return false;
    }
    return guarded([&] {
        m_dm->IrvaMailer.setValue(kBoleta, path);
        m_dm->IrvaMailer.post();
    });
}

void TFormBoletasSetup::saveRow()
{
    // When the save fails, the field keeps the typed text so the user can shorten it.
    if (m_dm && saveTypedPath())
        showCurrentRow();
}

void TFormBoletasSetup::chooseTemplateFile()
{
    if (!m_dm || m_dm->IrvaMailer.isEmpty())
        return;
    const QString shown = m_templateField->text();
    // The file dialog opens in the folder of the path shown; with no path, no start folder is
    // passed.
    const QString startFolder = shown.isEmpty() ? QString() : QFileInfo(shown).path();
    const QString chosen = m_prompts.chooseFileToOpen(
        this, startFolder, QStringLiteral("Archivos QR2 (*.QR2);;Todos los archivos (*.*)"), QStringLiteral("QR2"));
    if (chosen.isEmpty())
        return;
    // A relative choice is made absolute before the length check, so the length measured is that
    // of the path stored.
    const QString path = QFileInfo(chosen).absoluteFilePath();
    if (path.size() > kMaxPathLength) {
        m_prompts.message(this, tooLongMessage(path));
        return;
    }
    assignPath(path);
}

void TFormBoletasSetup::assignPath(const QString &path)
{
    data::Table &irvaMailer = m_dm->IrvaMailer;
    // Edit, set and post share one guard; on any failure the row is cancelled rather than left in
    // edit.
    if (!guarded([&] {
            irvaMailer.edit();
            irvaMailer.setValue(kBoleta, path);
            irvaMailer.post();
        }))
        irvaMailer.cancel();
    showCurrentRow();
}

void TFormBoletasSetup::deleteCurrentRow()
{
    if (!m_dm || m_dm->IrvaMailer.isEmpty())
        return;
    if (!m_prompts.askOkCancel(this, QStringLiteral("Delete record?")))
        return;
    data::Table &irvaMailer = m_dm->IrvaMailer;
    // A pending edit is dropped first, so that the removal acts on the stored row.
    irvaMailer.cancel();
    guarded([&] { irvaMailer.remove(); });
    // The grid is rebuilt because the removed row's code is still in m_codes.
    refreshGrid();
}

void TFormBoletasSetup::closeDialog()
{
    // Closing a QDialog ends in done, where a pending path is saved.
    close();
}

void TFormBoletasSetup::done(int result)
{
    // A pending typed path is saved, as the table would save it at its next
    // move; one that cannot be saved is dropped after the user was told.
    if (m_dm && m_dm->IrvaMailer.isOpen() && editing() && !saveTypedPath())
        m_dm->IrvaMailer.cancel();
    QDialog::done(result);
}

bool TFormBoletasSetup::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on the "Cerrar" label closes the dialog.
    if (watched == m_closeLabel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        closeDialog();
        return true;
    }
    if (watched == m_buildingList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Delete only with Ctrl held removes a row; a plain Delete is passed on.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) {
            deleteCurrentRow();
            return true;
        }
    }
    // All other events get the default filtering.
    return QDialog::eventFilter(watched, event);
}

} // namespace irvalta::app
