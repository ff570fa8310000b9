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

const double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
const double kGrids[] = {0.5, 1.0, 2.0, 2.5, 5.0};

QString percent(double zoom)
{
    return QString::number(qRound(zoom * 100)) + u'%';
}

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

TemplateEditorPrompts::Unsaved DialogTemplateEditorPrompts::askUnsaved(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), question, QMessageBox::NoButton,
                    parent);
    QPushButton *save = box.addButton(QStringLiteral("Guardar"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("No guardar"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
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
    if (!start.isEmpty() && !QFileInfo(start).isDir())
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString DialogTemplateEditorPrompts::chooseImage(QWidget *parent, const QString &startFolder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Elegir imagen"), startFolder,
                                        QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.PNG *.JPG *.JPEG)"));
}

std::optional<QColor> DialogTemplateEditorPrompts::chooseColor(QWidget *parent, const QColor &initial)
{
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

    Canvas = new TemplateEditorCanvas(m_model);
    CanvasScroll = new QScrollArea;
    CanvasScroll->setObjectName(QStringLiteral("CanvasScroll"));
    CanvasScroll->setWidget(Canvas);
    CanvasScroll->setWidgetResizable(false);
    CanvasScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    CanvasScroll->setBackgroundRole(QPalette::Dark);

    Properties = new TemplatePropertyPanel(
        m_model, [this](const QColor &initial) { return m_prompts.chooseColor(this, initial); },
        [this] { return chooseImageData(); });
    Contract = new TemplateContractPanel(m_model);
    Panels = new QTabWidget;
    Panels->setObjectName(QStringLiteral("Panels"));
    Panels->addTab(Properties, QStringLiteral("Propiedades"));
    Panels->addTab(Contract, QStringLiteral("Nombres que llena el programa"));

    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(CanvasScroll);
    split->addWidget(Panels);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    // The panels keep their width; the page gets what is left.
    constexpr int kPanelsWidth = 420;
    split->setSizes({qMax(width() - kPanelsWidth, kPanelsWidth), kPanelsWidth});
    setCentralWidget(split);

    buildActions();
    buildMenus();
    buildToolBar();

    LabelPointer = new QLabel;
    LabelPointer->setObjectName(QStringLiteral("LabelPointer"));
    LabelPointer->setMinimumWidth(170);
    LabelWarnings = new QLabel;
    LabelWarnings->setObjectName(QStringLiteral("LabelWarnings"));
    statusBar()->addPermanentWidget(LabelWarnings);
    statusBar()->addPermanentWidget(LabelPointer);

    connect(&m_model, &templates::TemplateEditModel::templateChanged, this, &TemplateEditor::updateActions);
    connect(&m_model, &templates::TemplateEditModel::selectionChanged, this, &TemplateEditor::updateActions);
    connect(&m_model, &templates::TemplateEditModel::modifiedChanged, this, &TemplateEditor::updateTitle);
    connect(Canvas, &TemplateEditorCanvas::editRefused, this, &TemplateEditor::showRefusal);
    connect(Canvas, &TemplateEditorCanvas::insertRequested, this, &TemplateEditor::insertAt);
    connect(Canvas, &TemplateEditorCanvas::deleteRequested, ActionDelete, &QAction::trigger);
    connect(Canvas, &TemplateEditorCanvas::textEditRequested, this, [this] {
        Panels->setCurrentWidget(Properties);
        Properties->editText();
    });
    connect(Canvas, &TemplateEditorCanvas::zoomStepRequested, this, &TemplateEditor::zoomStep);
    connect(Canvas, &TemplateEditorCanvas::pointerMoved, this, [this](QPointF p) {
        LabelPointer->setText(QStringLiteral("x: %1 mm   y: %2 mm").arg(millimetres(p.x()), millimetres(p.y())));
    });
    connect(Contract, &TemplateContractPanel::warningCountChanged, this, [this](int count) {
        const QString text = count == 0 ? QString()
            : count == 1                ? QStringLiteral("1 aviso de nombres")
                                        : QStringLiteral("%1 avisos de nombres").arg(count);
        LabelWarnings->setText(text);
        Panels->setTabText(1,
                           count == 0 ? QStringLiteral("Nombres que llena el programa")
                                      : QStringLiteral("Nombres que llena el programa (%1)").arg(count));
    });
    // The panel counted before the connection was made.
    emit Contract->warningCountChanged(int(m_model.contractWarnings().size()));

    updateTitle();
    updateActions();
    Canvas->setFocus();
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
    delete takeCentralWidget();
}

void TemplateEditor::buildActions()
{
    const auto action = [this](const QString &name, const QString &text, const QKeySequence &key = {}) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    ActionSave = action(QStringLiteral("ActionSave"), QStringLiteral("&Guardar"), QKeySequence::Save);
    ActionSaveAs = action(QStringLiteral("ActionSaveAs"), QStringLiteral("Guardar &como…"), QKeySequence::SaveAs);
    ActionPreview = action(QStringLiteral("ActionPreview"), QStringLiteral("&Vista previa"), QKeySequence(Qt::Key_F5));
    ActionClose = action(QStringLiteral("ActionClose"), QStringLiteral("C&errar"), QKeySequence::Close);
    ActionUndo = action(QStringLiteral("ActionUndo"), QStringLiteral("&Deshacer"), QKeySequence::Undo);
    ActionRedo = action(QStringLiteral("ActionRedo"), QStringLiteral("&Rehacer"));
    // Ctrl+Y as on the office's machines, and the platform's own redo key.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(key)) // a key bound twice would be ambiguous and do nothing
            redoKeys.append(key);
    ActionRedo->setShortcuts(redoKeys);
    ActionDelete = action(QStringLiteral("ActionDelete"), QStringLiteral("&Eliminar"), QKeySequence::Delete);
    ActionInsertLabel = action(QStringLiteral("ActionInsertLabel"), QStringLiteral("&Etiqueta"));
    ActionInsertMemo = action(QStringLiteral("ActionInsertMemo"), QStringLiteral("&Memo"));
    ActionInsertField = action(QStringLiteral("ActionInsertField"), QStringLiteral("&Campo de datos"));
    ActionInsertRectangle = action(QStringLiteral("ActionInsertRectangle"), QStringLiteral("&Rectángulo"));
    ActionInsertLine = action(QStringLiteral("ActionInsertLine"), QStringLiteral("&Línea"));
    ActionInsertImage = action(QStringLiteral("ActionInsertImage"), QStringLiteral("&Imagen…"));
    ActionRemoveBand = action(QStringLiteral("ActionRemoveBand"), QStringLiteral("&Quitar la banda elegida"));
    ActionZoomIn = action(QStringLiteral("ActionZoomIn"), QStringLiteral("&Acercar"), QKeySequence::ZoomIn);
    ActionZoomOut = action(QStringLiteral("ActionZoomOut"), QStringLiteral("A&lejar"), QKeySequence::ZoomOut);
    ActionZoomReset = action(QStringLiteral("ActionZoomReset"), QStringLiteral("&Tamaño real"),
                             QKeySequence(Qt::CTRL | Qt::Key_0));

    // Supr deletes a component only from the sheet: in the property panel it
    // edits the field it is typed in.
    ActionDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    CanvasScroll->addAction(ActionDelete);

    connect(ActionSave, &QAction::triggered, this, &TemplateEditor::save);
    connect(ActionSaveAs, &QAction::triggered, this, &TemplateEditor::saveAs);
    connect(ActionPreview, &QAction::triggered, this, &TemplateEditor::preview);
    connect(ActionClose, &QAction::triggered, this, &QWidget::close);
    connect(ActionUndo, &QAction::triggered, &m_model, &templates::TemplateEditModel::undo);
    connect(ActionRedo, &QAction::triggered, &m_model, &templates::TemplateEditModel::redo);
    connect(ActionDelete, &QAction::triggered, this, [this] { showOutcome(m_model.removeSelected()); });
    connect(ActionInsertLabel, &QAction::triggered, this, [this] { insert(templates::ComponentKind::Label); });
    connect(ActionInsertMemo, &QAction::triggered, this, [this] { insert(templates::ComponentKind::Memo); });
    connect(ActionInsertField, &QAction::triggered, this, [this] { insert(templates::ComponentKind::DataField); });
    connect(ActionInsertRectangle, &QAction::triggered, this, [this] { insert(templates::ComponentKind::Rectangle); });
    connect(ActionInsertLine, &QAction::triggered, this, [this] { insert(templates::ComponentKind::Line); });
    connect(ActionInsertImage, &QAction::triggered, this, [this] { insert(templates::ComponentKind::Image); });
    connect(ActionRemoveBand, &QAction::triggered, this,
            [this] { showOutcome(m_model.removeBand(m_model.currentBand())); });
    connect(ActionZoomIn, &QAction::triggered, this, [this] { zoomStep(1); });
    connect(ActionZoomOut, &QAction::triggered, this, [this] { zoomStep(-1); });
    connect(ActionZoomReset, &QAction::triggered, this, [this] { setZoom(1.0); });
}

void TemplateEditor::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Archivo"));
    file->addAction(ActionSave);
    file->addAction(ActionSaveAs);
    file->addSeparator();
    file->addAction(ActionPreview);
    file->addSeparator();
    file->addAction(ActionClose);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edición"));
    edit->addAction(ActionUndo);
    edit->addAction(ActionRedo);
    edit->addSeparator();
    edit->addAction(ActionDelete);

    QMenu *insertMenu = menuBar()->addMenu(QStringLiteral("&Insertar"));
    for (QAction *a : {ActionInsertLabel, ActionInsertMemo, ActionInsertField, ActionInsertRectangle, ActionInsertLine,
                       ActionInsertImage})
        insertMenu->addAction(a);

    QMenu *bands = menuBar()->addMenu(QStringLiteral("&Bandas"));
    m_addBandMenu = bands->addMenu(QStringLiteral("&Agregar banda"));
    for (const templates::BandKind kind :
         {templates::BandKind::Title, templates::BandKind::ColumnHeader, templates::BandKind::Detail,
          templates::BandKind::Summary, templates::BandKind::PageFooter}) {
        QAction *a = m_addBandMenu->addAction(templates::bandKindTitle(kind));
        a->setData(int(kind));
        connect(a, &QAction::triggered, this, [this, kind] { showOutcome(m_model.addBand(kind, 20)); });
    }
    bands->addAction(ActionRemoveBand);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&Ver"));
    view->addAction(ActionZoomIn);
    view->addAction(ActionZoomOut);
    view->addAction(ActionZoomReset);
}

void TemplateEditor::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Herramientas"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(ActionSave);
    bar->addSeparator();
    bar->addAction(ActionUndo);
    bar->addAction(ActionRedo);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Agregar: ")));
    for (QAction *a : {ActionInsertLabel, ActionInsertMemo, ActionInsertField, ActionInsertRectangle, ActionInsertLine,
                       ActionInsertImage})
        bar->addAction(a);
    bar->addAction(ActionDelete);
    bar->addSeparator();

    ComboZoom = new QComboBox;
    ComboZoom->setObjectName(QStringLiteral("ComboZoom"));
    for (const double z : kZooms)
        ComboZoom->addItem(percent(z), z);
    ComboZoom->setCurrentIndex(2);
    bar->addWidget(new QLabel(QStringLiteral(" Zoom: ")));
    bar->addWidget(ComboZoom);
    connect(ComboZoom, &QComboBox::currentIndexChanged, this,
            [this](int index) { setZoom(ComboZoom->itemData(index).toDouble()); });

    CheckShowGrid = new QCheckBox(QStringLiteral("Cuadrícula"));
    CheckShowGrid->setObjectName(QStringLiteral("CheckShowGrid"));
    CheckShowGrid->setChecked(Canvas->gridVisible());
    CheckSnap = new QCheckBox(QStringLiteral("Ajustar a la cuadrícula"));
    CheckSnap->setObjectName(QStringLiteral("CheckSnap"));
    CheckSnap->setChecked(m_model.snapToGrid());
    ComboGrid = new QComboBox;
    ComboGrid->setObjectName(QStringLiteral("ComboGrid"));
    for (const double g : kGrids)
        ComboGrid->addItem(QLocale().toString(g) + QStringLiteral(" mm"), g);
    ComboGrid->setCurrentIndex(1);
    bar->addSeparator();
    bar->addWidget(CheckShowGrid);
    bar->addWidget(ComboGrid);
    bar->addWidget(CheckSnap);
    connect(CheckShowGrid, &QCheckBox::toggled, Canvas, &TemplateEditorCanvas::setGridVisible);
    connect(CheckSnap, &QCheckBox::toggled, &m_model, &templates::TemplateEditModel::setSnapToGrid);
    connect(ComboGrid, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model.setGridStep(ComboGrid->itemData(index).toDouble());
        Canvas->update();
    });

    bar->addSeparator();
    bar->addAction(ActionPreview);
}

