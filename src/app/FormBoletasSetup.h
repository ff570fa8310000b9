#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace irvalta::data {
class TDM1;
}

namespace irvalta::app {

class Prompts;
class TemplateEditorPrompts;

// Assigns a slip template file to each building: the rows of IrvaMailer.db,
// edited through the table's edit, insert, post and cancel.
//
// A path typed into the field is saved with "Guardar"; one still pending when
// the dialog closes or another row is chosen is saved then, as the table
// itself would save it before moving. A path longer than the field's 100
// characters is never stored cut: the user is told and the row stays as it
// was.
class TFormBoletasSetup : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxPathLength = 100;

    explicit TFormBoletasSetup(Prompts &prompts, QWidget *parent = nullptr);
    ~TFormBoletasSetup() override;

    // The data module is created after the dialog.
    void setDataModule(data::TDM1 *dm);

    // Handlers, named for what they do; each comment names its control.
    // "..." (SpeedButton1): chooses the current row's template file.
    void chooseTemplateFile();
    // "Guardar" (BtnGuardar): posts the current row.
    void saveRow();
    // "Cerrar" of the top strip (Label3).
    void closeDialog();
    // "Editar boleta" (BtnEditarBoleta): the current row's template in the
    // template editor.
    void editTemplate();
    // "Nueva boleta..." (BtnNuevaBoleta): a copy of a standard template (or of any template
    // the user chooses) becomes the current row's template, in the office's
    // folder Boletas, and opens in the template editor.
    void newTemplate();
    // Where relative template paths are taken from, and the standard
    // templates' folder (data/OfficeFolder.h). Unset: the current folder and
    // no standard templates.
    void setTemplateFolders(const QString &officeFolder, const QString &standardFolder);
    // The editor's questions and dialogs (the real ones unless set: tests).
    void setTemplateEditorPrompts(TemplateEditorPrompts *prompts) { m_editorPrompts = prompts; }
    // The table IrvaMailer's state changed: enables "Guardar" exactly while
    // the current row is being edited or inserted (only while the database is
    // open and the dialog is showing).
    void followTableState();

    // The building code of each grid row, in the grid's order.
    const QList<int> &rowCodes() const { return m_codes; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The dialog's showing: lists every building with its template.
    void showBuildingTemplates();
    void completeTable();
    void refreshGrid();
    void showCurrentRow();
    void rowChosen(int row);
    void fieldEdited();
    void deleteCurrentRow();
    bool editing() const;
    // Saves the typed path; false when it was not saved (too long, or the
    // table refused it), the user having been told.
    bool saveTypedPath();
    QString tooLongMessage(const QString &path) const;
    template <typename Work>
    bool guarded(Work &&work);
    // Sets the current row's template path and saves the row.
    void assignPath(const QString &path);
    // The file of `path` as the document run finds it (data::slipTemplateFile).
    QString templateFile(const QString &path) const;

    Prompts &m_prompts;
    data::TDM1 *m_dm = nullptr;
    QList<int> m_codes;
    bool m_refreshing = false;
    TemplateEditorPrompts *m_editorPrompts = nullptr;
    QString m_officeFolder;
    QString m_standardFolder;

    // The controls. Each keeps the name the office's program gives it as its
    // object name: the tests find it by that name.
    QTableWidget *m_buildingList = nullptr; // the buildings, one a row
    QLineEdit *m_templateField = nullptr;
    QToolButton *m_chooseFileButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_editTemplateButton = nullptr;
    QPushButton *m_newTemplateButton = nullptr;
    QLabel *m_closeLabel = nullptr;
};

} // namespace irvalta::app
