/*
 * Tests the template editor window through simulated mouse clicks, key presses and panel edits,
 * then checks both the widgets and the editor's model after each step. Each test copies the demo
 * template into a temporary folder and opens it in a TemplateEditor wired to FakeEditorPrompts. It
 * shows the window so focus and keyboard handling work as in real use. The fake prompts supply
 * dialog answers (colour, image path, save path, unsaved-changes choice) and record the questions
 * and messages the editor raised. Helpers find a component's on-screen centre, read the contract
 * panel's warnings and name states, and lay a template out as a report so that saved edits can be
 * checked in printed output.
 */
#include "TestEditorWindow.h"

#include "EditorControls.h"
#include "FakePrompts.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/TemplateEditor.h"
#include "app/TemplateEditorCanvas.h"
#include "app/TemplateEditorPanels.h"
#include "report/CompositeReport.h"
#include "slip/SlipSection.h"
#include "templates/SlipTemplateFile.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace irvalta;
using namespace irvalta::app;
using templates::ComponentRef;
using Unsaved = TemplateEditorPrompts::Unsaved;

// Registers the enum with the meta-type system; QTest::addColumn<Unsaved> and QFETCH in
// closingAsksAboutUnsavedChanges need this to store it in a data row.
Q_DECLARE_METATYPE(TemplateEditorPrompts::Unsaved)

namespace {

// Built at compile time by string-literal concatenation with the source-folder macro; tests only
// read this file and work on copies from demoCopy.
const QString kDemo = QStringLiteral(IRVALTA_SOURCE_DIR "/demo/Boleta.QR2");

// The demo template copied where the test may write it.
QString demoCopy(const QTemporaryDir &dir, const QString &name = QStringLiteral("Boleta.QR2"))
{
    // Any earlier file at the target is removed first, because QFILE::copy refuses to overwrite an
    // existing file.
    const QString path = dir.filePath(name);
    QFile::remove(path);
    // A failed copy only logs a warning; the caller's QVERIFY on openFile is what then fails the
    // test.
    if (!QFile::copy(kDemo, path))
        qWarning("cannot copy the demo template");
    // The copy is made owner-readable and writable, so saving over it works whatever permissions
    // the copy got.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Returns the widget point at the centre of the named component, for sending mouse events to the
// canvas; an unknown name gives a null QPoint (0, 0).
QPoint pointOf(TemplateEditor &editor, QStringView name)
{
    const std::optional<ComponentRef> ref = editor.model().slipTemplate().locate(name);
    if (!ref)
        return {};
    // Scrolls the canvas's scroll area so the centre, with a 100 px margin, is in view, then
    // recomputes the point after the scroll.
    controls::CanvasScroll(editor)->ensureVisible(
        int(controls::Canvas(editor)->toWidget(editor.model().componentRect(*ref).center()).x()),
        int(controls::Canvas(editor)->toWidget(editor.model().componentRect(*ref).center()).y()), 100, 100);
    return controls::Canvas(editor)->toWidget(editor.model().componentRect(*ref).center()).toPoint();
}

// Precondition: the name exists, because find's result is dereferenced unchecked; callers call
// this again after each edit to read the current box and content.
const templates::Component &component(TemplateEditor &editor, QStringView name)
{
    return *editor.model().slipTemplate().find(name);
}

// Collects the contract panel's warning texts in row order, so indexOf on the result gives the
// list row to click.
QStringList warningTexts(TemplateEditor &editor)
{
    QStringList texts;
    for (int i = 0; i < controls::Warnings(*controls::Contract(editor))->count(); ++i)
        texts.append(controls::Warnings(*controls::Contract(editor))->item(i)->text());
    return texts;
}

// The names list's column and tip for a contract name.
QString namesState(TemplateEditor &editor, const QString &name)
{
    // Searches the whole tree, children included, for an exact match; only the first match is
    // reported.
    const QList<QTreeWidgetItem *> items = controls::Names(*controls::Contract(editor))
                                               ->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    // Gives column 2's text and tooltip joined by " | ", the form of the state column in the
    // misspelt-names data; "(absent)" keeps a missing name readable in a failed QCOMPARE.
    return items.isEmpty() ? QStringLiteral("(absent)")
                           : items.first()->text(2) + QStringLiteral(" | ") + items.first()->toolTip(2);
}

// Shows and activates the editor so keyboard focus and key events reach the canvas and panels;
// callers QVERIFY the result because an unexposed window makes the input simulation meaningless.
bool show(TemplateEditor &editor)
{
    editor.show();
    editor.activateWindow();
    return QTest::qWaitForWindowExposed(&editor);
}

// Encodes a solid-colour image of the given pixel size as PNG bytes in memory; insertsComponents
// writes a 60 × 20 one to disk as a picture to insert.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x80, 0x80));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The first text run of a page set whose text is `text`.
std::optional<report::TextRun> textRun(const report::Document &document, const QString &text)
{
    // Walks pages and their items in order and returns the first TextRun whose text matches
    // exactly; other primitives are skipped.
    for (const report::Page &page : document.pages)
        for (const report::PageItem &item : page.items)
            if (const auto *run = std::get_if<report::TextRun>(&item.primitive); run && run->text == text)
                return *run;
    return std::nullopt;
}

// The template laid out as the last section of an owner's document (A4, 10
// mm margins), with the memo and label filled as the filling fills them.
report::Document layoutSlip(const templates::SlipTemplate &t)
{
    // The section is only referenced by pointer in the composite, so it must outlive layout(),
    // which is satisfied because both are locals and layout runs before return.
    slip::SlipSection section(t);
    // The hook fills the two components by name each time it runs; the null checks let a template
    // without them lay out unchanged.
    section.setBandHook([](slip::SlipSection &s, report::Band &, report::BandPrint &) {
        if (report::Element *memo = s.component(u"MemoDetalleRV"))
            memo->lines = {QStringLiteral("Deuda"), QStringLiteral("Intereses")};
        if (report::Element *uf = s.component(u"LabelUF"))
            uf->text = QStringLiteral("U.F.7");
    });
    report::CompositeReport composite;
    composite.addSection(&section);
    return composite.layout();
}

} // namespace

// Qt Test calls init before every test function, so each test starts under the same default locale
// whatever the machine's.
void TestEditorWindow::init()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
}

