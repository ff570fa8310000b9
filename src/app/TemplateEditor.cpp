/*
 * The slip template editor window. It builds the sheet canvas in a scroll area, a tab widget
 * holding the property and name panels, menus, a toolbar and a status bar around the
 * templates::TemplateEditModel it owns, and turns each user action into a call on that model.
 * Model signals drive updateActions and updateTitle, which keep enabled states, undo and redo
 * texts and the modified mark in step. Every question and file chooser goes through the
 * TemplateEditorPrompts given at construction, and DialogTemplateEditorPrompts supplies the real
 * Qt dialogs. openTemplateEditor creates, loads and shows one window, and deletes it again when
 * the file cannot be opened.
 */
#include "app/TemplateEditor.h"

#include "app/Look.h"

#include "app/SlipPreviewWindow.h"
#include "app/TemplateEditorCanvas.h"
#include "app/TemplateEditorPanels.h"
#include "util/FileProblem.h"
#include "util/Messages.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <cerrno>
#include <cmath>

namespace irvalta::app {
namespace {

// Zoom factors offered in the zoom box, in rising order. zoomStep moves by index through them and
// setZoom selects the nearest one. Index 2, the factor 1.0, is the starting selection set in
// buildToolBar.
const double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// Grid steps in millimetres offered in the grid box. Index 1, 1.0 mm, is selected at start.
const double kGrids[] = {0.5, 1.0, 2.0, 2.5, 5.0};

// Rounds to a whole percent: 0.75 gives "75%" and 1.25 gives "125%".
QString percent(double zoom)
{
    return QString::number(qRound(zoom * 100)) + u'%';
}

// One decimal in the user's locale, so 12.34 shows as "12.3" or "12,3" depending on the locale's
// decimal sign.
QString millimetres(double mm)
{
    return QLocale().toString(mm, 'f', 1);
}

} // namespace

// ---- dialogs ----

void DialogTemplateEditorPrompts::message(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

// The box is built by hand so the three buttons carry their own texts. The answer depends only on
// which button object was clicked, so any outcome other than Guardar or No guardar, including
// closing the box, counts as Cancel.
TemplateEditorPrompts::Unsaved DialogTemplateEditorPrompts::askUnsaved(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), question, QMessageBox::NoButton,
                    parent);
    QPushButton *save = box.addButton(QStringLiteral("Guardar"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("No guardar"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    // Enter chooses Guardar.
    box.setDefaultButton(save);
    box.exec();
    if (box.clickedButton() == save)
        return Unsaved::Save;
    if (box.clickedButton() == discard)
        return Unsaved::Discard;
    return Unsaved::Cancel;
}

QString DialogTemplateEditorPrompts::chooseSavePath(QWidget *parent, const QString &start, const QString &filter,
                                                    const QString &defaultSuffix)
{
    QFileDialog dialog(parent, QStringLiteral("Guardar boleta como"), start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // An empty start, as for a template never saved, is skipped. A start that names a file rather
    // than a folder is preselected, so the dialog opens on the current name.
    if (!start.isEmpty() && !QFileInfo(start).isDir())
        dialog.selectFile(start);
    // An empty string tells the caller the user cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogTemplateEditorPrompts::chooseImage(QWidget *parent, const QString &startFolder)
{
    // Both letter cases are listed so that file systems that match case-sensitively still show
    // every picture. An empty string means cancelled.
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Elegir imagen"), startFolder,
                                        QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"));
}

std::optional<QColor> DialogTemplateEditorPrompts::chooseColor(QWidget *parent, const QColor &initial)
{
    // An invalid initial colour starts the dialog at black. QColorDialog returns an invalid colour
    // on cancel, which becomes nullopt.
    const QColor color = QColorDialog::getColor(initial.isValid() ? initial : QColor(Qt::black), parent,
                                                QStringLiteral("Elegir color"));
    if (!color.isValid())
        return std::nullopt;
    return color;
}

// ---- the window ----

TemplateEditor::TemplateEditor(TemplateEditorPrompts &prompts, QWidget *parent)
    : QMainWindow(parent), m_prompts(prompts)
{
    setObjectName(QStringLiteral("TemplateEditor"));
    // As large as a full-HD screen allows, and within a smaller one.
    resize(1280, 860);
    fitOnScreen(this);

    // The canvas and both panels are given the window's own model, which is why the destructor
    // removes them before the model is destroyed.
    m_canvas = new TemplateEditorCanvas(m_model);
    m_canvasScroll = new QScrollArea;
    m_canvasScroll->setObjectName(QStringLiteral("CanvasScroll"));
    m_canvasScroll->setWidget(m_canvas);
    // Not resizable: the canvas keeps its own size and the scroll area scrolls over it instead of
    // stretching it.
    m_canvasScroll->setWidgetResizable(false);
    m_canvasScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_canvasScroll->setBackgroundRole(QPalette::Dark);

    // The panel gets its colour and image choosers as callbacks, so its choices pass through the
    // same prompts object that tests replace.
    m_properties = new TemplatePropertyPanel(
        m_model, [this](const QColor &initial) { return m_prompts.chooseColor(this, initial); },
        [this] { return chooseImageData(); });
    m_contract = new TemplateContractPanel(m_model);
    m_panelTabs = new QTabWidget;
    m_panelTabs->setObjectName(QStringLiteral("Panels"));
    m_panelTabs->addTab(m_properties, QStringLiteral("Propiedades"));
    m_panelTabs->addTab(m_contract, QStringLiteral("Nombres que llena el programa"));

    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(m_canvasScroll);
    split->addWidget(m_panelTabs);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // The panels keep their width; the page gets what is left.
    constexpr int kPanelsWidth = 420;
    // At the initial width of 1280 the page gets 860 and the panels 420. Below 840 the page still
    // asks for 420, and the splitter scales both sizes down.
    split->setSizes({qMax(width() - kPanelsWidth, kPanelsWidth), kPanelsWidth});
    setCentralWidget(split);

    // Actions must exist before the menus and toolbar add them and before the deleteRequested
    // connection below uses m_deleteAction. buildActions also needs m_canvasScroll, which is
    // created above.
    buildActions();
    buildMenus();
    buildToolBar();

    m_pointerPosition = new QLabel;
    m_pointerPosition->setObjectName(QStringLiteral("LabelPointer"));
    m_pointerPosition->setMinimumWidth(170);
    m_warningCount = new QLabel;
    m_warningCount->setObjectName(QStringLiteral("LabelWarnings"));
    statusBar()->addPermanentWidget(m_warningCount);
    statusBar()->addPermanentWidget(m_pointerPosition);

    // A template or selection change re-evaluates every enabled state; a change of the modified
    // flag only retitles.
    connect(&m_model, &templates::TemplateEditModel::templateChanged, this, &TemplateEditor::updateActions);
    connect(&m_model, &templates::TemplateEditModel::selectionChanged, this, &TemplateEditor::updateActions);
    connect(&m_model, &templates::TemplateEditModel::modifiedChanged, this, &TemplateEditor::updateTitle);
    connect(m_canvas, &TemplateEditorCanvas::editRefused, this, &TemplateEditor::showRefusal);
    connect(m_canvas, &TemplateEditorCanvas::insertRequested, this, &TemplateEditor::insertAt);
    // A delete request from the canvas goes through the action, so it meets the same enabled check
    // and refusal report as the menu entry.
    connect(m_canvas, &TemplateEditorCanvas::deleteRequested, m_deleteAction, &QAction::trigger);
    // Brings the properties tab to the front before its text editor opens, so the edit is visible.
    connect(m_canvas, &TemplateEditorCanvas::textEditRequested, this, [this] {
        m_panelTabs->setCurrentWidget(m_properties);
        m_properties->editText();
    });
    connect(m_canvas, &TemplateEditorCanvas::zoomStepRequested, this, &TemplateEditor::zoomStep);
    connect(m_canvas, &TemplateEditorCanvas::pointerMoved, this, [this](QPointF p) {
        m_pointerPosition->setText(QStringLiteral("x: %1 mm   y: %2 mm").arg(millimetres(p.x()), millimetres(p.y())));
    });
    // A count of zero clears the status label and restores the plain tab title. A count of 3 shows
    // "3 avisos de nombres" and names the tab "Nombres que llena el programa (3)".
    connect(m_contract, &TemplateContractPanel::warningCountChanged, this, [this](int count) {
        const QString text = count == 0 ? QString()
            : count == 1                ? QStringLiteral("1 aviso de nombres")
                                        : QStringLiteral("%1 avisos de nombres").arg(count);
        m_warningCount->setText(text);
        // Index 1 is the contract panel, added second above.
        m_panelTabs->setTabText(1,
                                count == 0 ? QStringLiteral("Nombres que llena el programa")
                                           : QStringLiteral("Nombres que llena el programa (%1)").arg(count));
    });
    // The panel counted before the connection was made.
    emit m_contract->warningCountChanged(int(m_model.contractWarnings().size()));

    // Sets the title and the action states for the empty model before any file is opened.
    updateTitle();
    updateActions();
    m_canvas->setFocus();
    // Watching the parent's top-level window lets eventFilter stop that window from closing while
    // this one has unsaved changes.
    if (parent)
        parent->window()->installEventFilter(this);
}

TemplateEditor::~TemplateEditor()
{
    // A field applies its text to the model when it loses the focus, which
    // QWidget's destructor would take from it after the model is gone: it
    // loses it now, and the canvas and panels go before the model does.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // takeCentralWidget returns the splitter holding the canvas and panels, so deleting it
    // destroys them while m_model, a member, still exists.
    delete takeCentralWidget();
}

void TemplateEditor::buildActions()
{
    // Each action is owned by the window and gets an object name; a shortcut is set only when one
    // is given.
    const auto action = [this](const QString &name, const QString &text, const QKeySequence &key = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    m_saveAction = action(QStringLiteral("ActionSave"), QStringLiteral("&Guardar"), QKeySequence::Save);
    m_saveAsAction = action(QStringLiteral("ActionSaveAs"), QStringLiteral("Guardar &como…"), QKeySequence::SaveAs);
    m_previewAction = action(QStringLiteral("ActionPreview"), QStringLiteral("&Vista previa"),
                             QKeySequence(Qt::Key_F5));
    m_closeAction = action(QStringLiteral("ActionClose"), QStringLiteral("C&errar"), QKeySequence::Close);
    m_undoAction = action(QStringLiteral("ActionUndo"), QStringLiteral("&Deshacer"), QKeySequence::Undo);
    m_redoAction = action(QStringLiteral("ActionRedo"), QStringLiteral("&Rehacer"));
    // Ctrl+Y as on the office's machines, and the platform's own redo key.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(key)) // a key bound twice would be ambiguous and do nothing
            redoKeys.append(key);
    m_redoAction->setShortcuts(redoKeys);
    m_deleteAction = action(QStringLiteral("ActionDelete"), QStringLiteral("&Eliminar"), QKeySequence::Delete);
    m_insertLabelAction = action(QStringLiteral("ActionInsertLabel"), QStringLiteral("&Etiqueta"));
    m_insertMemoAction = action(QStringLiteral("ActionInsertMemo"), QStringLiteral("&Memo"));
    m_insertFieldAction = action(QStringLiteral("ActionInsertField"), QStringLiteral("&Campo de datos"));
    m_insertRectangleAction = action(QStringLiteral("ActionInsertRectangle"), QStringLiteral("&Rectángulo"));
    m_insertLineAction = action(QStringLiteral("ActionInsertLine"), QStringLiteral("&Línea"));
    m_insertImageAction = action(QStringLiteral("ActionInsertImage"), QStringLiteral("&Imagen…"));
    m_removeBandAction = action(QStringLiteral("ActionRemoveBand"), QStringLiteral("&Quitar la banda elegida"));
    m_zoomInAction = action(QStringLiteral("ActionZoomIn"), QStringLiteral("&Acercar"), QKeySequence::ZoomIn);
    m_zoomOutAction = action(QStringLiteral("ActionZoomOut"), QStringLiteral("A&lejar"), QKeySequence::ZoomOut);
    m_zoomResetAction = action(QStringLiteral("ActionZoomReset"), QStringLiteral("&Tamaño real"),
                               QKeySequence(Qt::CTRL | Qt::Key_0));

    // Supr deletes a component only from the sheet: in the property panel it
    // edits the field it is typed in.
    m_deleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Attached to the scroll area, the Delete key fires only while the focus is inside the canvas.
    // The menu and toolbar entries still trigger the action from anywhere.
    m_canvasScroll->addAction(m_deleteAction);

    connect(m_saveAction, &QAction::triggered, this, &TemplateEditor::save);
    connect(m_saveAsAction, &QAction::triggered, this, &TemplateEditor::saveAs);
    connect(m_previewAction, &QAction::triggered, this, &TemplateEditor::preview);
    connect(m_closeAction, &QAction::triggered, this, &QWidget::close);
    connect(m_undoAction, &QAction::triggered, &m_model, &templates::TemplateEditModel::undo);
    connect(m_redoAction, &QAction::triggered, &m_model, &templates::TemplateEditModel::redo);
    // A refused delete or band removal is reported in the status bar through showOutcome; an
    // applied one changes nothing here.
    connect(m_deleteAction, &QAction::triggered, this, [this] { showOutcome(m_model.removeSelected()); });
    connect(m_insertLabelAction, &QAction::triggered, this, [this] { insert(templates::ComponentKind::Label); });
    connect(m_insertMemoAction, &QAction::triggered, this, [this] { insert(templates::ComponentKind::Memo); });
    connect(m_insertFieldAction, &QAction::triggered, this, [this] { insert(templates::ComponentKind::DataField); });
    connect(m_insertRectangleAction, &QAction::triggered, this,
            [this] { insert(templates::ComponentKind::Rectangle); });
    connect(m_insertLineAction, &QAction::triggered, this, [this] { insert(templates::ComponentKind::Line); });
    connect(m_insertImageAction, &QAction::triggered, this, [this] { insert(templates::ComponentKind::Image); });
    connect(m_removeBandAction, &QAction::triggered, this,
            [this] { showOutcome(m_model.removeBand(m_model.currentBand())); });
    connect(m_zoomInAction, &QAction::triggered, this, [this] { zoomStep(1); });
    connect(m_zoomOutAction, &QAction::triggered, this, [this] { zoomStep(-1); });
    connect(m_zoomResetAction, &QAction::triggered, this, [this] { setZoom(1.0); });
}

void TemplateEditor::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Archivo"));
    file->addAction(m_saveAction);
    file->addAction(m_saveAsAction);
    file->addSeparator();
    file->addAction(m_previewAction);
    file->addSeparator();
    file->addAction(m_closeAction);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edición"));
    edit->addAction(m_undoAction);
    edit->addAction(m_redoAction);
    edit->addSeparator();
    edit->addAction(m_deleteAction);

    QMenu *insertMenu = menuBar()->addMenu(QStringLiteral("&Insertar"));
    for (QAction *a : {m_insertLabelAction, m_insertMemoAction, m_insertFieldAction, m_insertRectangleAction,
                       m_insertLineAction, m_insertImageAction})
        insertMenu->addAction(a);

    QMenu *bands = menuBar()->addMenu(QStringLiteral("&Bandas"));
    m_addBandMenu = bands->addMenu(QStringLiteral("&Agregar banda"));
    // Each entry stores its BandKind as int data. updateActions reads that data back to disable a
    // kind the template already has. New bands are added with a fixed size argument of 20.
    for (const templates::BandKind kind :
         {templates::BandKind::Title, templates::BandKind::ColumnHeader, templates::BandKind::Detail,
          templates::BandKind::Summary, templates::BandKind::PageFooter}) {
        QAction *a = m_addBandMenu->addAction(templates::bandKindTitle(kind));
        a->setData(int(kind));
        connect(a, &QAction::triggered, this, [this, kind] { showOutcome(m_model.addBand(kind, 20)); });
    }
    bands->addAction(m_removeBandAction);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&Ver"));
    view->addAction(m_zoomInAction);
    view->addAction(m_zoomOutAction);
    view->addAction(m_zoomResetAction);
}

void TemplateEditor::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Herramientas"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    // Text-only buttons, which is why updateActions keeps the undo and redo icon texts short.
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(m_saveAction);
    bar->addSeparator();
    bar->addAction(m_undoAction);
    bar->addAction(m_redoAction);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Agregar: ")));
    for (QAction *a : {m_insertLabelAction, m_insertMemoAction, m_insertFieldAction, m_insertRectangleAction,
                       m_insertLineAction, m_insertImageAction})
        bar->addAction(a);
    bar->addAction(m_deleteAction);
    bar->addSeparator();

    m_zoomList = new QComboBox;
    m_zoomList->setObjectName(QStringLiteral("ComboZoom"));
    for (const double z : kZooms)
        m_zoomList->addItem(percent(z), z);
    m_zoomList->setCurrentIndex(2);
    bar->addWidget(new QLabel(QStringLiteral(" Zoom: ")));
    bar->addWidget(m_zoomList);
    // setZoom blocks this box's signals when it writes the index back, so this connection never
    // loops.
    connect(m_zoomList, &QComboBox::currentIndexChanged, this,
            [this](int index) { setZoom(m_zoomList->itemData(index).toDouble()); });

    m_showGridBox = new QCheckBox(QStringLiteral("Cuadrícula"));
    m_showGridBox->setObjectName(QStringLiteral("CheckShowGrid"));
    m_showGridBox->setChecked(m_canvas->gridVisible());
    m_snapBox = new QCheckBox(QStringLiteral("Ajustar a la cuadrícula"));
    m_snapBox->setObjectName(QStringLiteral("CheckSnap"));
    m_snapBox->setChecked(m_model.snapToGrid());
    m_gridSizeList = new QComboBox;
    m_gridSizeList->setObjectName(QStringLiteral("ComboGrid"));
    for (const double g : kGrids)
        m_gridSizeList->addItem(QLocale().toString(g) + QStringLiteral(" mm"), g);
    m_gridSizeList->setCurrentIndex(1);
    bar->addSeparator();
    bar->addWidget(m_showGridBox);
    bar->addWidget(m_gridSizeList);
    bar->addWidget(m_snapBox);
    connect(m_showGridBox, &QCheckBox::toggled, m_canvas, &TemplateEditorCanvas::setGridVisible);
    connect(m_snapBox, &QCheckBox::toggled, &m_model, &templates::TemplateEditModel::setSnapToGrid);
    // The canvas is repainted here so the new grid spacing shows at once.
    connect(m_gridSizeList, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model.setGridStep(m_gridSizeList->itemData(index).toDouble());
        m_canvas->update();
    });

    bar->addSeparator();
    bar->addAction(m_previewAction);
}

bool TemplateEditor::openFile(const QString &path)
{
    // On failure the model's error text is shown and the title is left alone.
    if (const Status opened = m_model.open(path); !opened) {
        m_prompts.message(this, opened.error());
        return false;
    }
    updateTitle();
    return true;
}

void TemplateEditor::setPreviewSource(PreviewSource source)
{
    m_previewSource = std::move(source);
    updateActions();
}

void TemplateEditor::updateTitle()
{
    // The "[*]" placeholder shows a modified mark only while setWindowModified is true.
    const QString name = m_model.path().isEmpty() ? QStringLiteral("Sin nombre") : QFileInfo(m_model.path()).fileName();
    setWindowTitle(QStringLiteral("Editor de boletas - %1[*]").arg(name));
    setWindowModified(m_model.isModified());
}

void TemplateEditor::updateActions()
{
    // Toolbar buttons keep the short text; the menu tells what is undone.
    m_undoAction->setIconText(QStringLiteral("Deshacer"));
    m_redoAction->setIconText(QStringLiteral("Rehacer"));
    m_undoAction->setEnabled(m_model.canUndo());
    // The menu text names the step to undo or redo; without one, it falls back to the plain label.
    m_undoAction->setText(m_model.canUndo() ? QStringLiteral("&Deshacer: ") + m_model.undoText()
                                            : QStringLiteral("&Deshacer"));
    m_redoAction->setEnabled(m_model.canRedo());
    m_redoAction->setText(m_model.canRedo() ? QStringLiteral("&Rehacer: ") + m_model.redoText()
                                            : QStringLiteral("&Rehacer"));
    // Deleting needs a selection. Removing a band needs a current band and no selection, so the
    // selected component is never removed along with its band.
    m_deleteAction->setEnabled(m_model.selection().has_value());
    m_removeBandAction->setEnabled(m_model.currentBand() >= 0 && !m_model.selection());
    // bandOf gives a value when the template already has a band of that kind, which disables that
    // entry, so each kind can be added only once.
    for (QAction *a : m_addBandMenu->actions())
        a->setEnabled(!m_model.slipTemplate().bandOf(templates::BandKind(a->data().toInt())));
    // Preview needs a source. The tooltip tells the user either what the preview shows or where to
    // open it from.
    m_previewAction->setEnabled(bool(m_previewSource));
    m_previewAction->setToolTip(m_previewSource
                                    ? QStringLiteral("La boleta llena para el primer propietario del consorcio")
                                    : QStringLiteral("La vista previa se abre con \"Editar Boleta\" de la "
                                                     "ventana principal, con un consorcio elegido"));
    setWindowModified(m_model.isModified());
}

void TemplateEditor::showRefusal(const QString &reason)
{
    // An empty reason is dropped, which also keeps text[0] from reading past the end.
    if (reason.isEmpty())
        return;
    QString text = reason;
    // Only the first letter is raised, so the reason reads as a sentence in the status bar for
    // eight seconds.
    text[0] = text[0].toUpper();
    statusBar()->showMessage(text, 8000);
}

void TemplateEditor::showOutcome(const Status &edit)
{
    if (!edit)
        showRefusal(edit.error());
}

void TemplateEditor::setZoom(double zoom)
{
    // The canvas gets the exact factor; the box then shows its nearest entry. For 1.1, the
    // distance to 1.0 is 0.1 and to 1.25 is 0.15, so "100%" is shown. On a tie the lower entry
    // stays, because the comparison is strict.
    m_canvas->setZoom(zoom);
    int nearest = 0;
    for (int i = 0; i < m_zoomList->count(); ++i)
        if (std::abs(m_zoomList->itemData(i).toDouble() - zoom)
            < std::abs(m_zoomList->itemData(nearest).toDouble() - zoom))
            nearest = i;
    // Without the blocker, the index change would call setZoom again with the entry's value and
    // replace 1.1 by 1.0.
    const QSignalBlocker block(m_zoomList);
    m_zoomList->setCurrentIndex(nearest);
}

void TemplateEditor::zoomStep(int steps)
{
    // The step counts from the box's index, not the exact zoom. From 1.1, shown as 100%, one step
    // in goes to 125%. At 400% (index 7) a further step stays at 7.
    const int index = std::clamp(m_zoomList->currentIndex() + steps, 0, m_zoomList->count() - 1);
    setZoom(m_zoomList->itemData(index).toDouble());
}

QByteArray TemplateEditor::chooseImageData()
{
    // The chooser starts in the template's folder, or in the dialog's default folder for a
    // template never saved.
    const QString folder = m_model.path().isEmpty() ? QString() : QFileInfo(m_model.path()).path();
    const QString path = m_prompts.chooseImage(this, folder);
    // An empty array means the user cancelled or the file could not be read. A read failure has
    // already been reported.
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // errno is read right after the failed open, before other calls can change it.
        m_prompts.message(this, QStringLiteral("No se pudo leer la imagen %1: %2").arg(path, readProblem(path, errno)));
        return {};
    }
    return file.readAll();
}

void TemplateEditor::insert(templates::ComponentKind kind)
{
    const templates::SlipTemplate &t = m_model.slipTemplate();
    int band = m_model.currentBand();
    // Without a current band, the detail band is used, else band 0; a template with no bands at
    // all is refused.
    if (band < 0)
        band = t.bandOf(templates::BandKind::Detail).value_or(t.bands.empty() ? -1 : 0);
    if (band < 0) {
        showRefusal(messages::slipHasNoBands());
        return;
    }
    // Where the sheet is in view, inside the band.
    const QRectF bandRect = m_model.bandRect(band);
    // The visible centre of the sheet, made relative to the band's top-left corner.
    const QPointF centre = m_canvas->visibleCentre() - bandRect.topLeft();
    // Leaves 30 of width and 5 of height before the band's right and bottom edges. std::max keeps
    // the upper bound from falling below 0 in a smaller band, which clamp requires. Band 190 by 20
    // with centre (100, 40): the point becomes (100, 15).
    const QPointF at(std::clamp(centre.x(), 0.0, std::max(0.0, bandRect.width() - 30)),
                     std::clamp(centre.y(), 0.0, std::max(0.0, bandRect.height() - 5)));
    insertAt(kind, band, at);
}

void TemplateEditor::insertAt(templates::ComponentKind kind, int band, QPointF at)
{
    QByteArray image;
    // An image asks for its file first. An empty result, from cancel or a read failure, adds
    // nothing.
    if (kind == templates::ComponentKind::Image) {
        image = chooseImageData();
        if (image.isEmpty())
            return;
    }
    const Status added = m_model.addComponent(kind, band, at, image);
    // An image that cannot be added also gets a message box, besides the status bar line from
    // showOutcome.
    if (!added && kind == templates::ComponentKind::Image)
        m_prompts.message(this, QStringLiteral("No se pudo agregar la imagen: ") + added.error() + u'.');
    showOutcome(added);
    // Focus goes back to the canvas so the keys act on the sheet again.
    m_canvas->setFocus();
}

bool TemplateEditor::save()
{
    // A template without a path goes through saveAs, so a first save always asks where to write.
    if (m_model.path().isEmpty())
        return saveAs();
    if (const Status saved = m_model.save(); !saved) {
        m_prompts.message(this, saved.error());
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Guardada en %1").arg(m_model.path()), 5000);
    updateTitle();
    // Listeners get the path that was written.
    emit saved(m_model.path());
    return true;
}

bool TemplateEditor::saveAs()
{
    QString path = m_prompts.chooseSavePath(this, m_model.path(), QString::fromUtf16(kFileFilter),
                                            QStringLiteral("QR2"));
    if (path.isEmpty())
        return false;
    // Only a name with no suffix gets one: "cuota" becomes "cuota.QR2", while "cuota.txt" is kept
    // as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".QR2");
    if (const Status saved = m_model.saveAs(path); !saved) {
        m_prompts.message(this, saved.error());
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Guardada en %1").arg(path), 5000);
    updateTitle();
    emit saved(path);
    return true;
}

void TemplateEditor::preview()
{
    if (!m_previewSource)
        return;
    // Wait cursor while the source fills the template; it is restored before any message is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<report::Document> document = m_previewSource(m_model.slipTemplate());
    QApplication::restoreOverrideCursor();
    if (!document) {
        m_prompts.message(this, document.error());
        return;
    }
    // Parented to the editor, so the preview goes when the editor does.
    auto *window = new SlipPreviewWindow(std::move(*document), this);
    window->setWindowTitle(QStringLiteral("Vista previa de la boleta"));
    window->showMaximized();
}

void TemplateEditor::closeEvent(QCloseEvent *event)
{
    // The question is asked only when there are unsaved changes; an unmodified window closes at
    // once.
    if (m_model.isModified()) {
        const QString name = m_model.path().isEmpty() ? QStringLiteral("sin nombre")
                                                      : QFileInfo(m_model.path()).fileName();
        switch (m_prompts.askUnsaved(
            this,
            QStringLiteral("La boleta %1 tiene cambios sin guardar. ¿Desea guardarlos antes de cerrar?")
                .arg(u'"' + name + u'"'))) {
        case TemplateEditorPrompts::Unsaved::Save:
            // save may open the save-as chooser. Cancelling there returns false and keeps the
            // window open.
            if (!save()) {
                event->ignore();
                return;
            }
            break;
        case TemplateEditorPrompts::Unsaved::Discard:
            break;
        case TemplateEditorPrompts::Unsaved::Cancel:
            event->ignore();
            return;
        }
    }
    // Accepting lets Qt close the window; openTemplateEditor also sets WA_DeleteOnClose, which
    // then deletes it.
    event->accept();
    emit closed();
}

bool TemplateEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the program's window closes the editor first, so that unsaved
    // changes are asked about; "Cancelar" keeps both open.
    if (event->type() == QEvent::Close && parentWidget() && watched == parentWidget()->window() && isVisible()
        && !close()) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

TemplateEditorPrompts &dialogTemplateEditorPrompts()
{
    // Made on the first call and then shared by every window that opens an editor.
    static DialogTemplateEditorPrompts prompts;
    return prompts;
}

TemplateEditor *openTemplateEditor(const QString &path, TemplateEditorPrompts &prompts, QWidget *parent,
                                   TemplateEditor::PreviewSource preview)
{
    auto *editor = new TemplateEditor(prompts, parent);
    // Qt::Window makes the editor a top-level window of its own even though it has a parent.
    editor->setWindowFlag(Qt::Window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // openFile has already shown why the file failed, so the editor is just deleted.
    if (!editor->openFile(path)) {
        delete editor;
        return nullptr;
    }
    // Set after loading, so updateActions enables preview only for a window that is kept.
    editor->setPreviewSource(std::move(preview));
    editor->show();
    return editor;
}

} // namespace irvalta::app
