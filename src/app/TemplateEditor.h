#pragma once

#include "report/Document.h"
#include "templates/TemplateEditModel.h"
#include "util/Result.h"

#include <QByteArray>
#include <QColor>
#include <QMainWindow>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class QTabWidget;

namespace irvalta::app {

class TemplateEditorCanvas;
class TemplatePropertyPanel;
class TemplateContractPanel;

// The questions and dialogs of the slip template editor, so that tests
// answer them without a modal loop.
class TemplateEditorPrompts {
public:
    enum class Unsaved { Save, Discard, Cancel };

    virtual ~TemplateEditorPrompts() = default;
    virtual void message(QWidget *parent, const QString &text) = 0;
    // "Guardar", "No guardar" or "Cancelar".
    virtual Unsaved askUnsaved(QWidget *parent, const QString &question) = 0;
    // The path to save to; empty when the user cancels.
    virtual QString chooseSavePath(QWidget *parent, const QString &start, const QString &filter,
                                   const QString &defaultSuffix) = 0;
    // A picture file to read; empty when the user cancels.
    virtual QString chooseImage(QWidget *parent, const QString &startFolder) = 0;
    virtual std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial) = 0;
};

// The real boxes and dialogs.
class DialogTemplateEditorPrompts : public TemplateEditorPrompts {
public:
    void message(QWidget *parent, const QString &text) override;
    Unsaved askUnsaved(QWidget *parent, const QString &question) override;
    QString chooseSavePath(QWidget *parent, const QString &start, const QString &filter,
                           const QString &defaultSuffix) override;
    QString chooseImage(QWidget *parent, const QString &startFolder) override;
    std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial) override;
};

// The slip template editor ("Editar Boleta"): the sheet, the properties of
// the chosen component, and the names the filling fills. The window edits a
// templates::TemplateEditModel and computes nothing itself.
class TemplateEditor : public QMainWindow {
    Q_OBJECT
public:
    // The template filled for the building's first owner, as the document
    // run would print it, or why it cannot be made.
    using PreviewSource = std::function<Result<report::Document>(const templates::SlipTemplate &)>;

    static constexpr char16_t kFileFilter[] = u"Archivos QR2 (*.QR2);;Todos los archivos (*.*)";

    explicit TemplateEditor(TemplateEditorPrompts &prompts, QWidget *parent = nullptr);
    ~TemplateEditor() override;

    // Loads the file; false, after telling the user why, when it is not a
    // template (the editor then keeps what it had).
    bool openFile(const QString &path);
    // "Vista previa" is enabled only with a source.
    void setPreviewSource(PreviewSource source);

    templates::TemplateEditModel &model() { return m_model; }

    // False when nothing was written (cancelled or refused, the user told).
    bool save();
    bool saveAs();
    void preview();
    // Adds a component of the kind to the chosen band (or the detail band)
    // where the sheet is in view; an image asks for its file.
    void insert(templates::ComponentKind kind);
    void insertAt(templates::ComponentKind kind, int band, QPointF at);
    void setZoom(double zoom);

signals:
    void saved(const QString &path);
    // The user closed the window (after any question about unsaved changes);
    // not sent when the window goes with its parent.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    // The window that opened the editor asks it first when it closes.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void updateTitle();
    void updateActions();
    void zoomStep(int steps);
    void showRefusal(const QString &reason);
    // The reason of an edit the model refused; nothing when it applied.
    void showOutcome(const Status &edit);
    QByteArray chooseImageData();

    TemplateEditorPrompts &m_prompts;
    templates::TemplateEditModel m_model;
    PreviewSource m_previewSource;
    QMenu *m_addBandMenu = nullptr;

    // The controls. Each keeps its earlier name as its object name: the
    // tests find it by that name.
    TemplateEditorCanvas *m_canvas = nullptr;
    QScrollArea *m_canvasScroll = nullptr;
    TemplatePropertyPanel *m_properties = nullptr;
    TemplateContractPanel *m_contract = nullptr;
    QTabWidget *m_panelTabs = nullptr;
    QComboBox *m_zoomList = nullptr;
    QComboBox *m_gridSizeList = nullptr;
    QCheckBox *m_showGridBox = nullptr;
    QCheckBox *m_snapBox = nullptr;
    QLabel *m_pointerPosition = nullptr;
    QLabel *m_warningCount = nullptr;

    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_previewAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_insertLabelAction = nullptr;
    QAction *m_insertMemoAction = nullptr;
    QAction *m_insertFieldAction = nullptr;
    QAction *m_insertRectangleAction = nullptr;
    QAction *m_insertLineAction = nullptr;
    QAction *m_insertImageAction = nullptr;
    QAction *m_removeBandAction = nullptr;
    QAction *m_zoomInAction = nullptr;
    QAction *m_zoomOutAction = nullptr;
    QAction *m_zoomResetAction = nullptr;
};

// The process's real dialogs, for windows that open the editor.
TemplateEditorPrompts &dialogTemplateEditorPrompts();

// Opens the template at `path` in an editor window of its own, which is
// deleted when it closes. Null, after telling the user why, when the file
// is not a template. Without `preview`, "Vista previa" stays disabled.
TemplateEditor *openTemplateEditor(const QString &path, TemplateEditorPrompts &prompts, QWidget *parent,
                                   TemplateEditor::PreviewSource preview = {});

} // namespace irvalta::app