void TestEditorWindow::clickSelectsArrowsMoveUndoRestores()
{
    QTemporaryDir dir;
    FakeEditorPrompts prompts;
    TemplateEditor editor(prompts);
    QVERIFY(editor.openFile(demoCopy(dir)));
    QVERIFY(show(editor));
    // The "[*]" is Qt's placeholder where the modified marker appears once isWindowModified is
    // true.
    QCOMPARE(editor.windowTitle(), QStringLiteral("Editor de boletas - Boleta.QR2[*]"));

    // The start box is copied by value so later comparisons see the original position.
    const templates::Box start = component(editor, u"LabelUF").box;
    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {}, pointOf(editor, u"LabelUF"));
    QVERIFY(editor.model().selectedComponent());
    QCOMPARE(editor.model().selectedComponent()->name, QStringLiteral("LabelUF"));
    QCOMPARE(controls::EditName(*controls::Properties(editor))->text(), QStringLiteral("LabelUF"));
    QVERIFY(controls::Canvas(editor)->hasFocus());
    QVERIFY(controls::ActionDelete(editor)->isEnabled());
    QVERIFY(!controls::ActionUndo(editor)->isEnabled());

    // Each plain arrow moves 0.1 mm: three Right and one Down give left + 0.3 and top + 0.1.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(controls::Canvas(editor), Qt::Key_Right);
    QTest::keyClick(controls::Canvas(editor), Qt::Key_Down);
    QCOMPARE(component(editor, u"LabelUF").box.left, start.left + 0.3);
    QCOMPARE(component(editor, u"LabelUF").box.top, start.top + 0.1);
    QCOMPARE(controls::SpinLeft(*controls::Properties(editor))->value(), start.left + 0.3);
    QVERIFY(editor.isWindowModified());
    // The undo action's text names the last step, while its icon text stays the bare verb for the
    // toolbar.
    QCOMPARE(controls::ActionUndo(editor)->text(), QStringLiteral("&Deshacer: Mover LabelUF"));
    QCOMPARE(controls::ActionUndo(editor)->iconText(), QStringLiteral("Deshacer"));

    // Shift resizes, Ctrl moves by one grid step onto the grid.
    QTest::keyClick(controls::Canvas(editor), Qt::Key_Right, Qt::ShiftModifier);
    // Shift+Right grows the width by the same 0.1 mm step and leaves the position alone.
    QCOMPARE(component(editor, u"LabelUF").box.width, start.width + 0.1);
    QTest::keyClick(controls::Canvas(editor), Qt::Key_Down, Qt::ControlModifier);
    // Ctrl+Down moves 1 mm and snaps to the grid: a top of 20.0 becomes 20.1 after the earlier
    // Down, then round(21.1) = 21.
    QCOMPARE(component(editor, u"LabelUF").box.top, std::round(start.top + 0.1 + 1));

    // The first undo reverts the Ctrl move and the second the resize, so the width is back.
    QTest::keySequence(&editor, QKeySequence::Undo);
    QTest::keySequence(&editor, QKeySequence::Undo);
    QCOMPARE(component(editor, u"LabelUF").box.width, start.width);
    // The third undo restores the whole start box, so the four earlier arrow presses were merged
    // into one "Mover LabelUF" step; with everything undone the window is no longer modified.
    QTest::keySequence(&editor, QKeySequence::Undo);
    QCOMPARE(component(editor, u"LabelUF").box, start);
    QVERIFY(!editor.isWindowModified());
    QVERIFY(!controls::ActionUndo(editor)->isEnabled());
    QVERIFY(controls::ActionRedo(editor)->isEnabled());
    // Ctrl+Y redoes that merged step, which brings back the 0.3 mm move in one go; the model undo
    // that follows returns to the unmodified state.
    QTest::keySequence(&editor, QKeySequence(Qt::CTRL | Qt::Key_Y));
    QCOMPARE(component(editor, u"LabelUF").box.left, start.left + 0.3);
    editor.model().undo();

    // Escape lets go; a click on empty band space chooses the band.
    QTest::keyClick(controls::Canvas(editor), Qt::Key_Escape);
    QVERIFY(!editor.model().selection());
    const QRectF detail = editor.model().bandRect(*editor.model().slipTemplate().bandOf(templates::BandKind::Detail));
    // The click lands 5 mm to the left of the detail band's rectangle at its vertical centre,
    // where no component lies.
    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {},
                      controls::Canvas(editor)->toWidget(QPointF(detail.left() - 5, detail.center().y())).toPoint());
    QCOMPARE(editor.model().currentBand(), *editor.model().slipTemplate().bandOf(templates::BandKind::Detail));
    QVERIFY(!editor.model().selection());
    QVERIFY(controls::ActionRemoveBand(editor)->isEnabled());
    // The band height spin box shows the band rectangle's height, so band rectangles are in the
    // same millimetres as the spin box.
    QCOMPARE(controls::SpinBandHeight(*controls::Properties(editor))->value(), detail.height());
    editor.model().setTemplate(editor.model().slipTemplate()); // nothing to ask about on closing
}

