/*
 * Drives the template editor from the main window and from the slip setup dialog of a demo office.
 * The fake prompts record every message and question, and give canned answers. The tests cover the
 * messages for a missing or unreadable template and an edit, preview and save round trip. In that
 * round trip the first owner's PDF is made before and after, and the words' positions and fonts
 * are compared. Further tests cover closing the main window while the editor is open, creating a
 * building's template from a standard one, and resolving a relative template path against the
 * office folder.
 */
#include "TestEditorRun.h"
#include "DialogControls.h"
#include "EditorControls.h"
#include "MainControls.h"

#include "FakePrompts.h"
#include "MakeDb.h"
#include "OfficeWindow.h"
#include "PdfProbe.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/FormBoletasSetup.h"
#include "app/FormMain.h"
#include "app/SlipPreviewWindow.h"
#include "app/TemplateEditor.h"
#include "app/TemplateEditorCanvas.h"
#include "app/TemplateEditorPanels.h"
#include "data/DataModule.h"
#include "data/Table.h"
#include "templates/SlipTemplateFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace irvalta;
using app::TemplateEditor;
using app::TFormMain;

namespace {

// The demo office with `templatePath` assigned to building 12 ("Torre Santa
// Fe 3260", first owner 12001), a main window on it with step 2 open.
struct DemoOffice : OfficeWindow {
    // Each test checks the inherited error string is empty before using the window.
    explicit DemoOffice(const QString &templatePath)
        : OfficeWindow(demoOfficeText(templatePath), QStringLiteral("Torre Santa Fe 3260"))
    {}

    // Null when no editor is open; tests use that to tell whether one was opened or closed.
    TemplateEditor *editor() const { return window->findChild<TemplateEditor *>(); }