bool TemplateEditor::openFile(const QString &path)
{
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
    const QString name = m_model.path().isEmpty() ? QStringLiteral("Sin nombre") : QFileInfo(m_model.path()).fileName();
    setWindowTitle(QStringLiteral("Editor de boletas - %1[*]").arg(name));
    setWindowModified(m_model.isModified());
}

void TemplateEditor::updateActions()
{
    // Toolbar buttons keep the short text; the menu tells what is undone.
    ActionUndo->setIconText(QStringLiteral("Deshacer"));
    ActionRedo->setIconText(QStringLiteral("Rehacer"));
    ActionUndo->setEnabled(m_model.canUndo());
    ActionUndo->setText(m_model.canUndo() ? QStringLiteral("&Deshacer: ") + m_model.undoText()
                                          : QStringLiteral("&Deshacer"));
    ActionRedo->setEnabled(m_model.canRedo());
    ActionRedo->setText(m_model.canRedo() ? QStringLiteral("&Rehacer: ") + m_model.redoText()
                                          : QStringLiteral("&Rehacer"));
    ActionDelete->setEnabled(m_model.selection().has_value());
    ActionRemoveBand->setEnabled(m_model.currentBand() >= 0 && !m_model.selection());
    for (QAction *a : m_addBandMenu->actions())
        a->setEnabled(!m_model.slipTemplate().bandOf(templates::BandKind(a->data().toInt())));
    ActionPreview->setEnabled(bool(m_previewSource));
    ActionPreview->setToolTip(m_previewSource
                                  ? QStringLiteral("La boleta llena para el primer propietario del consorcio")
                                  : QStringLiteral("La vista previa se abre con \"Editar Boleta\" de la "
                                                   "ventana principal, con un consorcio elegido"));
    setWindowModified(m_model.isModified());
}