void TestEditorWindow::dragsMoveResizeAndStretchBands()
{
    QTemporaryDir dir;
    FakeEditorPrompts prompts;
    TemplateEditor editor(prompts);
    QVERIFY(editor.openFile(demoCopy(dir)));
    // Zoom 2 makes pixel offsets large enough that the millimetre distances below survive rounding
    // to whole pixels; k converts mm to pixels at that zoom.
    editor.setZoom(2.0);
    QVERIFY(show(editor));
    const double k = controls::Canvas(editor)->pixelsPerMm();

    // Move: 10.3 mm right and 2.2 mm down lands on the 1 mm grid.
    const templates::Box start = component(editor, u"ReciboNro").box;
    const QPoint from = pointOf(editor, u"ReciboNro");
    // Despite the heading, the x offset is negative, so the drag goes 10.3 mm to the left: a left
    // of 50.0 lands at round(39.7) = 40.
    const QPoint to = from + QPoint(qRound(-10.3 * k), qRound(2.2 * k));
    QTest::mousePress(controls::Canvas(editor), Qt::LeftButton, {}, from);
    // A short 5 px move comes before the jump to the target, so the drag starts near the press
    // point.
    QTest::mouseMove(controls::Canvas(editor), from + QPoint(5, 0));
    QTest::mouseMove(controls::Canvas(editor), to);
    QTest::mouseRelease(controls::Canvas(editor), Qt::LeftButton, {}, to);
    const templates::Box moved = component(editor, u"ReciboNro").box;
    QCOMPARE(moved.left, std::round(start.left - 10.3));
    QCOMPARE(moved.top, std::round(start.top + 2.2));
    QCOMPARE(moved.width, start.width);
    QCOMPARE(editor.model().undoText(), QStringLiteral("Mover ReciboNro"));

    // Resize from the bottom-right handle.
    const QRectF box = controls::Canvas(editor)->toWidget(editor.model().componentRect(*editor.model().selection()));
    const QPoint corner = box.bottomRight().toPoint();
    QTest::mousePress(controls::Canvas(editor), Qt::LeftButton, {}, corner);
    QTest::mouseMove(controls::Canvas(editor), corner + QPoint(5, 5));
    QTest::mouseMove(controls::Canvas(editor), corner + QPoint(qRound(4 * k), qRound(1 * k)));
    QTest::mouseRelease(controls::Canvas(editor), Qt::LeftButton, {}, corner + QPoint(qRound(4 * k), qRound(1 * k)));
    const templates::Box resized = component(editor, u"ReciboNro").box;
    QCOMPARE(resized.left, moved.left);
    // The right and bottom edges snap, not the size: left 40 with width 25.5 puts the edge at
    // 69.5, round gives 70, so the width becomes 30.
    QCOMPARE(resized.width, std::round(moved.left + moved.width + 4) - moved.left);
    QCOMPARE(resized.height, std::round(moved.top + moved.height + 1) - moved.top);

    // A band's bottom edge changes its height.
    const int title = *editor.model().slipTemplate().bandOf(templates::BandKind::Title);
    const double height = editor.model().slipTemplate().bands[title].height;
    const QRectF band = controls::Canvas(editor)->toWidget(editor.model().bandRect(title));
    // The press lies 20 px inside the band's left side, exactly on its bottom edge.
    const QPoint edge(int(band.left() + 20), qRound(band.bottom()));
    QTest::mousePress(controls::Canvas(editor), Qt::LeftButton, {}, edge);
    QTest::mouseMove(controls::Canvas(editor), edge + QPoint(0, 5));
    QTest::mouseMove(controls::Canvas(editor), edge + QPoint(0, qRound(6 * k)));
    QTest::mouseRelease(controls::Canvas(editor), Qt::LeftButton, {}, edge + QPoint(0, qRound(6 * k)));
    // The band grows by exactly the 6 mm dragged.
    QCOMPARE(editor.model().slipTemplate().bands[title].height, height + 6);
    QCOMPARE(editor.model().undoText(), QStringLiteral("Cambiar el alto de la banda título"));

    // Each drag is one step.
    editor.model().undo();
    editor.model().undo();
    editor.model().undo();
    QVERIFY(!editor.model().isModified());
}