    // "Generar una prueba": the first owner's PDF, copied to `keep`.
    bool makeFirstPdf(const QString &keep)
    {
        controls::CBGenerarPrueba(*window)->setChecked(true);
        controls::BtnCrearInforme(*window)->click();
        // The search goes through subfolders as well. It returns false when the run wrote no file
        // for owner 12001.
        QDirIterator it(dir.filePath(QStringLiteral("out")), {QStringLiteral("*-12001.pdf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (!it.hasNext())
            return false;
        const QString pdf = it.next();
        // QFile::copy does not overwrite an existing file, so a previous copy at keep is removed
        // first.
        QFile::remove(keep);
        return QFile::copy(pdf, keep);
    }
};

// Keeps the words on page whose top-left corner lies in the half-open box [left, right) × [top,
// bottom), in millimetres. The original word order is kept, so two results can be compared index
// by index.
QList<PdfWord> wordsIn(const PdfText &text, int page, double left, double right, double top, double bottom)
{
    QList<PdfWord> out;
    for (const PdfWord &w : text.words)
        if (w.page == page && w.mm.left() >= left && w.mm.left() < right && w.mm.top() >= top && w.mm.top() < bottom)
            out.append(w);
    return out;
}

// The last occurrence: the slip ends the document.
std::optional<PdfWord> last(const PdfText &text, const QString &word)
{
    const QList<PdfWord> found = text.find(word);
    if (found.isEmpty())
        return std::nullopt;
    return found.last();
}

// Matched by suffix, so a name carrying any prefix, such as a subset tag, still counts.
bool hasFont(const QList<PdfFont> &fonts, const QString &name)
{
    for (const PdfFont &f : fonts)
        if (f.name.endsWith(name))
            return true;
    return false;
}

} // namespace

void TestEditorRun::initTestCase()
{
    // The generated documents and preview texts are formatted with the Spanish (Argentina) locale
    // for the whole test case.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestEditorRun::cleanupTestCase()
{
    // Restores the C locale so test classes run after this one do not inherit the Spanish formats.
    QLocale::setDefault(QLocale::c());
}

void TestEditorRun::editarBoletaMessages()
{
    const QString missing = QStringLiteral("/no/such/folder/Boleta.QR2");
    DemoOffice office(missing);
    QVERIFY2(office.error.isEmpty(), qPrintable(office.error));
    controls::Button2(*office.window)->click();
    // The main window's prompts report the missing file; no editor opens, and the button stays
    // usable.
    QCOMPARE(office.prompts.messages, QStringList{QStringLiteral("No se encuentró el archivo ") + missing});
    QVERIFY(!office.editor());
    QVERIFY(controls::Button2(*office.window)->isEnabled());

    // A file that is not a template: the loader's message, naming the file.
    QTemporaryDir files;
    const QString notATemplate = files.filePath(QStringLiteral("Notas.QR2"));
    {
        QFile file(notATemplate);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Esto no es una boleta.\r\n");
    }
    DemoOffice other(notATemplate);
    QVERIFY2(other.error.isEmpty(), qPrintable(other.error));
    controls::Button2(*other.window)->click();
    // This time the message comes through the editor's prompts, exactly once, and begins with the
    // file's path.
    QCOMPARE(other.editorPrompts.messages.size(), 1);
    QVERIFY(other.editorPrompts.messages.first().startsWith(QStringLiteral("El archivo ") + notATemplate));
    QVERIFY(!other.editor());
    QVERIFY(controls::Button2(*other.window)->isEnabled());
}

void TestEditorRun::editedTemplateChangesTheOwnersPdf()
{
    // The office's template is a copy of the demo slip; the first owner's PDF
    // is made, the template is changed in "Editar Boleta" and saved, and the
    // owner's next PDF is made by the same run.
    QTemporaryDir files;
    const QString templatePath = files.filePath(QStringLiteral("Boleta.QR2"));
    QVERIFY(QFile::copy(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"), templatePath));
    // Owner read and write access so that the editor's save can write the copy whatever
    // permissions it was given.
    QFile::setPermissions(templatePath, QFile::ReadOwner | QFile::WriteOwner);
    DemoOffice office(templatePath);
    QVERIFY2(office.error.isEmpty(), qPrintable(office.error));
    const QString beforePdf = files.filePath(QStringLiteral("before.pdf"));
    const QString afterPdf = files.filePath(QStringLiteral("after.pdf"));
    QVERIFY(office.makeFirstPdf(beforePdf));

    controls::Button2(*office.window)->click();
    TemplateEditor *editor = office.editor();
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    // The button stays disabled while the editor is open; it is enabled again once the editor has
    // been deleted.
    QVERIFY(!controls::Button2(*office.window)->isEnabled());
    QCOMPARE(editor->model().path(), templatePath);
    // Preview is enabled when the editor is opened from the main window; from the setup dialog it
    // is not.
    QVERIFY(controls::ActionPreview(*editor)->isEnabled());
    app::TemplatePropertyPanel &panel = *controls::Properties(*editor);

    // Move the summary memo 2 mm left, one grid step per key.
    QVERIFY(editor->model().selectName(u"MemoDetalleRV"));
    controls::Canvas(*editor)->setFocus();
    // Two Ctrl+Left presses move the memo two 1 mm steps, from 129 to 127 mm, the positions used
    // in the PDF checks below.
    QTest::keyClick(controls::Canvas(*editor), Qt::Key_Left, Qt::ControlModifier);
    QTest::keyClick(controls::Canvas(*editor), Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(editor->model().selectedComponent()->box.left, 127.0);
    // The unit label in 14 points, italic.
    QVERIFY(editor->model().selectName(u"LabelUF"));
    controls::SpinFontSize(panel)->setValue(14);
    QTest::mouseClick(controls::CheckItalic(panel), Qt::LeftButton);
    // A new label beside "ESTADO DE CUENTA".
    const int title = *editor->model().slipTemplate().bandOf(templates::BandKind::Title);
    // The new label goes in the title band at 105 mm across and 42 mm down. In the PDF it is
    // expected at 10 + 105 mm from the left edge.
    editor->insertAt(templates::ComponentKind::Label, title, {105, 42});
    controls::EditText(panel)->setFocus();
    // Selecting everything first makes the typed words replace the new label's default text
    // instead of being appended to it.
    controls::EditText(panel)->selectAll();
    QTest::keyClicks(controls::EditText(panel), QStringLiteral("Conserve este comprobante"));
    controls::SpinWidth(panel)->setValue(80);
    controls::SpinHeight(panel)->setValue(4);

    // "Vista previa" fills the edited template, unsaved, for the first owner.
    controls::ActionPreview(*editor)->trigger();
    // The preview renders the unsaved model, and the model stays modified.
    QCOMPARE(editor->model().isModified(), true);
    auto *preview = editor->findChild<app::SlipPreviewWindow *>();
    QVERIFY(preview);
    QStringList texts;
    for (const report::Page &page : preview->document().pages)
        texts += page.texts();
    QVERIFY2(texts.contains(QStringLiteral("Conserve este comprobante")), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("U.F.1")));
    QVERIFY(texts.contains(QStringLiteral("Nº 0012-00005401")));
    // Filling the preview leaves the Liquidacion table with no filter, so the later run sees all
    // its rows.
    QVERIFY(office.dm->Liquidacion.filter().isEmpty());
    // A picture for the documentation (IRVALTA_SCREENSHOT_DIR, else the build folder).
    QString folder = qEnvironmentVariable("IRVALTA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(IRVALTA_BINARY_DIR "/screenshots");
    QVERIFY(QDir().mkpath(folder));
    preview->showNormal();
    preview->resize(900, 1000);
    // Pending resize and layout events are handled before fitWidth, and again before the grab, so
    // the picture shows the fitted page.
    QCoreApplication::processEvents();
    preview->fitWidth();
    QCoreApplication::processEvents();
    QVERIFY(preview->grab().save(folder + QStringLiteral("/editor-preview.png")));
    preview->close();

    // The editor must be the active window for the Save key sequence to reach it.
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QTest::keySequence(editor, QKeySequence::Save);
    QVERIFY(!editor->model().isModified());
    QVERIFY(editor->close());
    // The closed editor is still found by findChild until the posted deferred deletions are
    // handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!office.editor());
    QVERIFY(controls::Button2(*office.window)->isEnabled());
    // No questions and no messages means the save went through and closing asked nothing.
    QVERIFY(office.editorPrompts.questions.isEmpty());
    QVERIFY(office.editorPrompts.messages.isEmpty());

    QVERIFY(office.makeFirstPdf(afterPdf));
    const PdfText before = readPdfText(beforePdf);
    const PdfText after = readPdfText(afterPdf);
    QVERIFY(before.pages > 0);
    // The edits must not change the page count, or the page-by-page comparisons below would not
    // line up.
    QCOMPARE(after.pages, before.pages);

    // The summary memo's lines: below "RESUMEN" and above the totals (on
    // the next page when the summary band moved there), 2 mm further left,
    // nothing else changed.
    const std::optional<PdfWord> resumenBefore = last(before, QStringLiteral("RESUMEN"));
    const std::optional<PdfWord> resumenAfter = last(after, QStringLiteral("RESUMEN"));
    const std::optional<PdfWord> totalsBefore = last(before, QStringLiteral("favor"));
    const std::optional<PdfWord> totalsAfter = last(after, QStringLiteral("favor"));
    QVERIFY(resumenBefore && resumenAfter && totalsBefore && totalsAfter);
    QCOMPARE(resumenAfter->page, resumenBefore->page);
    QCOMPARE(resumenAfter->mm.topLeft(), resumenBefore->mm.topLeft());
    QCOMPARE(totalsAfter->page, totalsBefore->page);
    QCOMPARE(totalsAfter->mm.top(), totalsBefore->mm.top());
    // When the totals share RESUMEN's page, the memo search stops 1 mm above them; otherwise it
    // runs to 297 mm, the bottom of an A4 page.
    const double bottom = totalsBefore->page == resumenBefore->page ? totalsBefore->mm.top() - 1 : 297;
    // Half a millimetre of slack for the glyphs' side bearings.
    const QList<PdfWord> memoBefore = wordsIn(before, resumenBefore->page, 10 + 129 - 0.5, 10 + 169 - 0.5,
                                              resumenBefore->mm.top() + 3, bottom);
    const QList<PdfWord> memoAfter = wordsIn(after, resumenAfter->page, 10 + 127 - 0.5, 10 + 167 - 0.5,
                                             resumenAfter->mm.top() + 3, bottom);
    QVERIFY(!memoBefore.isEmpty());
    QCOMPARE(memoAfter.size(), memoBefore.size());
    // Every memo word keeps its text and top and moves left by 2 mm, within 0.05 mm.
    for (int i = 0; i < memoBefore.size(); ++i) {
        QCOMPARE(memoAfter[i].text, memoBefore[i].text);
        QVERIFY2(std::abs(memoAfter[i].mm.left() - (memoBefore[i].mm.left() - 2)) < 0.05,
                 qPrintable(memoAfter[i].text));
        QVERIFY(std::abs(memoAfter[i].mm.top() - memoBefore[i].mm.top()) < 0.05);
    }

    // The unit label: one of the three "U.F.1" is now larger; being bold, its
    // italic brings the bold italic face into the document.
    const QList<PdfWord> unitsBefore = before.find(QStringLiteral("U.F.1"));
    const QList<PdfWord> unitsAfter = after.find(QStringLiteral("U.F.1"));
    QCOMPARE(unitsBefore.size(), 3);
    QCOMPARE(unitsAfter.size(), 3);
    double tallestBefore = 0, tallestAfter = 0;
    for (const PdfWord &w : unitsBefore)
        tallestBefore = std::max(tallestBefore, w.mm.height());
    for (const PdfWord &w : unitsAfter)
        tallestAfter = std::max(tallestAfter, w.mm.height());
    // Only one of the three labels changed size, so the tallest of the three is compared. The
    // 14-point label must be more than 1.3 times as tall as before.
    QVERIFY2(tallestAfter > tallestBefore * 1.3,
             qPrintable(QStringLiteral("%1 %2").arg(tallestBefore).arg(tallestAfter)));
    QVERIFY(!hasFont(readPdfFonts(beforePdf), QStringLiteral("-BoldItalic")));
    QVERIFY(hasFont(readPdfFonts(afterPdf), QStringLiteral("-BoldItalic")));

    // The new label, at its place beside "ESTADO DE CUENTA".
    QVERIFY(before.find(QStringLiteral("Conserve")).isEmpty());
    const std::optional<PdfWord> added = last(after, QStringLiteral("Conserve"));
    const std::optional<PdfWord> estado = last(after, QStringLiteral("ESTADO"));
    QVERIFY(added && estado);
    QCOMPARE(added->page, estado->page);
    // The new label's left edge is within 0.5 mm of 115 mm, and its top within 1 mm of the top of
    // "ESTADO".
    QVERIFY2(std::abs(added->mm.left() - (10 + 105)) < 0.5, qPrintable(QString::number(added->mm.left())));
    QVERIFY(std::abs(added->mm.top() - estado->mm.top()) < 1.0);
    // The page's words joined by spaces hold the phrase exactly once, so the label was added a
    // single time.
    QCOMPARE(after.texts(added->page).join(u' ').count(QStringLiteral("Conserve este comprobante")), 1);
}

void TestEditorRun::mainWindowGoesWithTheEditorOpen()
{
    QTemporaryDir files;
    const QString templatePath = files.filePath(QStringLiteral("Boleta.QR2"));
    QVERIFY(QFile::copy(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"), templatePath));
    QFile::setPermissions(templatePath, QFile::ReadOwner | QFile::WriteOwner);
    // The demo template as loaded now is compared at the end with the file as the scope left it.
    const auto demo = templates::loadTemplate(templatePath);
    QVERIFY2(demo, qPrintable(demo.error()));
    {
        DemoOffice office(templatePath);
        QVERIFY2(office.error.isEmpty(), qPrintable(office.error));
        controls::Button2(*office.window)->click();
        QVERIFY(office.editor());
        // Pressed again while it is open: the same window.
        controls::Button2(*office.window)->setEnabled(true);
        controls::Button2(*office.window)->click();
        QCOMPARE(office.window->findChildren<TemplateEditor *>().size(), 1);
        QVERIFY(office.editor()->model().selectName(u"LabelUF"));
        // The nudge marks the model modified, so closing the main window has to ask about unsaved
        // changes.
        QCOMPARE(office.editor()->model().nudgeSelected(1, 0).error(), QString());

        // Closing the main window asks about the editor's changes first;
        // "Cancelar" keeps both open.
        QVERIFY(!office.window->close());
        QCOMPARE(office.editorPrompts.questions.size(), 1);
        QVERIFY(office.window->isVisible());
        QVERIFY(office.editor() && office.editor()->isVisible());
        // "No guardar" closes both.
        office.editorPrompts.unsaved = app::TemplateEditorPrompts::Unsaved::Discard;
        QVERIFY(office.window->close());
        QCOMPARE(office.editorPrompts.questions.size(), 2);

        // Opened again and left open, the editor goes with the window.
        office.window->show();
        controls::Button2(*office.window)->click();
        QVERIFY(office.editor());
        QVERIFY(office.editor()->model().selectName(u"LabelUF"));
        QCOMPARE(office.editor()->model().nudgeSelected(1, 0).error(), QString());
    }
    // The file still equals the demo. The discarded nudge was not saved, and neither was the one
    // still pending when the office was destroyed.
    const auto after = templates::loadTemplate(templatePath);
    QVERIFY2(after, qPrintable(after.error()));
    QVERIFY(*after == *demo);
}

void TestEditorRun::slipTemplateDialogOpensTheChosenRow()
{
    QTemporaryDir files;
    const QString templatePath = files.filePath(QStringLiteral("Boleta.QR2"));
    QVERIFY(QFile::copy(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"), templatePath));
    DemoOffice office(templatePath);
    QVERIFY2(office.error.isEmpty(), qPrintable(office.error));
    app::TFormBoletasSetup dialog(office.prompts);
    dialog.setDataModule(office.dm.get());
    dialog.setTemplateEditorPrompts(&office.editorPrompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The grid row is found by building code, so the test does not depend on the order of the
    // rows.
    const int row = int(dialog.rowCodes().indexOf(12));
    QVERIFY(row >= 0);
    controls::DBGrid1(dialog)->selectRow(row);
    QCOMPARE(controls::DBEditBoleta(dialog)->text(), templatePath);

    controls::BtnEditarBoleta(dialog)->click();
    auto *editor = dialog.findChild<TemplateEditor *>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->model().path(), templatePath);
    // Opened from the dialog, the editor has no preview.
    QVERIFY(!controls::ActionPreview(*editor)->isEnabled());
    // Pressed again: the same window, not a second one.
    controls::BtnEditarBoleta(dialog)->click();
    QCOMPARE(dialog.findChildren<TemplateEditor *>().size(), 1);
    editor->close();

    // A row without a template.
    controls::DBEditBoleta(dialog)->clear();
    controls::BtnEditarBoleta(dialog)->click();
    QCOMPARE(office.prompts.messages.last(), QStringLiteral("Falta definir el modelo de recibo a utilizar."));
    dialog.reject();
}

// "Nueva boleta...": a building without a template gets a copy of a
// standard one in the office's folder Boletas, assigned relative to the
// office, and the editor opens on the copy. An existing copy is replaced
// only when the user says so.
void TestEditorRun::newTemplateFromAStandardOne()
{
    QTemporaryDir standard;
    const QString standardPath = standard.filePath(QStringLiteral("Boleta.QR2"));
    QVERIFY(QFile::copy(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"), standardPath));
    // An empty template path leaves building 12 without a template.
    DemoOffice office{QString()};
    QVERIFY2(office.error.isEmpty(), qPrintable(office.error));
    const QString officeFolder = office.dir.filePath(QStringLiteral("oficina"));
    app::TFormBoletasSetup dialog(office.prompts);
    dialog.setDataModule(office.dm.get());
    dialog.setTemplateEditorPrompts(&office.editorPrompts);
    dialog.setTemplateFolders(officeFolder, standard.path());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    controls::DBGrid1(dialog)->selectRow(int(dialog.rowCodes().indexOf(12)));
    QCOMPARE(controls::DBEditBoleta(dialog)->text(), QString());

    // The fake file dialog answers with the standard template. Its first recorded argument shows
    // that the dialog started in the standard folder.
    office.prompts.chosenFile = standardPath;
    controls::BtnNuevaBoleta(dialog)->click();
    QCOMPARE(office.prompts.fileDialogs.last().first(), standard.path());
    const QString copy = officeFolder + QStringLiteral("/Boletas/Boleta 12.QR2");
    // The stored path, "Boletas/Boleta 12.QR2", is relative to the office folder. The copy itself
    // lies under the office folder's Boletas.
    QCOMPARE(controls::DBEditBoleta(dialog)->text(), QStringLiteral("Boletas/Boleta 12.QR2"));
    // The IrvaMailer cursor is moved to building 12 so its BOLETA field can be read.
    QVERIFY(office.dm->IrvaMailer.findKey({12}));
    QCOMPARE(office.dm->IrvaMailer.asText(QStringLiteral("BOLETA")), QStringLiteral("Boletas/Boleta 12.QR2"));
    const auto copied = templates::loadTemplate(copy);
    const auto original = templates::loadTemplate(standardPath);
    // The failure text is taken from whichever load failed.
    QVERIFY2(copied && original, qPrintable(copied ? original.error() : copied.error()));
    QVERIFY(*copied == *original);
    auto *editor = dialog.findChild<TemplateEditor *>();
    QVERIFY(editor);
    QCOMPARE(editor->model().path(), copy);
    editor->close();
    // Deleting the closed editor makes the later check for no editor look only at windows opened
    // afterwards.
    delete editor;

    // The office's copy, changed since, is kept unless the user agrees.
    QVERIFY(writeFile(copy, "cambiada"));
    office.prompts.answer = false;
    controls::BtnNuevaBoleta(dialog)->click();
    QCOMPARE(office.prompts.questions.size(), 1);
    // The question names the copy by its native path. With a "no" answer the file is kept and no
    // editor opens.
    QVERIFY(office.prompts.questions.last().contains(QDir::toNativeSeparators(copy)));
    QCOMPARE(readAll(copy), QByteArray("cambiada"));
    QVERIFY(!dialog.findChild<TemplateEditor *>());
    office.prompts.answer = true;
    controls::BtnNuevaBoleta(dialog)->click();
    // With a "yes" answer the copy is replaced by the standard template and loads again, with no
    // message shown.
    QVERIFY(templates::loadTemplate(copy));
    QVERIFY(office.prompts.messages.isEmpty());
    dialog.reject();
}

// A relative path of IrvaMailer.db is the office folder's, not the current
// folder's: "Editar Boleta" opens the office's file from anywhere.
void TestEditorRun::relativeTemplateIsTheOffices()
{
    // The template is assigned by a path relative to the office folder.
    DemoOffice office(QStringLiteral("Boletas/Torre.QR2"));
    QVERIFY2(office.error.isEmpty(), qPrintable(office.error));
    QVERIFY(QDir(office.dir.path()).mkpath(QStringLiteral("Boletas")));
    const QString inOffice = office.dir.filePath(QStringLiteral("Boletas/Torre.QR2"));
    QVERIFY(QFile::copy(QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2"), inOffice));
    office.window->shownSettlement().officeFolder = office.dir.path();
    QTemporaryDir elsewhere;
    const QString previous = QDir::currentPath();
    // The current folder is moved to an unrelated empty folder, where the relative path names no
    // file.
    QVERIFY(QDir::setCurrent(elsewhere.path()));

    controls::Button2(*office.window)->click();
    // The current folder is restored before any further check, so a failed check does not leave
    // the process in a folder that is removed when elsewhere goes out of scope.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(office.prompts.messages, QStringList());
    QVERIFY(office.editor());
    QCOMPARE(office.editor()->model().path(), inOffice);
    office.editor()->close();
}

IRVALTA_TEST(TestEditorRun)