void TemplateEditor::showRefusal(const QString &reason)
{
    if (reason.isEmpty())
        return;
    QString text = reason;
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
    Canvas->setZoom(zoom);
    int nearest = 0;
    for (int i = 0; i < ComboZoom->count(); ++i)
        if (std::abs(ComboZoom->itemData(i).toDouble() - zoom)
            < std::abs(ComboZoom->itemData(nearest).toDouble() - zoom))
            nearest = i;
    const QSignalBlocker block(ComboZoom);
    ComboZoom->setCurrentIndex(nearest);
}

void TemplateEditor::zoomStep(int steps)
{
    const int index = std::clamp(ComboZoom->currentIndex() + steps, 0, ComboZoom->count() - 1);
    setZoom(ComboZoom->itemData(index).toDouble());
}

QByteArray TemplateEditor::chooseImageData()
{
    const QString folder = m_model.path().isEmpty() ? QString() : QFileInfo(m_model.path()).path();
    const QString path = m_prompts.chooseImage(this, folder);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompts.message(this, QStringLiteral("No se pudo leer la imagen %1: %2").arg(path, readProblem(path, errno)));
        return {};
    }
    return file.readAll();
}

void TemplateEditor::insert(templates::ComponentKind kind)
{
    const templates::SlipTemplate &t = m_model.slipTemplate();
    int band = m_model.currentBand();
    if (band < 0)
        band = t.bandOf(templates::BandKind::Detail).value_or(t.bands.empty() ? -1 : 0);
    if (band < 0) {
        showRefusal(messages::slipHasNoBands());
        return;
    }
    // Where the sheet is in view, inside the band.
    const QRectF bandRect = m_model.bandRect(band);
    const QPointF centre = Canvas->visibleCentre() - bandRect.topLeft();
    const QPointF at(std::clamp(centre.x(), 0.0, std::max(0.0, bandRect.width() - 30)),
                     std::clamp(centre.y(), 0.0, std::max(0.0, bandRect.height() - 5)));
    insertAt(kind, band, at);
}