void TestEditorWindow::propertyPanelEditsTheModel()
{
    QTemporaryDir dir;
    FakeEditorPrompts prompts;
    TemplateEditor editor(prompts);
    QVERIFY(editor.openFile(demoCopy(dir)));
    QVERIFY(show(editor));
    // Each control below writes straight into the selected component, so every check reads the
    // model, not the widget.
    TemplatePropertyPanel &panel = *controls::Properties(editor);

    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {}, pointOf(editor, u"LabelUF"));
    // The panel title names the component kind and name, followed by its band.
    QVERIFY(controls::Title(panel)->text().startsWith(QStringLiteral("Etiqueta \"LabelUF\" - banda ")));
    QCOMPARE(controls::NameHint(panel)->text(), QStringLiteral("El programa llena este nombre (Unidad funcional)."));

    controls::SpinFontSize(panel)->setValue(14);
    QCOMPARE(component(editor, u"LabelUF").textStyle()->font.pointSize, 14.0);
    QTest::mouseClick(controls::CheckItalic(panel), Qt::LeftButton);
    QVERIFY(component(editor, u"LabelUF").textStyle()->font.italic);
    // The test expects alignment index 2 to be Right.
    controls::ComboAlignment(panel)->setCurrentIndex(2);
    QCOMPARE(component(editor, u"LabelUF").textStyle()->alignment, templates::Alignment::Right);
    // The fake colour prompt returns this colour when the font-colour button is clicked.
    prompts.color = QColor(0x12, 0x34, 0x56);
    QTest::mouseClick(controls::ButtonFontColor(panel), Qt::LeftButton);
    QCOMPARE(component(editor, u"LabelUF").textStyle()->font.color, QColor(0x12, 0x34, 0x56));
    // Setting the text alone does not apply the family; the editingFinished emitted on the combo's
    // line edit is what commits it.
    controls::ComboFont(panel)->setCurrentText(QStringLiteral("Liberation Serif"));
    emit controls::ComboFont(panel)->lineEdit()->editingFinished();
    QCOMPARE(component(editor, u"LabelUF").textStyle()->font.family, QStringLiteral("Liberation Serif"));
    controls::SpinWidth(panel)->setValue(33.5);
    QCOMPARE(component(editor, u"LabelUF").box.width, 33.5);

    // Typing the caption changes the label as one step.
    controls::EditText(panel)->setFocus();
    controls::EditText(panel)->selectAll();
    QTest::keyClicks(controls::EditText(panel), QStringLiteral("Unidad"));
    QCOMPARE(std::get<templates::Label>(component(editor, u"LabelUF").content).caption, QStringLiteral("Unidad"));
    QCOMPARE(editor.model().undoText(), QStringLiteral("Cambiar el texto de LabelUF"));
    const QString typed = std::get<templates::Label>(component(editor, u"LabelUF").content).caption;
    // After undo the caption differs from what was typed and the text box shows the restored
    // caption, so the panel follows undo.
    editor.model().undo();
    QVERIFY(std::get<templates::Label>(component(editor, u"LabelUF").content).caption != typed);
    QCOMPARE(controls::EditText(panel)->toPlainText(),
             std::get<templates::Label>(component(editor, u"LabelUF").content).caption);

    // A refused name: the reason shows, the name stays.
    controls::EditName(panel)->setFocus();
    controls::EditName(panel)->selectAll();
    QTest::keyClicks(controls::EditName(panel), QStringLiteral("Label UF"));
    QCOMPARE(controls::NameHint(panel)->text(),
             QStringLiteral("¿Quiso decir \"LabelUF\"? Los nombres no llevan espacios."));
    // Return tries the rename; the model refuses it, the panel keeps the reason in shownError and
    // the field returns to the current name.
    QTest::keyClick(controls::EditName(panel), Qt::Key_Return);
    QVERIFY(editor.model().slipTemplate().find(u"LabelUF"));
    QVERIFY(panel.shownError().startsWith(QStringLiteral("No se aplicó el cambio: el componente \"Label UF\"")));
    QCOMPARE(controls::EditName(panel)->text(), QStringLiteral("LabelUF"));

    // A memo shows its lines; a data field its field and mask.
    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {}, pointOf(editor, u"DataPropietario"));
    QVERIFY(controls::EditField(panel)->isVisible());
    QVERIFY(!controls::EditText(panel)->isVisible());
    // The test expects mask index 2 to be "#,##0.00".
    controls::ComboMask(panel)->setCurrentIndex(2);
    QCOMPARE(std::get<templates::DataField>(component(editor, u"DataPropietario").content).mask,
             QStringLiteral("#,##0.00"));
}

void TestEditorWindow::contractPanelWarnsAboutMisspeltNames_data()
{
    // Per row: the component clicked, the name typed over it, the warning expected, a contract
    // name whose state is checked, and that state as column text " | " tooltip.
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("contractName");
    QTest::addColumn<QString>("state");

    // The state checked is of MemoDetalleRV, not the renamed memo: losing MemoMontosRV leaves it
    // on the slip but unfilled.
    QTest::newRow("typo in a memo")
        << QStringLiteral("MemoMontosRV") << QStringLiteral("MemoMontoRV")
        << QStringLiteral("El programa no llena \"MemoMontoRV\": ¿quiso decir \"MemoMontosRV\"?")
        << QStringLiteral("MemoDetalleRV")
        << QStringLiteral("sí, no se llena | Está en la boleta, pero no se llena: falta \"MemoMontosRV\".");
    QTest::newRow("swapped letters in a bar code")
        << QStringLiteral("BarCodeTRV") << QStringLiteral("BarCodeTVR")
        << QStringLiteral("El programa no llena \"BarCodeTVR\": ¿quiso decir \"BarCodeTRV\"?")
        << QStringLiteral("BarCodeTRV") << QStringLiteral("no | No está en la boleta.");
    QTest::newRow("underscore")
        << QStringLiteral("LabelMontoEnLetras") << QStringLiteral("Label_MontoEnLetras")
        << QStringLiteral("El programa no llena \"Label_MontoEnLetras\": difiere de \"LabelMontoEnLetras\" solo en "
                          "espacios o guiones bajos.")
        << QStringLiteral("LabelMontoEnLetras") << QStringLiteral("no | No está en la boleta.");
    // A case-only difference is accepted and the name still fills; the warning only points out the
    // program's spelling.
    QTest::newRow("letter case")
        << QStringLiteral("ReciboNro") << QStringLiteral("RECIBONRO")
        << QStringLiteral("\"RECIBONRO\" se llena igual (los nombres no distinguen mayúsculas de minúsculas), pero el "
                          "programa lo escribe \"ReciboNro\".")
        << QStringLiteral("ReciboNro") << QStringLiteral("sí | Está en la boleta.");
    // Renaming BarCodePF leaves BarCodePF2 on the slip but unfilled, because BarCodePF is now
    // missing.
    QTest::newRow("copy loses its original")
        << QStringLiteral("BarCodePF") << QStringLiteral("BarCodPF")
        << QStringLiteral("El programa no llena \"BarCodPF\": ¿quiso decir \"BarCodePF\"?")
        << QStringLiteral("BarCodePF2")
        << QStringLiteral("sí, no se llena | Está en la boleta, pero no se llena: falta \"BarCodePF\".");
}

void TestEditorWindow::contractPanelWarnsAboutMisspeltNames()
{
    QFETCH(QString, component);
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    QFETCH(QString, contractName);
    QFETCH(QString, state);
    QTemporaryDir dir;
    FakeEditorPrompts prompts;
    TemplateEditor editor(prompts);
    QVERIFY(editor.openFile(demoCopy(dir)));
    QVERIFY(show(editor));
    // Before any rename the list holds one row, and it is not selectable, so clicking it can't
    // select anything.
    QCOMPARE(controls::Warnings(*controls::Contract(editor))->count(), 1); // "Sin avisos..."
    QVERIFY(!(controls::Warnings(*controls::Contract(editor))->item(0)->flags() & Qt::ItemIsSelectable));
    QCOMPARE(controls::PanelTabs(editor)->tabText(1), QStringLiteral("Nombres que llena el programa"));

    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {}, pointOf(editor, component));
    QCOMPARE(editor.model().selectedComponent()->name, component);
    controls::EditName(*controls::Properties(editor))->setFocus();
    controls::EditName(*controls::Properties(editor))->selectAll();
    QTest::keyClicks(controls::EditName(*controls::Properties(editor)), typed);
    QTest::keyClick(controls::EditName(*controls::Properties(editor)), Qt::Key_Return);
    // The typed name is applied even when it draws a warning; the warnings come after the rename.
    QCOMPARE(editor.model().selectedComponent()->name, typed);

    QVERIFY2(warningTexts(editor).contains(warning), qPrintable(warningTexts(editor).join(u'\n')));
    QCOMPARE(namesState(editor, contractName), state);
    // Once a warning exists, the contract tab's title gains a parenthesised part and the warnings
    // label mentions "aviso".
    QVERIFY(controls::PanelTabs(editor)->tabText(1).startsWith(QStringLiteral("Nombres que llena el programa (")));
    QVERIFY(controls::LabelWarnings(editor)->text().contains(QStringLiteral("aviso")));

    // Choosing the remark chooses the component.
    editor.model().clearSelection();
    const int row = int(warningTexts(editor).indexOf(warning));
    QListWidgetItem *item = controls::Warnings(*controls::Contract(editor))->item(row);
    QTest::mouseClick(controls::Warnings(*controls::Contract(editor))->viewport(), Qt::LeftButton, {},
                      controls::Warnings(*controls::Contract(editor))->visualItemRect(item).center());
    QCOMPARE(editor.model().selectedComponent()->name, typed);

    // Undoing the rename clears the remark.
    editor.model().undo();
    QVERIFY(!warningTexts(editor).contains(warning));
    QCOMPARE(controls::LabelWarnings(editor)->text(), QString());
}

// The name field applies its text when it loses the focus, which happens
// while the window is destroyed: the model must still be there (it once was
// freed first, and the field read freed memory).
void TestEditorWindow::closingWithANameBeingTypedReadsALiveModel()
{
    QTemporaryDir dir;
    FakeEditorPrompts prompts;
    // Created on the heap so the test decides when it is destroyed and can watch the signals sent
    // during the delete.
    auto *editor = new TemplateEditor(prompts);
    QVERIFY(editor->openFile(demoCopy(dir)));
    QVERIFY(show(*editor));
    QTest::mouseClick(controls::Canvas(*editor), Qt::LeftButton, {}, pointOf(*editor, u"ReciboNro"));
    QCOMPARE(editor->model().selectedComponent()->name, QStringLiteral("ReciboNro"));
    controls::EditName(*controls::Properties(*editor))->setFocus();
    controls::EditName(*controls::Properties(*editor))->selectAll();
    // The new name is typed but not confirmed, so the line edit still holds unapplied text when
    // the window goes.
    QTest::keyClicks(controls::EditName(*controls::Properties(*editor)), QStringLiteral("ReciboNumero"));

    bool modelGone = false;
    int applied = 0;
    int appliedAfterTheModelWent = 0;
    // Both lambdas capture locals by reference and run only inside the delete below, while those
    // locals still exist.
    connect(&editor->model(), &QObject::destroyed, [&] { modelGone = true; });
    connect(controls::EditName(*controls::Properties(*editor)), &QLineEdit::editingFinished, [&] {
        ++applied;
        appliedAfterTheModelWent += modelGone ? 1 : 0;
    });
    // Destroying the window moves focus off the name field; the field must finish editing exactly
    // once, and before the model's destroyed signal.
    delete editor;
    QVERIFY(modelGone);
    QCOMPARE(applied, 1);
    QCOMPARE(appliedAfterTheModelWent, 0);
}