void TemplateEditor::insertAt(templates::ComponentKind kind, int band, QPointF at)
{
    QByteArray image;
    if (kind == templates::ComponentKind::Image) {
        image = chooseImageData();
        if (image.isEmpty())
            return;
    }
    const Status added = m_model.addComponent(kind, band, at, image);
    if (!added && kind == templates::ComponentKind::Image)
        m_prompts.message(this, QStringLiteral("No se pudo agregar la imagen: ") + added.error() + u'.');
    showOutcome(added);
    Canvas->setFocus();
}

bool TemplateEditor::save()
{
    if (m_model.path().isEmpty())
        return saveAs();
    if (const Status saved = m_model.save(); !saved) {
        m_prompts.message(this, saved.error());
        return false;
    }
    statusBar()->showMessage(QStringLiteral("Guardada en %1").arg(m_model.path()), 5000);
    updateTitle();
    emit saved(m_model.path());
    return true;
}

bool TemplateEditor::saveAs()
{
    QString path = m_prompts.chooseSavePath(this, m_model.path(), QString::fromUtf16(kFileFilter),
                                            QStringLiteral("QR2"));
    if (path.isEmpty())
        return false;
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<report::Document> document = m_previewSource(m_model.slipTemplate());
    QApplication::restoreOverrideCursor();
    if (!document) {
        m_prompts.message(this, document.error());
        return;
    }
    auto *window = new SlipPreviewWindow(std::move(*document), this);
    window->setWindowTitle(QStringLiteral("Vista previa de la boleta"));
    window->showMaximized();
}

void TemplateEditor::closeEvent(QCloseEvent *event)
{
    if (m_model.isModified()) {
        const QString name = m_model.path().isEmpty() ? QStringLiteral("sin nombre")
                                                      : QFileInfo(m_model.path()).fileName();
        switch (m_prompts.askUnsaved(
            this,
            QStringLiteral("La boleta %1 tiene cambios sin guardar. ¿Desea guardarlos antes de cerrar?")
                .arg(u'"' + name + u'"'))) {
        case TemplateEditorPrompts::Unsaved::Save:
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
    static DialogTemplateEditorPrompts prompts;
    return prompts;
}

TemplateEditor *openTemplateEditor(const QString &path, TemplateEditorPrompts &prompts, QWidget *parent,
                                   TemplateEditor::PreviewSource preview)
{
    auto *editor = new TemplateEditor(prompts, parent);
    editor->setWindowFlag(Qt::Window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (!editor->openFile(path)) {
        delete editor;
        return nullptr;
    }
    editor->setPreviewSource(std::move(preview));
    editor->show();
    return editor;
}

} // namespace irvalta::app