void TestEditorWindow::insertsComponents()
{
    QTemporaryDir dir;
    FakeEditorPrompts prompts;
    TemplateEditor editor(prompts);
    QVERIFY(editor.openFile(demoCopy(dir)));
    QVERIFY(show(editor));
    const int detail = *editor.model().slipTemplate().bandOf(templates::BandKind::Detail);
    // The count taken here is of the detail band only, where insertions go while no band is
    // chosen.
    const std::size_t count = editor.model().slipTemplate().bands[detail].components.size();

    controls::ActionInsertLabel(editor)->trigger();
    // New components get their kind's prefix and the first free number: Label1, Memo1.
    QCOMPARE(editor.model().selectedComponent()->name, QStringLiteral("Label1"));
    QCOMPARE(editor.model().selection()->band, detail); // no band chosen: the detail band
    controls::ActionInsertMemo(editor)->trigger();
    QCOMPARE(editor.model().selectedComponent()->name, QStringLiteral("Memo1"));
    controls::ActionInsertField(editor)->trigger();
    QCOMPARE(int(editor.model().selectedComponent()->kind()), int(templates::ComponentKind::DataField));
    controls::ActionInsertRectangle(editor)->trigger();
    controls::ActionInsertLine(editor)->trigger();
    QCOMPARE(int(editor.model().selectedComponent()->kind()), int(templates::ComponentKind::Line));

    // An image asks for its file; a cancelled choice adds nothing.
    controls::ActionInsertImage(editor)->trigger();
    // Five components came from label, memo, field, rectangle and line; the image action, with no
    // image path in the fake prompts yet, added nothing.
    QCOMPARE(editor.model().slipTemplate().bands[detail].components.size(), count + 5);
    const QString picture = dir.filePath(QStringLiteral("logo.png"));
    {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(60, 20));
    }
    prompts.imagePath = picture;
    // With the 60 × 20 px PNG given as the path, the image is inserted and selected with a 10 mm
    // height.
    controls::ActionInsertImage(editor)->trigger();
    QCOMPARE(int(editor.model().selectedComponent()->kind()), int(templates::ComponentKind::Image));
    QCOMPARE(editor.model().selectedComponent()->box.height, 10.0);

    // Into the chosen band, and deleted again with the Delete key.
    const int title = *editor.model().slipTemplate().bandOf(templates::BandKind::Title);
    // Once a band is chosen, insertion goes into it; numbering continues across bands, giving
    // Label2.
    editor.model().selectBand(title);
    controls::ActionInsertLabel(editor)->trigger();
    QCOMPARE(editor.model().selection()->band, title);
    QCOMPARE(editor.model().selectedComponent()->name, QStringLiteral("Label2"));
    // Supr deletes only from the sheet, not while the property panel has the focus.
    controls::CheckBold(*controls::Properties(editor))->setFocus();
    QTest::keyClick(controls::CheckBold(*controls::Properties(editor)), Qt::Key_Delete);
    QVERIFY(editor.model().slipTemplate().find(u"Label2"));
    controls::Canvas(editor)->setFocus();
    QTest::keyClick(controls::Canvas(editor), Qt::Key_Delete);
    QVERIFY(!editor.model().slipTemplate().find(u"Label2"));
    QCOMPARE(editor.model().undoText(), QStringLiteral("Eliminar Label2"));
    // No message box was raised by any insertion or deletion in this test.
    QCOMPARE(prompts.messages, QStringList());
    editor.model().setTemplate(editor.model().slipTemplate());
}

// A refused edit changes nothing and tells why where it was made: on the
// status bar for the sheet, with a message too for a picture.
void TestEditorWindow::refusedEditsTellWhyWhereTheyWereMade()
{
    QTemporaryDir dir;
    FakeEditorPrompts prompts;
    TemplateEditor editor(prompts);
    QVERIFY(editor.openFile(demoCopy(dir)));
    QVERIFY(show(editor));

    // An arrow step that applies says nothing.
    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {}, pointOf(editor, u"LabelUF"));
    QCOMPARE(editor.model().selectedComponent()->name, QStringLiteral("LabelUF"));
    controls::Canvas(editor)->setFocus();
    // One arrow step from the demo's LabelUF gives a left of 157.1 and leaves the status bar
    // empty.
    QTest::keyClick(controls::Canvas(editor), Qt::Key_Right);
    QCOMPARE(component(editor, u"LabelUF").box.left, 157.1);
    QCOMPARE(editor.statusBar()->currentMessage(), QString());

    // Growing past the largest size a template holds.
    templates::Box widest = component(editor, u"LabelUF").box;
    // A width of exactly 2000 is accepted, so the allowed range includes its upper bound.
    widest.width = 2000;
    QCOMPARE(editor.model().setSelectedBox(widest).error(), QString());
    // Shift+Right would make the width 2000.1; the step is refused, the box stays at 2000 and the
    // reason goes to the status bar.
    QTest::keyClick(controls::Canvas(editor), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(component(editor, u"LabelUF").box, widest);
    QCOMPARE(editor.statusBar()->currentMessage(),
             QStringLiteral("El componente \"LabelUF\" de la banda 1 (título): el tamaño (2000.1 mm × 4 mm) no está "
                            "entre 0 y 2000 mm"));

    // A picture that is neither PNG nor JPEG.
    const QString notAPicture = dir.filePath(QStringLiteral("logo.png"));
    // The file is named .png but starts with a GIF header, so it is rejected by its content, not
    // its name.
    QVERIFY(writeFile(notAPicture, "GIF89a"));
    prompts.imagePath = notAPicture;
    const std::size_t count = editor.model().slipTemplate().bands[0].components.size();
    // Band 0 is chosen so the picture would land in the title band, which the reason names as band
    // 1.
    editor.model().selectBand(0);
    controls::ActionInsertImage(editor)->trigger();
    QCOMPARE(editor.model().slipTemplate().bands[0].components.size(), count);
    // The reason numbers the would-be component count + 1, the position it would have taken,
    // counted from 1.
    const QString reason =
        QStringLiteral("el componente %1 (imagen) de la banda 1 (título): la imagen no es PNG ni JPEG").arg(count + 1);
    // The message box wraps the reason with a prefix and a full stop; the status bar gets the same
    // reason with its first letter capitalised ('e' of "el" becomes 'E').
    QCOMPARE(prompts.messages, QStringList{QStringLiteral("No se pudo agregar la imagen: ") + reason + u'.'});
    QCOMPARE(editor.statusBar()->currentMessage(), u'E' + reason.mid(1));
    editor.model().setTemplate(editor.model().slipTemplate());
}

void TestEditorWindow::closingAsksAboutUnsavedChanges_data()
{
    // Per row: the answer the fake prompt gives, whether close() succeeds, and whether the file on
    // disk ends up matching the edited template.
    QTest::addColumn<Unsaved>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("Guardar") << Unsaved::Save << true << true;
    QTest::newRow("No guardar") << Unsaved::Discard << true << false;
    QTest::newRow("Cancelar") << Unsaved::Cancel << false << false;
}

void TestEditorWindow::closingAsksAboutUnsavedChanges()
{
    QFETCH(Unsaved, answer);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = demoCopy(dir);
    FakeEditorPrompts prompts;
    prompts.unsaved = answer;
    TemplateEditor editor(prompts);
    QVERIFY(editor.openFile(path));
    QVERIFY(show(editor));

    // Nothing changed: no question.
    QVERIFY(editor.close());
    QVERIFY(prompts.questions.isEmpty());
    QVERIFY(show(editor));

    QVERIFY(editor.model().selectName(u"LabelUF"));
    // The change is made through the model, not the canvas, so only the close behaviour is under
    // test.
    QCOMPARE(editor.model().nudgeSelected(1, 0).error(), QString());
    // Save and Discard close the window; Cancel keeps it open. Either way exactly one question was
    // asked.
    QCOMPARE(editor.close(), closes);
    QCOMPARE(prompts.questions,
             QStringList{QStringLiteral("La boleta \"Boleta.QR2\" tiene cambios sin guardar. ¿Desea guardarlos antes "
                                        "de cerrar?")});
    QCOMPARE(editor.isVisible(), !closes);
    const auto onDisk = templates::loadTemplate(path);
    QVERIFY2(onDisk, qPrintable(onDisk.error()));
    // The file matches the model only after Save; the model stays modified under Discard and
    // Cancel, even though Discard closed the window.
    QCOMPARE(*onDisk == editor.model().slipTemplate(), written);
    QCOMPARE(editor.model().isModified(), !written);
    editor.model().setTemplate(editor.model().slipTemplate());
}

void TestEditorWindow::saveAsOffersTemplateFiles()
{
    QTemporaryDir dir;
    FakeEditorPrompts prompts;
    TemplateEditor editor(prompts);
    // A new editor has no file, so the title uses the unnamed placeholder.
    QCOMPARE(editor.windowTitle(), QStringLiteral("Editor de boletas - Sin nombre[*]"));
    // Adding a label at (5, 5) in band 0 makes the unnamed template modified, so save must ask
    // where to write.
    QCOMPARE(editor.model().addComponent(templates::ComponentKind::Label, 0, {5, 5}).error(), QString());

    // Cancelled: nothing written, still unsaved.
    QVERIFY(!editor.save());
    QCOMPARE(prompts.saveDialogs.size(), 1);
    QCOMPARE(prompts.saveDialogs.first(),
             (QStringList{QString(), QStringLiteral("Archivos QR2 (*.QR2);;Todos los archivos (*.*)"),
                          QStringLiteral("QR2")}));
    QVERIFY(editor.model().isModified());

    // The path is given without a suffix, and the file is written as Nueva.QR2, so the default
    // suffix gets appended.
    prompts.savePath = dir.filePath(QStringLiteral("Nueva"));
    QVERIFY(editor.save());
    const QString path = dir.filePath(QStringLiteral("Nueva.QR2"));
    QCOMPARE(editor.model().path(), path);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Editor de boletas - Nueva.QR2[*]"));
    QVERIFY(!editor.isWindowModified());
    // Reloading the written file gives a template equal to the model's, so saving loses nothing.
    const auto back = templates::loadTemplate(path);
    QVERIFY2(back, qPrintable(back.error()));
    QCOMPARE(*back, editor.model().slipTemplate());

    // A save that fails says why and keeps the changes.
    QCOMPARE(editor.model().nudgeSelected(1, 1).error(), QString());
    // The folder does not exist, so the write fails: saveAs returns false, one message quotes the
    // path, the changes stay unsaved and the model keeps its previous path.
    prompts.savePath = dir.filePath(QStringLiteral("no/such/folder/Otra.QR2"));
    QVERIFY(!editor.saveAs());
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY(prompts.messages.first().contains(prompts.savePath));
    QVERIFY(editor.model().isModified());
    QCOMPARE(editor.model().path(), path);
    editor.model().setTemplate(editor.model().slipTemplate());
}

void TestEditorWindow::savedEditsChangeTheOwnersSlip()
{
    // From the demo template: move a memo, change a font, add a label, save,
    // all through the window; the owner's slip then prints accordingly.
    QTemporaryDir dir;
    const QString path = demoCopy(dir);
    FakeEditorPrompts prompts;
    TemplateEditor editor(prompts);
    QVERIFY(editor.openFile(path));
    QVERIFY(show(editor));
    TemplatePropertyPanel &panel = *controls::Properties(editor);

    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {}, pointOf(editor, u"MemoDetalleRV"));
    QCOMPARE(editor.model().selectedComponent()->name, QStringLiteral("MemoDetalleRV"));
    // Each Ctrl+Down adds 1 mm and snaps, so four of them give round(top) + 4: a top of 30.4
    // becomes 31, 32, 33 and then 34.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(controls::Canvas(editor), Qt::Key_Down, Qt::ControlModifier); // 4 mm down, on the grid
    // Plain arrows do not snap, so five of them add exactly 0.5 to the left.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(controls::Canvas(editor), Qt::Key_Right); // 0.5 mm right

    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {}, pointOf(editor, u"LabelUF"));
    controls::SpinFontSize(panel)->setValue(14);
    QTest::mouseClick(controls::CheckItalic(panel), Qt::LeftButton);

    const int summary = *editor.model().slipTemplate().bandOf(templates::BandKind::Summary);
    // insertAt selects the new label, so the panel edits that follow apply to it.
    editor.insertAt(templates::ComponentKind::Label, summary, {120, 2});
    controls::EditText(panel)->setFocus();
    controls::EditText(panel)->selectAll();
    QTest::keyClicks(controls::EditText(panel), QStringLiteral("Pague antes del vencimiento"));
    controls::SpinWidth(panel)->setValue(60);

    // Saving with the key sequence, with the path already set, writes the opened copy with no
    // dialog and no message.
    QTest::keySequence(&editor, QKeySequence::Save);
    QVERIFY(!editor.isWindowModified());
    QCOMPARE(prompts.messages, QStringList());

    const auto original = templates::loadTemplate(kDemo);
    const auto edited = templates::loadTemplate(path);
    QVERIFY2(original && edited, qPrintable(original.error() + edited.error()));
    // The expectations are worked out from the demo as loaded from the source tree.
    const templates::Box memoBefore = original->find(u"MemoDetalleRV")->box;
    QCOMPARE(edited->find(u"MemoDetalleRV")->box.top, std::round(memoBefore.top) + 4);
    QCOMPARE(edited->find(u"MemoDetalleRV")->box.left, memoBefore.left + 0.5);

    const report::Document before = layoutSlip(*original);
    const report::Document after = layoutSlip(*edited);
    QCOMPARE(after.pages.size(), before.pages.size());

    // The memo's lines print where it was moved.
    const std::optional<report::TextRun> debtBefore = textRun(before, QStringLiteral("Deuda"));
    const std::optional<report::TextRun> debtAfter = textRun(after, QStringLiteral("Deuda"));
    QVERIFY(debtBefore && debtAfter);
    // The printed "Deuda" line moves by the same offsets as the memo box: 0.5 mm right and the
    // snapped vertical shift.
    QCOMPARE(debtAfter->rect.left(), debtBefore->rect.left() + 0.5);
    QCOMPARE(debtAfter->rect.top(), debtBefore->rect.top() + (std::round(memoBefore.top) + 4 - memoBefore.top));

    // The unit label prints in the new font.
    const std::optional<report::TextRun> ufBefore = textRun(before, QStringLiteral("U.F.7"));
    const std::optional<report::TextRun> ufAfter = textRun(after, QStringLiteral("U.F.7"));
    QVERIFY(ufBefore && ufAfter);
    QVERIFY(ufBefore->font.pointSize != 14);
    QCOMPARE(ufAfter->font.pointSize, 14.0);
    QVERIFY(ufAfter->font.italic);
    // Only the size and italic were changed; the family is carried over unchanged.
    QCOMPARE(ufAfter->font.family, ufBefore->font.family);

    // The new label prints in the summary band, where it was put.
    QVERIFY(!textRun(before, QStringLiteral("Pague antes del vencimiento")));
    const std::optional<report::TextRun> added = textRun(after, QStringLiteral("Pague antes del vencimiento"));
    QVERIFY(added);
    const report::PlacedBand *placed = nullptr;
    // The last band named "summary" across all pages is the one kept.
    for (const report::Page &page : after.pages)
        for (const report::PlacedBand &band : page.bands)
            if (band.band == u"summary")
                placed = &band;
    QVERIFY(placed);
    // The left is the 10 mm page margin plus the label's 120 mm.
    QCOMPARE(added->rect.left(), 10.0 + 120);
    // The run's top and bottom must lie within 2 mm to 7 mm below the band's top, with 0.01 mm
    // tolerance for rounding.
    QVERIFY(added->rect.top() >= placed->top + 2 - 0.01);
    QVERIFY(added->rect.bottom() <= placed->top + 2 + 5 + 0.01);
}

void TestEditorWindow::screenshots()
{
    // Pictures of the window for the documentation; the folder comes from
    // IRVALTA_SCREENSHOT_DIR (the build folder when unset).
    QString folder = qEnvironmentVariable("IRVALTA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QStringLiteral(IRVALTA_BINARY_DIR "/screenshots");
    // mkpath succeeds when the folder already exists, so repeated runs overwrite the pictures.
    QVERIFY(QDir().mkpath(folder));

    QTemporaryDir dir;
    FakeEditorPrompts prompts;
    TemplateEditor editor(prompts);
    QVERIFY(editor.openFile(demoCopy(dir)));
    editor.resize(1400, 900);
    QVERIFY(show(editor));

    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {}, pointOf(editor, u"MemoDetalleRV"));
    // Pending events are processed so the selection and panel are repainted before grab() captures
    // the window.
    QCoreApplication::processEvents();
    QVERIFY(editor.grab().save(folder + QStringLiteral("/editor-memo.png")));

    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {}, pointOf(editor, u"LabelUF"));
    editor.setZoom(2.0);
    // Called only to scroll the label back into view after the zoom change; the returned point is
    // not used.
    pointOf(editor, u"LabelUF");
    QCoreApplication::processEvents();
    QVERIFY(editor.grab().save(folder + QStringLiteral("/editor-label-zoom.png")));

    editor.setZoom(1.0);
    QTest::mouseClick(controls::Canvas(editor), Qt::LeftButton, {}, pointOf(editor, u"BarCodeROELA"));
    // A swapped-letter rename and a lower-case rename give the contract tab remarks to show in its
    // picture.
    QCOMPARE(editor.model().renameSelected(QStringLiteral("BarCodeROLEA")).error(), QString());
    QVERIFY(editor.model().selectName(u"MemoMontos1"));
    QCOMPARE(editor.model().renameSelected(QStringLiteral("memomontos1")).error(), QString());
    controls::PanelTabs(editor)->setCurrentWidget(controls::Contract(editor));
    QCoreApplication::processEvents();
    QVERIFY(editor.grab().save(folder + QStringLiteral("/editor-contract.png")));
    editor.model().setTemplate(editor.model().slipTemplate());
}

IRVALTA_TEST(TestEditorWindow)
